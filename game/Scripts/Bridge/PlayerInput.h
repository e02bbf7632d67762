#pragma once
// The scene's action-based input component: owns the player's action set and keeps it enabled
// while the component is.
#include <memory>

#include "engine/core/object.h"
#include "engine/input/input_action.h"

class PlayerInput : public engine::Component {
public:
    std::unique_ptr<engine::InputActionSet> actions = std::make_unique<engine::InputActionSet>("Controls");

    engine::InputAction* FindAction(std::string_view name) const {
        return actions ? actions->FindAction(name) : nullptr;
    }

    void OnEnable() override {
        if (actions) actions->Enable();
    }
    void OnDisable() override {
        if (actions) actions->Disable();
    }
};
