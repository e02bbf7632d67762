#pragma once
// The input system: the app feeds it device events (from SDL's event pump or a script); each frame,
// before any game code, it applies them in order to the device state, the enabled actions and the
// fingers, then raises the gesture events.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/input/input_action.h"
#include "engine/input/input_binding.h"

namespace engine {

class InputScriptPlayer;

struct Finger {
    int id = 0;
    Vec2 screenPos{0};      // screen pixels, origin bottom left, y up (as the UI)
    Vec2 lastScreenPos{0};  // where it was the frame before (where it went down on its first frame)
    Vec2 startScreenPos{0};
    bool startedOverUI = false;
    bool up = false;        // released this frame; gone next frame
    bool isMouse = false;
    Vec2 ScreenDelta() const { return screenPos - lastScreenPos; }
};

enum class PointerPhase { Down, Move, Up };
struct PointerEvent {
    int fingerId;
    PointerPhase phase;
    Vec2 position;
};

class InputSystem : public System {
public:
    static constexpr int kMouseFingerId = 0;  // touch fingers are 1 and up
    static constexpr int kScriptFingerId = -2;
    static constexpr size_t kMaxQueuedEvents = 1024;

    explicit InputSystem(Runtime& runtime);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    // The current engine's.
    static InputSystem* Current();

    // Device events, queued for the next frame. Positions and deltas are screen pixels with the origin
    // at the bottom left and y up (sdl_feed.h turns SDL's window coordinates into these).
    void FeedKey(int scancode, bool down);
    void FeedKey(Key key, bool down) { FeedKey(static_cast<int>(key), down); }
    void FeedMouseButton(int button, bool down, Vec2 position);
    void FeedMouseMove(Vec2 position, Vec2 delta);
    void FeedMouseWheel(Vec2 scroll);
    void FeedGamepadButton(int button, bool down);
    void FeedGamepadAxis(int axis, int value);  // SDL range -32768..32767; triggers 0..32767
    void FeedGamepadRemoved();                  // releases every gamepad control
    void FeedFinger(int id, PointerPhase phase, Vec2 position);  // id >= 1
    // A named virtual control (on-screen button or stick).
    void FeedControl(std::string_view name, Vec2 value);
    // One frame of drag by a finger that did not start over the UI (scripted input).
    void InjectDrag(Vec2 delta);
    // Lets go of every key, button, finger and control (focus lost).
    void ReleaseAll();

    // Runs this frame's input at the runtime's game time.
    void Run(Stage stage, float dt) override;
    // The same at a given game time (tests drive it directly).
    void Process(double gameTime);

    // Whether a screen point is over the UI: installed by the UI layer; without one nothing is.
    void SetOverUIQuery(std::function<bool(Vec2)> query) { overUI_ = std::move(query); }
    bool mouseAsFinger = true;
    Vec2 screenSize{1280, 720};

    // Fingers down, plus those released this frame.
    const std::vector<Finger>& fingers() const { return fingers_; }
    int FingerCount() const;  // down now
    const Finger* FindFinger(int id) const;
    // Average delta of the given fingers this frame, skipping those that started over the UI.
    static Vec2 AverageScreenDelta(const std::vector<Finger>& fingers, bool ignoreStartedOverUI = true);

    // Raised once a frame while any finger is down (or just went up).
    Event<const std::vector<Finger>&> onFingersUpdate;
    // Raised once a frame while a finger not started over the UI is down, with their average delta.
    Event<Vec2> onDrag;
    // Each finger (and the mouse as one) going down, moving and up, as it is applied (the UI's pointer).
    Event<const PointerEvent&> onPointer;

    // Device state.
    bool KeyDown(int scancode) const { return scancode >= 0 && scancode < kKeyCount && keys_[scancode]; }
    bool KeyDown(Key k) const { return KeyDown(static_cast<int>(k)); }
    bool GamepadButtonDown(GamepadButton b) const { return pad_[static_cast<int>(b)]; }
    float GamepadAxisValue(GamepadAxis a) const { return axes_[static_cast<int>(a)]; }
    Vec2 mousePosition() const { return mousePos_; }
    Vec2 ControlValue(std::string_view name) const;
    // The value a binding gives now.
    Vec2 ReadBinding(const InputBinding& b) const;
    static constexpr float kStickDeadzoneMin = 0.125f, kStickDeadzoneMax = 0.925f;

    // Reference-counted switch of the extended touch API: each user enables once and disables what it enabled.
    void EnableExtendedTouch() { ++extendedTouch_; }
    void DisableExtendedTouch() {
        if (extendedTouch_ > 0) --extendedTouch_;
    }
    bool extendedTouchEnabled() const { return extendedTouch_ > 0; }

    // Presses a UI object by its path of names (false when the path names nothing): installed by the UI
    // layer for scripted clicks, so input does not depend on it.
    void SetUIClickHandler(std::function<bool(std::string_view)> handler) { uiClick_ = std::move(handler); }
    const std::function<bool(std::string_view)>& uiClickHandler() const { return uiClick_; }

    // A scripted-input player run at the end of the input stage on game time (not owned).
    void SetScriptPlayer(InputScriptPlayer* player) { script_ = player; }
    InputAction* FindAction(std::string_view name) const;

private:
    enum class EvKind { Key, MouseButton, MouseMove, Wheel, PadButton, PadAxis, PadRemoved, Finger, Control, Release };
    struct Ev {
        EvKind kind;
        int code;
        int value;
        Vec2 pos;
        Vec2 delta;
    };
    void Push(const Ev& e);
    void Apply(const Ev& e);
    void FingerEvent(int id, PointerPhase phase, Vec2 pos, bool isMouse);
    void EvaluateActions();
    int ControlId(std::string_view name) const;

    std::vector<Ev> queue_, working_;
    bool overflowLogged_ = false;
    std::array<bool, kKeyCount> keys_{};
    std::array<bool, kGamepadButtonCount> pad_{};
    std::array<float, kGamepadAxisCount> axes_{};
    std::array<bool, kMouseButtonCount> mouseButtons_{};
    Vec2 mousePos_{0}, mouseDelta_{0}, scroll_{0};
    mutable std::vector<std::string> controlNames_;
    mutable std::vector<Vec2> controlValues_;
    std::vector<Finger> fingers_;
    Vec2 pendingDrag_{0};
    bool dragPending_ = false;
    std::function<bool(Vec2)> overUI_;
    std::function<bool(std::string_view)> uiClick_;
    int extendedTouch_ = 0;
    InputScriptPlayer* script_ = nullptr;
    Runtime* runtime_;
};

// An on-screen button writing a virtual control: held gives the bound button action started (and
// performed), release gives canceled. The UI forwards its pointer down and up here.
class OnScreenButton {
public:
    explicit OnScreenButton(std::string controlName) : control_(std::move(controlName)) {}
    void PointerDown();
    void PointerUp();
    bool held() const { return held_; }
    const std::string& controlName() const { return control_; }

private:
    std::string control_;
    bool held_ = false;
};

// An on-screen joystick writing a 2D virtual control: the knob's offset from where the pointer went down,
// divided by movementRange and clamped to the unit circle; back to (0,0) on release.
class OnScreenStick {
public:
    OnScreenStick(std::string controlName, float movementRange = 50.0f)
        : control_(std::move(controlName)), movementRange(movementRange) {}
    void PointerDown(Vec2 screenPos);
    void Drag(Vec2 screenPos);
    void PointerUp();
    Vec2 value() const { return value_; }
    const std::string& controlName() const { return control_; }

private:
    void Send(Vec2 v);
    std::string control_;
    Vec2 origin_{0}, value_{0};
    bool down_ = false;

public:
    float movementRange;
};

}  // namespace engine
