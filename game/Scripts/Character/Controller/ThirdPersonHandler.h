#pragma once
// The on-foot behaviour used in play: root-motion walking, turning towards the camera-relative stick.
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"

class ThirdPersonHandler : public PlayerBehaviourBase {
public:
    void OnEnable() override;
    void OnDisable() override;
    void RootMovement(engine::Vec3 deltaPos) override;
    void Movement() override;
    void Rotation() override;
};
