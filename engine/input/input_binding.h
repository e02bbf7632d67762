#pragma once
// Device controls an action can be bound to. Key codes are USB-HID scancodes (the values SDL uses),
// gamepad buttons and axes follow SDL's game-controller numbering, so the app passes SDL's values on.
#include <string>

namespace engine {

enum class Key : int {
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 79, Left = 80, Down = 81, Up = 82,
    LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230,
};
constexpr int kKeyCount = 512;

enum class GamepadButton : int {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
constexpr int kGamepadButtonCount = 21;

enum class GamepadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
constexpr int kGamepadAxisCount = 6;

enum class GamepadStick : int { Left = 0, Right = 1, Dpad = 2 };

enum class MouseButton : int { Left = 1, Middle = 2, Right = 3 };
constexpr int kMouseButtonCount = 8;

struct InputBinding {
    enum class Kind {
        Key,            // a: key
        Composite2D,    // a..d: up, down, left, right keys
        GamepadButton,  // a: button
        GamepadTrigger, // a: axis (0..1)
        GamepadStick,   // a: stick
        MouseButton,    // a: button
        MouseDelta,     // pixels moved this frame
        MouseScroll,    // wheel this frame
        Control,        // a named virtual control (on-screen controls)
    };
    Kind kind = Kind::Key;
    int a = 0, b = 0, c = 0, d = 0;
    std::string control;
    mutable int controlId = -1;  // resolved on first read

    static InputBinding KeyBinding(Key k) { return {Kind::Key, static_cast<int>(k)}; }
    static InputBinding Composite(Key up, Key down, Key left, Key right) {
        return {Kind::Composite2D, static_cast<int>(up), static_cast<int>(down), static_cast<int>(left),
                static_cast<int>(right)};
    }
    static InputBinding Wasd() { return Composite(Key::W, Key::S, Key::A, Key::D); }
    static InputBinding Arrows() { return Composite(Key::Up, Key::Down, Key::Left, Key::Right); }
    static InputBinding Button(GamepadButton b) { return {Kind::GamepadButton, static_cast<int>(b)}; }
    static InputBinding Trigger(GamepadAxis axis) { return {Kind::GamepadTrigger, static_cast<int>(axis)}; }
    static InputBinding Stick(GamepadStick s) { return {Kind::GamepadStick, static_cast<int>(s)}; }
    static InputBinding Mouse(MouseButton b) { return {Kind::MouseButton, static_cast<int>(b)}; }
    static InputBinding MouseMotion() { return {Kind::MouseDelta}; }
    static InputBinding Scroll() { return {Kind::MouseScroll}; }
    static InputBinding Virtual(std::string name) {
        InputBinding b{Kind::Control};
        b.control = std::move(name);
        return b;
    }
};

}  // namespace engine
