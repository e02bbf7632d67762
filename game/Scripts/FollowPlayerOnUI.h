#pragma once
// Keeps a HUD element over a point of the player's body, as the main camera sees it.
#include "engine/core/object.h"
#include "engine/core/visual.h"
#include "engine/ui/ui.h"

class FollowPlayerOnUI : public engine::Component {
public:
    engine::Ref<engine::Transform> targetBone;
    engine::Ref<engine::RectTransform> uiDot;
    engine::Ref<engine::Camera> mainCam;

    void OnEnable() override;
    void Update() override;
};
