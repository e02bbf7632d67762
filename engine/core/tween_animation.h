#pragma once
// A designer's looping animation on an object: while playing it scales a target up to a peak and
// back again, over and over (a pulse that draws the eye). Stopping puts the rest scale back.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace engine {

class TweenAnimation : public Component {
public:
    Ref<Transform> target;  // none: this object
    Vec3 peakScale{1.15f};  // times the rest scale, at the top of each pulse
    float duration = 0.45f;  // one way, game time
    Ease ease = Ease::InOutSine;
    bool playOnEnable = false;

    // Starts from the target's scale as it is now (the rest scale); playing again restarts.
    void Play();
    void Stop();
    bool playing() const { return playing_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    Transform* Target() const;
    Ref<Transform> animated_;
    Vec3 rest_{1};
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace engine
