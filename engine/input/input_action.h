#pragma once
// Named input actions with started / performed / canceled phases and a 2D value.
//
// Value actions (movement, look): started when the value leaves (0,0), performed on every change of the
// value including the return to (0,0), then canceled right after that return.
// Button actions: started then performed on press, canceled on release (the usual press model).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/input_binding.h"

namespace engine {

class InputAction;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };
enum class InputActionType { Value, Button };

const char* PhaseName(InputActionPhase phase);

struct CallbackContext {
    InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    Vec2 value{0};

    Vec2 ReadValue() const { return value; }
    Vec2 ReadVec2() const { return value; }
    float ReadFloat() const { return value.x; }
    bool ReadButton() const;  // pressed: the value's magnitude reaches the press point
    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }
};

class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;

    InputAction(std::string name, InputActionType type) : name_(std::move(name)), type_(type) {}
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    InputActionType type() const { return type_; }

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    Vec2 ReadValue() const { return value_; }
    bool pressed() const { return pressed_; }
    InputActionPhase phase() const { return enabled_ ? phase_ : InputActionPhase::Disabled; }
    bool enabled() const { return enabled_; }
    // Disabling an action in progress cancels it first.
    void Enable();
    void Disable();

    InputAction& AddBinding(InputBinding b) {
        bindings_.push_back(std::move(b));
        return *this;
    }
    std::vector<InputBinding>& bindings() { return bindings_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // Feeds the combined value of the bindings; raises the phases its type gives. Ignored when disabled.
    void ApplyValue(Vec2 v);
    // Raises one phase with a value (scripted input). Started and performed press a button,
    // canceled releases it and clears the value; a value action away from (0,0) reports the
    // return with performed first, as a device would. Ignored when disabled.
    void Trigger(InputActionPhase phase, Vec2 v);

    // The value the bindings gave last time they were read; the system applies only changes of it,
    // so a scripted value stays until a device moves.
    Vec2 lastBoundValue{0};

private:
    void Raise(InputActionPhase phase);

    std::string name_;
    InputActionType type_;
    std::vector<InputBinding> bindings_;
    Vec2 value_{0};
    bool pressed_ = false;
    bool actuated_ = false;  // value actions: away from (0,0)
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Waiting;
};

// A set of actions ("the controls"). Live sets are known to the input system, which feeds the
// enabled actions from the devices.
class InputActionSet {
public:
    explicit InputActionSet(std::string name = "Controls");
    ~InputActionSet();
    InputActionSet(const InputActionSet&) = delete;
    InputActionSet& operator=(const InputActionSet&) = delete;

    const std::string& name() const { return name_; }
    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Value);
    // None for a name no action has.
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

    // Every set alive, in creation order.
    static const std::vector<InputActionSet*>& All();

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    bool enabled_ = false;
};

}  // namespace engine

#include "engine/core/object.h"

namespace engine {

// Holds an object's action set: the actions are enabled while the component is active and enabled.
class InputActionsComponent : public Component {
public:
    InputActionSet actions;
    void OnEnable() override { actions.Enable(); }
    void OnDisable() override { actions.Disable(); }
};

}  // namespace engine
