#pragma once
#include <string>

#include "engine/core/object.h"

// Starts the splash fill and then loads the first play scene through the loading panel.
class SplashSceneHandler : public engine::Component {
public:
    std::string sceneNameTxt = "MainMenu";
    float waitDuration = 3;
    float startFillValue = 0;
    float targetFillValue = 0.5f;

    void Start() override;
};
