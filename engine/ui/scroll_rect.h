#pragma once
// Scroll views.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class UISystem;
class RectTransform;

// A scroll view: content moves inside the viewport (default: this object), by drag or scroll wheel.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 1;
    Event<Vec2> onValueChanged;

    // 0 left / bottom, 1 right / top.
    float horizontalNormalizedPosition() const { return pos_.x; }
    float verticalNormalizedPosition() const { return pos_.y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

    // Filled in by the layout: content and viewport sizes in content-parent units.
    Vec2 contentSize() const { return contentSize_; }
    Vec2 viewportSize() const { return viewportSize_; }
    RectTransform* ResolvedViewport() const;

private:
    friend class UISystem;
    void MoveBy(Vec2 screenDelta);
    Vec2 pos_{0, 1};
    Vec2 contentSize_{0}, viewportSize_{0}, contentScale_{1};
    bool dragging_ = false;
};

}  // namespace engine
