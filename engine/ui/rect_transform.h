#pragma once
// The rect transform: anchors, pivot and size in its parent's rect.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"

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

}  // namespace engine
