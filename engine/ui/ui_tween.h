#pragma once
// Tweens of UI values. Each starts from the value it finds when it begins (after any delay) and
// has the component as its target, so Tweens::Kill(component) stops it.
#include "engine/core/tween.h"
#include "engine/ui/ui.h"

namespace engine {

class UITweens {
public:
    static TweenRef FillAmount(Image* image, float to, float duration);
    static TweenRef Colour(Graphic* graphic, Color to, float duration);
    static TweenRef Alpha(Graphic* graphic, float to, float duration);
    static TweenRef AnchoredPosition(RectTransform* rt, Vec2 to, float duration);
    static TweenRef AnchoredPositionX(RectTransform* rt, float to, float duration);
    static TweenRef AnchoredPositionY(RectTransform* rt, float to, float duration);
    static TweenRef SizeDelta(RectTransform* rt, Vec2 to, float duration);
    static TweenRef GroupAlpha(CanvasGroup* group, float to, float duration);
};

}  // namespace engine
