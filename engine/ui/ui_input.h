#pragma once
// Joins the UI to the input system: fingers (and the mouse as one) become UI pointers, "started
// over the UI" asks the UI's hit test, and scripted clicks press UI objects by path. On-screen
// controls are UI components writing the input system's virtual controls.
#include <string>

#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

class UIInputBridge {
public:
    UIInputBridge(UISystem& ui, InputSystem& input);
    ~UIInputBridge();
    UIInputBridge(const UIInputBridge&) = delete;
    UIInputBridge& operator=(const UIInputBridge&) = delete;

    // A scripted click: false only when the path names nothing; a press that lands elsewhere
    // (covered, inactive, hidden) still runs and logs a warning with the reason.
    static bool ScriptClick(UISystem& ui, std::string_view path);

private:
    UISystem& ui_;
    InputSystem& input_;
    Subscription pointer_;
};

// An on-screen button: held gives the bound action started, release canceled.
class OnScreenButtonControl : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    explicit OnScreenButtonControl(std::string controlName) : button_(std::move(controlName)) {}
    void OnPointerDown(const PointerEventData&) override { button_.PointerDown(); }
    void OnPointerUp(const PointerEventData&) override { button_.PointerUp(); }
    void OnDisable() override {
        if (button_.held()) button_.PointerUp();
    }
    const OnScreenButton& control() const { return button_; }

private:
    OnScreenButton button_;
};

// An on-screen joystick: the knob (a child, if set) follows the pointer within movementRange canvas units.
class OnScreenStickControl : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    explicit OnScreenStickControl(std::string controlName, float movementRange = 50.0f)
        : stick_(std::move(controlName), movementRange) {}
    RectTransform* knob = nullptr;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;
    const OnScreenStick& control() const { return stick_; }

private:
    Vec2 ToCanvas(Vec2 screen) const;
    void MoveKnob();
    OnScreenStick stick_;
    bool down_ = false;
};

}  // namespace engine
