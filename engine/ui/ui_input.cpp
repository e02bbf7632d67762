/*
 * Connects input events to UI pointers and lets an on-screen stick drive a virtual control. The
 * bridge gives the input system callbacks that capture the bridge itself and takes them back when
 * destroyed, so both systems have to outlive it. The stick feeds its control first and then places
 * the knob from the control's value.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/log.h"

namespace engine {

UIInputBridge::UIInputBridge(UISystem& ui, InputSystem& input) : ui_(ui), input_(input) {
    input_.SetOverUIQuery([this](Vec2 p) { return ui_.IsPointerOverUI(p); });
    input_.SetUIClickHandler([this](std::string_view path) { return ScriptClick(ui_, path); });
    pointer_ = input_.onPointer.Add([this](const PointerEvent& e) {
        switch (e.phase) {
            case PointerPhase::Down: ui_.PointerDown(e.fingerId, e.position); break;
            case PointerPhase::Move: ui_.PointerMove(e.fingerId, e.position); break;
            case PointerPhase::Up: ui_.PointerUp(e.fingerId, e.position); break;
        }
    });
}

UIInputBridge::~UIInputBridge() {
    pointer_.End();
    input_.SetOverUIQuery(nullptr);
    input_.SetUIClickHandler(nullptr);
}

bool UIInputBridge::ScriptClick(UISystem& ui, std::string_view path) {
    GameObject* go = ui.FindByPath(path);
    if (!go) return false;
    std::string why;
    if (!ui.ClickPath(path, &why)) Log::Warning("Scripted " + why);
    return true;
}

// With a canvas scale of 2, the screen point (100, 40) becomes (50, 20). Without a canvas the
// scale counts as 1.
Vec2 OnScreenStickControl::ToCanvas(Vec2 screen) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const float s = rt && rt->canvas() ? rt->canvas()->scale() : 1.0f;
    return s > 0 ? screen / s : screen;
}
void OnScreenStickControl::MoveKnob() {
    if (knob) knob->anchoredPosition = stick_.value() * stick_.movementRange;
}
void OnScreenStickControl::OnPointerDown(const PointerEventData& e) {
    down_ = true;
    stick_.PointerDown(ToCanvas(e.position));
    MoveKnob();
}
void OnScreenStickControl::OnDrag(const PointerEventData& e) {
    if (!down_) return;
    stick_.Drag(ToCanvas(e.position));
    MoveKnob();
}
void OnScreenStickControl::OnPointerUp(const PointerEventData&) {
    if (!down_) return;
    down_ = false;
    stick_.PointerUp();
    MoveKnob();
}
// Ends a press that is still held. This clears down_, so a later drag or release from the same
// finger is ignored.
void OnScreenStickControl::OnDisable() {
    if (down_) OnPointerUp(PointerEventData{});
}

}  // namespace engine
