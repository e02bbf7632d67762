#pragma once
// Turns a pedestrian's orders into its animation parameters and plays a customer's thank-you.
#include <string>

#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

class NPCAnimationHandler : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    int upperBodyLayer = 1;
    std::string MovementMagniture = "MovementMagnitude";
    std::string IsDead = "IsDead";
    std::string holdItemAnimation = "HoldItem";
    std::string happyAnimation = "Happy";

    void MovementInput(const engine::Vec3& moveInput);
    void OnDead(bool _isDeadState);
    void SetHoldingItem(bool state);
    void PlayHappyAnimation(GenderType genderType);

private:
    // The movement parameter is set every frame, so its index is looked up once.
    engine::Animator* movementAnimator_ = nullptr;
    int movementId_ = -1;
};
