/*
 * Collects device events during the frame and turns them into key, axis and finger state, action
 * values and drag callbacks. The Feed methods only queue; Process, run at the Input stage, applies
 * the queued events one by one and evaluates the actions after each. It then lets the script play,
 * adds injected drag as a finger that lasts one frame, and reports the fingers. On-screen buttons
 * and sticks send named control values through the same queue, so bindings read them like any
 * other device state.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

namespace engine {

namespace {
// SDL axes run from -32768 to 32767; the clamp brings the lowest value, just under -1 after the
// division, back to -1.
float AxisToFloat(int v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

// Radial deadzone rescaled to 0..1 between the two limits.
Vec2 StickDeadzone(Vec2 v) {
    const float len = glm::length(v);
    if (len < InputSystem::kStickDeadzoneMin) return Vec2(0);
    // A length halfway between the limits gives 0.5, and anything past the upper limit gives 1.
    // The direction is kept, because v / len has length 1.
    const float t = std::min(1.0f, (len - InputSystem::kStickDeadzoneMin) /
                                       (InputSystem::kStickDeadzoneMax - InputSystem::kStickDeadzoneMin));
    return v / len * t;
}

// Opposite directions cancel out. Up and right give (1, 1), which is scaled to about (0.71, 0.71)
// so that diagonals are no stronger than a single direction.
Vec2 Composite(bool up, bool down, bool left, bool right) {
    Vec2 v(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down));
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}
}  // namespace

InputSystem::InputSystem(Runtime& runtime) : runtime_(&runtime) {
    runtime.Provide(this);
    // Both buffers get the full capacity because Process swaps them, so Push need not allocate
    // whichever one it fills.
    queue_.reserve(kMaxQueuedEvents);
    working_.reserve(kMaxQueuedEvents);
    fingers_.reserve(16);
}

InputSystem::~InputSystem() { runtime_->Withdraw(this); }

InputSystem* InputSystem::Current() { return Runtime::CurrentSystem<InputSystem>(); }

void InputSystem::Push(const Ev& e) {
    // Events beyond the limit are lost, releases included. The warning comes once, until Process
    // clears the flag.
    if (queue_.size() >= kMaxQueuedEvents) {
        if (!overflowLogged_) Log::Warning("Input: too many events in one frame, dropping the rest");
        overflowLogged_ = true;
        return;
    }
    queue_.push_back(e);
}

void InputSystem::FeedKey(int scancode, bool down) {
    // Apply indexes keys_ with this code unchecked, so the range has to be enforced here. The
    // other Feed methods that take a device code do the same.
    if (scancode <= 0 || scancode >= kKeyCount) return;
    Push({EvKind::Key, scancode, down ? 1 : 0, {}, {}});
}
void InputSystem::FeedMouseButton(int button, bool down, Vec2 position) {
    if (button <= 0 || button >= kMouseButtonCount) return;
    Push({EvKind::MouseButton, button, down ? 1 : 0, position, {}});
}
void InputSystem::FeedMouseMove(Vec2 position, Vec2 delta) { Push({EvKind::MouseMove, 0, 0, position, delta}); }
void InputSystem::FeedMouseWheel(Vec2 scroll) { Push({EvKind::Wheel, 0, 0, {}, scroll}); }
void InputSystem::FeedGamepadButton(int button, bool down) {
    if (button < 0 || button >= kGamepadButtonCount) return;
    Push({EvKind::PadButton, button, down ? 1 : 0, {}, {}});
}
void InputSystem::FeedGamepadAxis(int axis, int value) {
    if (axis < 0 || axis >= kGamepadAxisCount) return;
    Push({EvKind::PadAxis, axis, value, {}, {}});
}
void InputSystem::FeedGamepadRemoved() { Push({EvKind::PadRemoved, 0, 0, {}, {}}); }
void InputSystem::FeedFinger(int id, PointerPhase phase, Vec2 position) {
    if (id <= 0) return;  // the mouse and scripted fingers
    Push({EvKind::Finger, id, static_cast<int>(phase), position, {}});
}
void InputSystem::FeedControl(std::string_view name, Vec2 value) {
    // The name becomes an index here, so the queued event carries only a number. A name seen for
    // the first time is registered.
    Push({EvKind::Control, ControlId(name), 0, value, {}});
}
// Bypasses the event queue: deltas add up until Process makes one finger of them.
void InputSystem::InjectDrag(Vec2 delta) {
    pendingDrag_ += delta;
    dragPending_ = true;
}
void InputSystem::ReleaseAll() { Push({EvKind::Release, 0, 0, {}, {}}); }

int InputSystem::ControlId(std::string_view name) const {
    for (size_t i = 0; i < controlNames_.size(); ++i)
        if (controlNames_[i] == name) return static_cast<int>(i);
    // Names and values grow together, so one index fits both lists. Bindings cache that index, so
    // entries must not be moved or removed.
    controlNames_.emplace_back(name);
    controlValues_.push_back(Vec2(0));
    return static_cast<int>(controlNames_.size() - 1);
}

// Unlike ControlId, this leaves an unknown name unregistered and reads it as zero.
Vec2 InputSystem::ControlValue(std::string_view name) const {
    for (size_t i = 0; i < controlNames_.size(); ++i)
        if (controlNames_[i] == name) return controlValues_[i];
    return Vec2(0);
}

const Finger* InputSystem::FindFinger(int id) const {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

int InputSystem::FingerCount() const {
    int n = 0;
    // A finger lifted this frame is still in the list but no longer counts.
    for (auto& f : fingers_) n += f.up ? 0 : 1;
    return n;
}

// Two fingers moving (10, 0) and (0, 0) average to (5, 0). With no finger left to count, the
// result is zero and nothing is divided.
Vec2 InputSystem::AverageScreenDelta(const std::vector<Finger>& fingers, bool ignoreStartedOverUI) {
    Vec2 sum(0);
    int n = 0;
    for (auto& f : fingers) {
        if (ignoreStartedOverUI && f.startedOverUI) continue;
        sum += f.ScreenDelta();
        ++n;
    }
    return n ? sum / static_cast<float>(n) : Vec2(0);
}

void InputSystem::FingerEvent(int id, PointerPhase phase, Vec2 pos, bool isMouse) {
    // Skips lifted entries, so a finger that goes up and down again within one frame gets a second
    // entry under the same id.
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id && !f.up; });
    switch (phase) {
        case PointerPhase::Down: {
            if (it != fingers_.end()) return;  // already down
            Finger f;
            f.id = id;
            f.screenPos = f.lastScreenPos = f.startScreenPos = pos;
            f.isMouse = isMouse;
            // Decided once at touch down. A finger that starts on the UI stays out of onDrag even
            // after it slides off.
            f.startedOverUI = overUI_ ? overUI_(pos) : false;
            fingers_.push_back(f);
            break;
        }
        case PointerPhase::Move:
            if (it == fingers_.end()) return;
            it->screenPos = pos;
            break;
        case PointerPhase::Up:
            if (it == fingers_.end()) return;
            it->screenPos = pos;
            // Only marked here, so this frame's listeners still see the finger and its last
            // movement. The next Process removes it.
            it->up = true;
            break;
    }
    // Reached only by accepted events: a move or release without a finger down has returned above,
    // as mouse moves do while the left button is up.
    onPointer.Invoke(PointerEvent{id, phase, pos});
}

void InputSystem::Apply(const Ev& e) {
    switch (e.kind) {
        case EvKind::Key: keys_[e.code] = e.value != 0; break;
        case EvKind::MouseButton:
            mouseButtons_[e.code] = e.value != 0;
            mousePos_ = e.pos;
            if (mouseAsFinger && e.code == static_cast<int>(MouseButton::Left))
                FingerEvent(kMouseFingerId, e.value ? PointerPhase::Down : PointerPhase::Up, e.pos, true);
            break;
        case EvKind::MouseMove:
            mousePos_ = e.pos;
            // Several moves in a frame add up; Process sets the sum back to zero at the start of
            // the next one.
            mouseDelta_ += e.delta;
            if (mouseAsFinger) FingerEvent(kMouseFingerId, PointerPhase::Move, e.pos, true);
            break;
        case EvKind::Wheel: scroll_ += e.delta; break;
        case EvKind::PadButton: pad_[e.code] = e.value != 0; break;
        case EvKind::PadAxis: axes_[e.code] = AxisToFloat(e.value); break;
        case EvKind::PadRemoved:
            pad_.fill(false);
            axes_.fill(0.0f);
            break;
        case EvKind::Finger: FingerEvent(e.code, static_cast<PointerPhase>(e.value), e.pos, false); break;
        case EvKind::Control:
            if (e.code >= 0 && static_cast<size_t>(e.code) < controlValues_.size()) controlValues_[e.code] = e.pos;
            break;
        case EvKind::Release:
            keys_.fill(false);
            pad_.fill(false);
            axes_.fill(0.0f);
            mouseButtons_.fill(false);
            for (auto& v : controlValues_) v = Vec2(0);
            // Every finger still down gets an Up at its last known position, so listeners are not
            // left with an open press. Those already lifted have had theirs.
            for (auto& f : fingers_) {
                if (f.up) continue;
                f.up = true;
                onPointer.Invoke(PointerEvent{f.id, PointerPhase::Up, f.screenPos});
            }
            break;
    }
}

Vec2 InputSystem::ReadBinding(const InputBinding& b) const {
    switch (b.kind) {
        case InputBinding::Kind::Key: return Vec2(KeyDown(b.a) ? 1.0f : 0.0f, 0);
        case InputBinding::Kind::Composite2D: return Composite(KeyDown(b.a), KeyDown(b.b), KeyDown(b.c), KeyDown(b.d));
        case InputBinding::Kind::GamepadButton:
            // A binding can hold any number, so the range is tested before the array is read.
            return Vec2(b.a >= 0 && b.a < kGamepadButtonCount && pad_[b.a] ? 1.0f : 0.0f, 0);
        case InputBinding::Kind::GamepadTrigger:
            return Vec2(b.a >= 0 && b.a < kGamepadAxisCount ? std::max(0.0f, axes_[b.a]) : 0.0f, 0);
        case InputBinding::Kind::GamepadStick:
            switch (static_cast<GamepadStick>(b.a)) {
                // SDL's y axes grow downwards; up is +y here.
                case GamepadStick::Left: return StickDeadzone(Vec2(axes_[0], -axes_[1]));
                case GamepadStick::Right: return StickDeadzone(Vec2(axes_[2], -axes_[3]));
                case GamepadStick::Dpad:
                    return Composite(pad_[static_cast<int>(GamepadButton::DpadUp)],
                                     pad_[static_cast<int>(GamepadButton::DpadDown)],
                                     pad_[static_cast<int>(GamepadButton::DpadLeft)],
                                     pad_[static_cast<int>(GamepadButton::DpadRight)]);
            }
            return Vec2(0);
        case InputBinding::Kind::MouseButton:
            return Vec2(b.a > 0 && b.a < kMouseButtonCount && mouseButtons_[b.a] ? 1.0f : 0.0f, 0);
        case InputBinding::Kind::MouseDelta: return mouseDelta_;
        case InputBinding::Kind::MouseScroll: return scroll_;
        case InputBinding::Kind::Control:
            // The first read registers the name if needed and caches its index, so a binding may
            // name a control that has sent nothing yet; it reads as zero.
            if (b.controlId < 0) b.controlId = ControlId(b.control);
            return controlValues_[b.controlId];
    }
    return Vec2(0);
}

void InputSystem::EvaluateActions() {
    // By index, re-read each time: handlers may add actions or sets while this runs.
    const auto& sets = InputActionSet::All();
    for (size_t si = 0; si < sets.size(); ++si) {
        // The set index is tested again on each pass, as a handler may have shortened the list
        // since the last one.
        for (size_t ai = 0; si < sets.size() && ai < sets[si]->actions().size(); ++ai) {
            InputAction* a = sets[si]->actions()[ai].get();
            if (!a->enabled()) continue;
            // The strongest binding wins.
            Vec2 best(0);
            float bestLen = 0;
            for (auto& b : a->bindings()) {
                const Vec2 v = ReadBinding(b);
                const float len = glm::length(v);
                // Strictly greater, so of two equally strong bindings the earlier one wins.
                if (len > bestLen) {
                    best = v;
                    bestLen = len;
                }
            }
            // Only a change reaches the action, so a held key does not apply its value again on
            // each evaluation.
            if (best == a->lastBoundValue) continue;
            a->lastBoundValue = best;
            a->ApplyValue(best);
        }
    }
}

// The first set holding the name wins when several sets use it.
InputAction* InputSystem::FindAction(std::string_view name) const {
    for (InputActionSet* set : InputActionSet::All())
        if (InputAction* a = set->FindAction(name)) return a;
    return nullptr;
}

void InputSystem::Run(Stage stage, float) {
    if (stage == Stage::Input) Process(Time::time());
}

void InputSystem::Process(double gameTime) {
    // Fingers released last frame go; the rest start the frame where they are.
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    // Movement for this frame is measured from here, so it has to happen before the events are
    // applied.
    for (auto& f : fingers_) f.lastScreenPos = f.screenPos;
    mouseDelta_ = Vec2(0);
    scroll_ = Vec2(0);
    overflowLogged_ = false;

    // Handlers may feed more events; those wait for the next frame.
    working_.swap(queue_);
    queue_.clear();
    EvaluateActions();  // per-frame values back to zero, newly enabled actions
    // Push writes to queue_, never to working_, so this loop stays valid when a handler feeds
    // events.
    for (const Ev& e : working_) {
        Apply(e);
        // Evaluating after each event keeps short presses: a key down and up in the same frame
        // gives the action 1 and then 0, where a single evaluation at the end would see no change.
        EvaluateActions();
    }
    working_.clear();

    // Runs before the pending drag is handled, so a drag the script injects counts in the same
    // frame.
    if (script_) script_->Update(gameTime, *this);

    if (dragPending_) {
        // On a 1280x720 screen, a drag of (40, 0) becomes a finger going from (640, 360) to (680,
        // 360). It skips FingerEvent, so onPointer does not hear of it.
        Finger f;
        f.id = kScriptFingerId;
        f.lastScreenPos = f.startScreenPos = screenSize * 0.5f;
        f.screenPos = f.lastScreenPos + pendingDrag_;
        f.up = true;  // one frame only
        fingers_.push_back(f);
        pendingDrag_ = Vec2(0);
        dragPending_ = false;
    }

    if (fingers_.empty()) return;
    onFingersUpdate.Invoke(fingers_);
    bool anyDrag = false;
    for (auto& f : fingers_) anyDrag |= !f.startedOverUI;
    // Called with a zero delta too, as long as some finger that did not start over the UI is
    // present.
    if (anyDrag) onDrag.Invoke(AverageScreenDelta(fingers_, true));
}

void OnScreenButton::PointerDown() {
    held_ = true;
    // Goes into the queue, so actions see the press when Process next takes up queued events.
    if (auto* in = InputSystem::Current()) in->FeedControl(control_, Vec2(1, 0));
}

void OnScreenButton::PointerUp() {
    // A release without a press sends nothing.
    if (!held_) return;
    held_ = false;
    if (auto* in = InputSystem::Current()) in->FeedControl(control_, Vec2(0));
}

void OnScreenStick::Send(Vec2 v) {
    // Repeated values are dropped, which keeps a resting stick from filling the event queue.
    if (v == value_) return;
    value_ = v;
    if (auto* in = InputSystem::Current()) in->FeedControl(control_, v);
}

void OnScreenStick::PointerDown(Vec2 screenPos) {
    down_ = true;
    // The touch point becomes the centre, so the stick reads zero until the finger moves.
    origin_ = screenPos;
}

void OnScreenStick::Drag(Vec2 screenPos) {
    if (!down_) return;
    // With a range of 50, a move of 25 pixels gives 0.5 and one of 100 is cut to 1. The lower
    // bound avoids dividing by a range of zero.
    const Vec2 off = (screenPos - origin_) / std::max(1e-3f, movementRange);
    const float len = glm::length(off);
    Send(len > 1.0f ? off / len : off);
}

void OnScreenStick::PointerUp() {
    down_ = false;
    Send(Vec2(0));
}

}  // namespace engine
