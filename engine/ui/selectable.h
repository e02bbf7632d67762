/*
 * Declares the common base of interactive widgets: it receives pointer down, up, enter and exit,
 * and reports a selection state and a tint to match. Hover and press are read from two private
 * counters, while permission to interact combines the widget's own switch with the groups above
 * it.
 */
#pragma once
// What buttons, toggles, sliders and input fields share: states, tints, pointer handling.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class CanvasGroup;
class Graphic;

enum class Transition : uint8_t { None, ColorTint };
enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // The widget's own switch only; IsInteractable gives the full answer.
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // none: the graphic on this object

    // Interactable, active and enabled, and every CanvasGroup above allows it.
    bool IsInteractable() const;
    SelectionState state() const;
    Color currentTint() const;
    // Takes the groups' verdict from the caller as an argument.
    Color TintFor(bool groupsInteractable) const;
    // Needs both counts above zero: a held pointer that has left, 1 down and 0 inside, does not
    // read as pressed.
    bool pressed() const { return pointerDown_ > 0 && pointerInside_ > 0; }
    bool highlighted() const { return pointerInside_ > 0; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

    Graphic* ResolvedTargetGraphic() const;

private:
    int pointerDown_ = 0;
    int pointerInside_ = 0;
};

}  // namespace engine
