#pragma once
// Layout elements, horizontal, vertical and grid layout groups, and content size fitters.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Overrides what a layout group uses for a child (negative: not set).
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Places the active children in sibling order each layout, driving their anchors, position and size.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // The size the children need, in own units (used by ContentSizeFitter).
    virtual Vec2 PreferredSize(const Rect& own, const std::vector<RectTransform*>& children) const = 0;
    virtual void Arrange(const Rect& own, const std::vector<RectTransform*>& children) const = 0;

protected:
    // Child size on an axis: the LayoutElement's preferred size, else its current size unless controlled.
    static float BaseSize(RectTransform* c, int axis, bool controlled);
    static float Flexible(RectTransform* c, int axis);
    // Drives a child to a top-left anchored rect at an offset from the parent's top-left (y down).
    static void Place(RectTransform* c, Vec2 topLeftOffset, Vec2 size);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;
    Vec2 PreferredSize(const Rect& own, const std::vector<RectTransform*>& children) const override;
    void Arrange(const Rect& own, const std::vector<RectTransform*>& children) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : axis_(mainAxis) {}

private:
    int axis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis : uint8_t { Horizontal, Vertical };
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Vec2 PreferredSize(const Rect& own, const std::vector<RectTransform*>& children) const override;
    void Arrange(const Rect& own, const std::vector<RectTransform*>& children) const override;
    // Columns and rows for n children in a rect of the given inner width and height.
    void GridShape(int n, Vec2 inner, int& cols, int& rows) const;
};

// Sizes its object to its layout group's preferred size.
class ContentSizeFitter : public Component {
public:
    enum class FitMode : uint8_t { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
