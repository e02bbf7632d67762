/*
 * Runs every UI tween as a plain 0-to-1 float tween whose callback blends a start value into the
 * target value. The public methods differ only in the getter, setter and mix function they hand to
 * FromCurrent, which keeps the start value between updates. Those lambdas hold plain pointers, so
 * the component must be non-null and alive whenever an update runs.
 */
#include "engine/ui/ui_tween.h"

#include <memory>
#include <optional>

namespace engine {

namespace {
// A 0..1 tween whose first update reads the start value; later updates mix from it.
template <class T, class Get, class Set, class Mix>
TweenRef FromCurrent(Object* target, T to, float duration, Get get, Set set, Mix mix) {
    // Held by shared pointer so that copies of the callback see one start value. The empty
    // optional means "not read yet", which keeps a real start of 0 distinct from unset.
    auto from = std::make_shared<std::optional<T>>();
    return Tweens::Float(target, 0.0f, 1.0f, duration, [from, to, get, set, mix](float e) {
        if (!*from) *from = get();
        set(mix(**from, to, e));
    });
}
// Does not clamp e: from 2 to 6, 0.25 gives 3 and 1.1 gives 6.4, past the target.
float MixF(float a, float b, float e) { return a + (b - a) * e; }
Vec2 MixV(Vec2 a, Vec2 b, float e) { return a + (b - a) * e; }
Color MixC(Color a, Color b, float e) {
    return {MixF(a.r, b.r, e), MixF(a.g, b.g, e), MixF(a.b, b.b, e), MixF(a.a, b.a, e)};
}
}  // namespace

TweenRef UITweens::FillAmount(Image* image, float to, float duration) {
    return FromCurrent(
        image, to, duration, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
        MixF);
}
// Writes all four channels on each update, so it also overwrites an alpha set by Alpha on the same
// graphic.
TweenRef UITweens::Colour(Graphic* graphic, Color to, float duration) {
    return FromCurrent(
        graphic, to, duration, [graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, MixC);
}
TweenRef UITweens::Alpha(Graphic* graphic, float to, float duration) {
    return FromCurrent(
        graphic, to, duration, [graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; },
        MixF);
}
TweenRef UITweens::AnchoredPosition(RectTransform* rt, Vec2 to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, MixV);
}
// Touches x alone, so it can run together with AnchoredPositionY on one rect.
TweenRef UITweens::AnchoredPositionX(RectTransform* rt, float to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->anchoredPosition.x; }, [rt](float x) { rt->anchoredPosition.x = x; }, MixF);
}
TweenRef UITweens::AnchoredPositionY(RectTransform* rt, float to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; }, MixF);
}
TweenRef UITweens::SizeDelta(RectTransform* rt, Vec2 to, float duration) {
    return FromCurrent(
        rt, to, duration, [rt] { return rt->sizeDelta; }, [rt](Vec2 s) { rt->sizeDelta = s; }, MixV);
}
TweenRef UITweens::GroupAlpha(CanvasGroup* group, float to, float duration) {
    return FromCurrent(
        group, to, duration, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, MixF);
}

}  // namespace engine
