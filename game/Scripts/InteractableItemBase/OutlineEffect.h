#pragma once
// The highlight outline drawn around an object's meshes (the outline effect of the platform);
// switched on and off through the component's enabled flag.
#include "engine/core/object.h"

class OutlineEffect : public engine::Component {
public:
    enum class Mode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };
    Mode OutlineMode = Mode::OutlineAll;
    float OutlineWidth = 2.0f;
    engine::Color OutlineColor = engine::Color(1.0f, 0.85f, 0.1f, 1.0f);
};
