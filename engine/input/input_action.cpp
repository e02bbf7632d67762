/*
 * Turns raw 2D values into started, performed and canceled events, and keeps a per-engine list of
 * action sets. Values arrive through ApplyValue, which works out the phases from the change, or
 * through Trigger, where a script names the phase; both end in Raise. Listeners run synchronously
 * and may disable the action or feed it again, so state is updated before each event and, for a
 * button press, checked again between events.
 */
#include "engine/input/input_action.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

const char* PhaseName(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled: return "disabled";
        case InputActionPhase::Waiting: return "waiting";
        case InputActionPhase::Started: return "started";
        case InputActionPhase::Performed: return "performed";
        case InputActionPhase::Canceled: return "canceled";
    }
    return "?";
}

bool CallbackContext::ReadButton() const { return glm::length(value) >= InputAction::kPressPoint; }

void InputAction::Raise(InputActionPhase phase) {
    phase_ = phase;
    // The context holds a copy of the value, so later listeners of this event see the same one
    // even if an earlier listener changes the action.
    CallbackContext ctx{this, phase, value_};
    switch (phase) {
        case InputActionPhase::Started: started.Invoke(ctx); break;
        case InputActionPhase::Performed: performed.Invoke(ctx); break;
        case InputActionPhase::Canceled: canceled.Invoke(ctx); break;
        default: break;
    }
}

void InputAction::Enable() { enabled_ = true; }

void InputAction::Disable() {
    if (!enabled_) return;
    if (pressed_ || actuated_) {
        // Cleared before the event, so a listener that reads the action finds it released.
        // enabled_ stays true until afterwards, so phase() reports Canceled during the event and
        // not Disabled.
        value_ = Vec2(0);
        pressed_ = actuated_ = false;
        Raise(InputActionPhase::Canceled);
    }
    phase_ = InputActionPhase::Waiting;
    enabled_ = false;
    lastBoundValue = Vec2(0);  // re-enabled while a control is held, it starts again
}

void InputAction::ApplyValue(Vec2 v) {
    if (!enabled_) return;
    if (type_ == InputActionType::Button) {
        // A button value of 0.6 presses, a rise to 0.8 only updates value_, and a fall to 0.4
        // releases.
        const bool now = glm::length(v) >= kPressPoint;
        value_ = v;
        if (now && !pressed_) {
            pressed_ = true;
            Raise(InputActionPhase::Started);
            // A started listener may have disabled or canceled the action; performed must not
            // follow then.
            if (pressed_ && enabled_) Raise(InputActionPhase::Performed);
        } else if (!now && pressed_) {
            pressed_ = false;
            Raise(InputActionPhase::Canceled);
            phase_ = InputActionPhase::Waiting;
        }
        return;
    }
    // Going from (0,0) to (1,0) raises started and performed, on to (0,1) performed alone, and
    // back to (0,0) performed and then canceled. Feeding the same value again raises nothing.
    if (v == value_) return;
    value_ = v;
    if (v != Vec2(0)) {
        if (!actuated_) {
            actuated_ = true;
            Raise(InputActionPhase::Started);
        }
        Raise(InputActionPhase::Performed);
    } else {
        Raise(InputActionPhase::Performed);
        if (actuated_) {
            actuated_ = false;
            Raise(InputActionPhase::Canceled);
        }
        phase_ = InputActionPhase::Waiting;
    }
}

void InputAction::Trigger(InputActionPhase phase, Vec2 v) {
    if (!enabled_) return;
    if (phase == InputActionPhase::Canceled) {
        // As a device's release: a value action reports its return to (0,0) before the cancel, so
        // listeners of performed alone (the movement hub) stop too.
        const bool returns = type_ != InputActionType::Button && value_ != Vec2(0);
        value_ = Vec2(0);
        pressed_ = actuated_ = false;
        if (returns) Raise(InputActionPhase::Performed);
        Raise(phase);
        phase_ = InputActionPhase::Waiting;
        return;
    }
    // Disabled and Waiting are resting states with no event, so asking for them changes nothing.
    if (phase != InputActionPhase::Started && phase != InputActionPhase::Performed) return;
    value_ = v;
    if (type_ == InputActionType::Button) {
        // Pressed whatever the size of v, even below the press point; a cancel, or a fed value
        // under that point, releases it.
        pressed_ = true;
    } else {
        actuated_ = v != Vec2(0);
    }
    Raise(phase);
}

namespace {
// The current engine's action sets.
struct ActionSets {
    std::vector<InputActionSet*> list;
};
std::vector<InputActionSet*>& Registry() { return Runtime::Current().State<ActionSets>().list; }
}  // namespace

InputActionSet::InputActionSet(std::string name) : name_(std::move(name)) { Registry().push_back(this); }

// The registry holds raw pointers, so a set must leave it before its memory goes; erasing keeps
// the others in creation order.
InputActionSet::~InputActionSet() { std::erase(Registry(), this); }

const std::vector<InputActionSet*>& InputActionSet::All() { return Registry(); }

InputAction& InputActionSet::AddAction(std::string name, InputActionType type) {
    // Each action has its own allocation, so references handed out earlier survive the vector
    // growing.
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
    // An action added to an enabled set starts enabled, without waiting for the next Enable.
    if (enabled_) actions_.back()->Enable();
    return *actions_.back();
}

InputAction* InputActionSet::FindAction(std::string_view name) const {
    // With duplicate names the action added first is found.
    for (auto& a : actions_)
        if (a->name() == name) return a.get();
    return nullptr;
}

void InputActionSet::Enable() {
    enabled_ = true;
    for (auto& a : actions_) a->Enable();
}

void InputActionSet::Disable() {
    enabled_ = false;
    for (auto& a : actions_) a->Disable();
}

}  // namespace engine
