#pragma once
// A scene hop without a bar: 2 s after its first frame it loads a scene by build index.
#include "engine/core/object.h"

class NewBehaviourScript : public engine::Component {
public:
    static constexpr float kDelaySeconds = 2;
    int SceneNo = 0;

    void Start() override;
    void loadNextScene();
};
