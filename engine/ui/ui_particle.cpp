/*
 * Plays a burst by tweening a pool of child images outwards while their alpha goes to zero. Each
 * image is switched off when its fade completes, and that active flag is also how the burst knows
 * whether it is still playing.
 */
#include "engine/ui/ui_particle.h"

#include <cmath>
#include <string>

#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tween.h"

namespace engine {

void UIParticleBurst::Play() {
    ++plays_;
    if (particles_.empty())
        for (int i = 0; i < count; ++i) {
            // The pool is filled once, so changing count after the first play has no effect.
            GameObject* go = GameObject::Create("Particle" + std::to_string(i), transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->sizeDelta = particleSize;
            auto* img = go->AddComponent<Image>();
            img->raycastTarget = false;
            go->SetActive(false);
            particles_.emplace_back(img);
        }
    const int n = static_cast<int>(particles_.size());
    for (int i = 0; i < n; ++i) {
        Image* img = particles_[i].get();
        if (!img) continue;
        RectTransform* rt = img->rectTransform();
        // Tweens of an earlier play must go first, or an old fade could finish and hide the image
        // in the middle of the new burst.
        Tweens::Kill(rt);
        Tweens::Kill(img);
        rt->anchoredPosition = Vec2(0);
        img->color = color;
        img->gameObject()->SetActive(true);
        // Evenly round the circle, every other one a little further.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        // With the defaults, even images fly 160 units and odd ones 112, spaced 30 degrees apart.
        const float reach = distance * (i % 2 ? 0.7f : 1.0f);
        UITweens::AnchoredPosition(rt, Vec2(std::cos(angle), std::sin(angle)) * reach, duration).SetEase(Ease::OutQuad);
        Ref<Image> target(img);
        UITweens::Alpha(img, 0, duration).SetEase(Ease::InQuad).OnComplete([target] {
            if (target) target->gameObject()->SetActive(false);
        });
    }
}

bool UIParticleBurst::playing() const {
    for (const Ref<Image>& p : particles_)
        if (p && p->gameObject()->activeSelf()) return true;
    return false;
}

}  // namespace engine
