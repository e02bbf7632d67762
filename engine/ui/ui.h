#pragma once
// Retained UI components. The UI tree is the object tree: sibling order is draw order (later siblings
// draw on top and are hit first). UISystem lays everything out once a frame and routes pointers;
// engine/render paints from the computed values read through the getters here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"

namespace engine {

class UISystem;
class Canvas;
class CanvasGroup;
class Graphic;
class Selectable;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class ScrollRect;
class Mask;
class Slider;
class InputField;
class Outline;
class Text;
class Camera;

// ---- pointer events --------------------------------------------------------------------------

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0};       // screen pixels, origin bottom-left
    Vec2 delta{0};          // since the last move
    Vec2 pressPosition{0};
    Vec2 scrollDelta{0};
    GameObject* hit = nullptr;          // top-most element under the pointer now
    GameObject* pointerPress = nullptr; // took the down
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
    // False: drag events start with the first move (sliders), not after the drag threshold.
    virtual bool UsesDragThreshold() const { return true; }
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
// (0..1, 0..1) of an alignment, y up: UpperLeft is (0, 1).
Vec2 AnchorFraction(TextAnchor a);

// ---- rect transform --------------------------------------------------------------------------

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Scale lives on the Transform so transform tweens work on UI too; 0 hides and blocks hits.
    Vec2 localScale() const;
    void SetLocalScale(Vec2 s);
    // Rotation about z (degrees) for the painter; layout and hits use the unrotated rect.
    float rotationZ() const;
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // Computed by the last layout.
    const Rect& rect() const { return localRect_; }           // own units, relative to the pivot
    const Rect& screenRect() const { return screenRect_; }    // pixels (canvas units for world canvases)
    Vec2 screenScale() const { return scale_; }               // pixels per own unit
    const Rect& clipRect() const { return clipRect_; }
    bool clipped() const { return clipped_; }
    float alpha() const { return alpha_; }                    // product of the CanvasGroup alphas above
    bool groupsBlockRaycasts() const { return blocks_; }
    bool groupsInteractable() const { return interactable_; }
    Canvas* canvas() const { return canvas_; }
    // Laid out in the last pass with a non-empty rect.
    bool visible() const;
    int drawIndex() const { return drawIndex_; }

    Vec2 LocalToScreen(Vec2 local) const { return origin_ + scale_ * local; }
    Vec2 ScreenToLocal(Vec2 screen) const;
    // Moves the pivot to a screen point (needs one layout of the parent first).
    void SetScreenPosition(Vec2 screen);

    // Component caches, refreshed by the layout when the object's components change.
    Graphic* graphic() const { return node_.graphic; }
    Selectable* selectable() const { return node_.selectable; }
    Outline* outline() const { return node_.outline; }
    Mask* mask() const { return node_.mask; }

private:
    friend class UISystem;
    friend class LayoutGroup;
    struct Node {
        std::vector<Transform*> childT;
        std::vector<RectTransform*> childRT;
        size_t compCount = static_cast<size_t>(-1);
        uint64_t gen = 0;
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        LayoutGroup* layout = nullptr;
        LayoutElement* element = nullptr;
        ContentSizeFitter* fitter = nullptr;
        ScrollRect* scroll = nullptr;
        Mask* mask = nullptr;
        Slider* slider = nullptr;
        InputField* input = nullptr;
        Outline* outline = nullptr;
        Text* text = nullptr;
    } node_;
    Rect localRect_;
    Rect screenRect_;
    Rect clipRect_;
    Vec2 origin_{0};
    Vec2 scale_{1};
    Vec2 parentOrigin_{0}, parentScale_{1}, anchorBase_{0};
    float alpha_ = 1;
    bool blocks_ = true, interactable_ = true, clipped_ = false;
    Canvas* canvas_ = nullptr;
    uint64_t stamp_ = 0;
    int drawIndex_ = -1;
    ScrollRect* drivenBy_ = nullptr;
    uint64_t drivenStamp_ = 0;
};

// ---- canvas and groups -------------------------------------------------------------------------

enum class RenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize
    int sortingOrder = 0;   // higher draws on top and is hit first
    // World space: the canvas is its object's local XY plane in canvas units (its rect about the object's
    // origin); hits come through this camera's view (none: the main camera), after every screen canvas.
    Camera* worldCamera = nullptr;

    // Computed by the last layout: pixels per canvas unit, and this canvas's slice of the draw list.
    float scale() const { return scale_; }
    int drawBegin() const { return drawBegin_; }
    int drawEnd() const { return drawEnd_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static const std::vector<Canvas*>& Enabled();

private:
    friend class UISystem;
    float scale_ = 1;
    int drawBegin_ = 0, drawEnd_ = 0;
    uint64_t order_ = 0;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips its children's drawing and hits to its rect.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

// ---- graphics ------------------------------------------------------------------------------------

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // What to paint: colour times the tint of a selectable that targets this, times the group alpha.
    Color drawColor() const;
    Color tint() const;

private:
    friend class UISystem;
    friend class Selectable;
    RectTransform* rt_ = nullptr;
    Color tint_ = Color::White();
    uint64_t tintStamp_ = 0;
};

enum class ImageType : uint8_t { Simple, Sliced, Tiled, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    std::string sprite;  // by name; empty draws a plain rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // horizontal: 0 left 1 right; vertical: 0 bottom 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (a NaN reads as 0): progress bars are fed ratios that may run over.
    void SetFillAmount(float v);

private:
    float fillAmount_ = 1;
};

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class Overflow : uint8_t { Wrap, Overflow };

class Text : public Graphic {
public:
    TextAnchor alignment = TextAnchor::UpperLeft;
    Overflow horizontalOverflow = Overflow::Wrap;
    Overflow verticalOverflow = Overflow::Overflow;
    float lineSpacing = 1;

    const std::string& text() const { return text_; }
    void SetText(std::string_view s);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    // Off for strings the player typed, so their '<' stays literal.
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    // Style runs for the painter (parsed on first read after a change).
    const std::vector<TextRun>& runs() const;
    // Unwrapped size of the text in canvas units, from the UI system's text measure (cached).
    Vec2 preferredSize() const;

private:
    std::string text_;
    float fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    mutable bool dirty_ = true;
    mutable std::vector<TextRun> runs_;
    mutable Vec2 preferred_{0};
    mutable uint64_t measuredWith_ = 0;  // measure generation; 0: not measured since the last change
    mutable float measuredSpacing_ = 0;
};

// An outline drawn around the element's graphic (the flag is the component's enabled state).
class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

// ---- selectables ---------------------------------------------------------------------------------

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
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // none: the graphic on this object

    // Interactable, active and enabled, and every CanvasGroup above allows it.
    bool IsInteractable() const;
    SelectionState state() const;
    Color currentTint() const;
    Color TintFor(bool groupsInteractable) const;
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

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;  // the check mark, enabled while on
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* g);
    void OnPointerClick(const PointerEventData& e) override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool isOn_ = true;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on; with allowSwitchOff none may be.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void OnDestroy() override;

private:
    friend class Toggle;
    std::vector<Toggle*> toggles_;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    RectTransform* fillRect = nullptr;    // stretched from the start to the value
    RectTransform* handleRect = nullptr;  // placed at the value
    SliderDirection direction = SliderDirection::LeftToRight;
    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    // Drives the fill and handle anchors (the layout calls it).
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

enum class LineType : uint8_t { SingleLine, MultiLine };

class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* textComponent = nullptr;  // shows the text, with rich text off
    Graphic* placeholder = nullptr; // enabled while the text is empty
    LineType lineType = LineType::SingleLine;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Drops control characters and invalid UTF-8 and cuts at the character limit.
    void SetText(std::string_view s);
    void SetTextWithoutNotify(std::string_view s);
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int n);  // 0: none; counts characters, not bytes
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (onEndEdit) when focused

    // Typing while focused.
    void Append(std::string_view utf8);
    void Backspace();
    void Submit();

    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;
    // Shows the text in textComponent and the placeholder when empty (the layout calls it; cheap when unchanged).
    void UpdateVisuals();

private:
    void Set(std::string_view s, bool notify);
    std::string text_;
    bool shownDirty_ = true;
    const Text* shownIn_ = nullptr;
    int limit_ = 0;
    bool focused_ = false;
};

// Forwards pointer events to events, for wiring content to game handlers (hold buttons).
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    Event<const PointerEventData&> onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit;
    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnPointerEnter(const PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
};

// ---- layout ----------------------------------------------------------------------------------------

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
