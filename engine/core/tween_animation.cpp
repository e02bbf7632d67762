/*
 * Pulses a transform's scale from elapsed game time: Play records the rest scale, Update derives
 * the current scale from it rather than from the last frame, and Stop writes it back.
 */
#include "engine/core/tween_animation.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

Transform* TweenAnimation::Target() const {
    if (Transform* t = target.get()) return t;
    return transform();
}

void TweenAnimation::Play() {
    // Stopping first restores the rest scale, so a restart does not record one caught mid-pulse
    // and grow with every Play.
    Stop();
    Transform* t = Target();
    if (!t) return;
    animated_ = t;
    rest_ = t->localScale();
    time_ = 0;
    playing_ = true;
}

void TweenAnimation::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (Transform* t = animated_.get()) t->SetLocalScale(rest_);
    animated_.reset();
}

void TweenAnimation::OnEnable() {
    if (playOnEnable) Play();
}

void TweenAnimation::Update() {
    if (!playing_) return;
    Transform* t = animated_.get();
    if (!t) {
        playing_ = false;
        return;
    }
    time_ += Time::deltaTime();
    const float leg = duration > 0 ? duration : 1e-3f;
    // Up on even legs, down on odd ones.
    const float legs = time_ / leg;
    // With duration 0.45, time 0.6 gives 1.33 legs: k is 0.33 on an odd leg, so the ease gets
    // 0.67, going down.
    const float k = legs - std::floor(legs);
    const bool down = static_cast<long long>(std::floor(legs)) % 2 == 1;
    const float f = ApplyEase(ease, down ? 1.0f - k : k);
    t->SetLocalScale(rest_ * (Vec3(1.0f) + (peakScale - Vec3(1.0f)) * f));
}

}  // namespace engine
