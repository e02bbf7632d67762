#pragma once
// Tweens in game time: value, vector, rotation, colour, scale and jump; delays, easing,
// update and completion callbacks; kills. A tween dies with its target.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutCubic, InOutSine };
float ApplyEase(Ease e, float t);

using TweenId = uint64_t;

class Tween;

// Fluent settings returned by every tween constructor.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(TweenId id) : id_(id) {}
    TweenRef& SetDelay(float seconds);
    TweenRef& SetEase(Ease e);
    TweenRef& OnUpdate(std::function<void()> f);
    TweenRef& OnComplete(std::function<void()> f);
    TweenRef& SetUnscaled(bool on = true);
    void Kill(bool complete = false);
    bool active() const;
    TweenId id() const { return id_; }

private:
    TweenId id_ = 0;
};

class Tweens {
public:
    // Calls setter(t) with the eased value between from and to.
    static TweenRef Float(Object* target, float from, float to, float duration, std::function<void(float)> setter);
    static TweenRef Vector(Object* target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
    static TweenRef Colour(Object* target, Color from, Color to, float duration, std::function<void(Color)> setter);
    static TweenRef Move(Transform* t, Vec3 to, float duration);
    static TweenRef MoveLocal(Transform* t, Vec3 to, float duration);
    static TweenRef Rotate(Transform* t, Quat to, float duration);
    static TweenRef RotateLocal(Transform* t, Quat to, float duration);
    static TweenRef Scale(Transform* t, Vec3 to, float duration);
    // Moves along an arc of the given height with numJumps hops, ending at the local target.
    static TweenRef JumpLocal(Transform* t, Vec3 to, float height, int numJumps, float duration);
    static TweenRef Jump(Transform* t, Vec3 to, float height, int numJumps, float duration);
    // Nothing but a wait: completion after the duration.
    static TweenRef Delay(Object* target, float duration);

    // Kills every tween of the target; with complete, each is first set to its end and completed.
    static int Kill(const Object* target, bool complete = false);
    // The target was destroyed without a kill (a component going with its object): its tweens stop,
    // saying so, at the next advance.
    static void TargetGone(const Object* target);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const Object* target);

    // Advances every tween (called by the runtime once a frame).
    static void Advance(float scaledDt, float realDt);
};

}  // namespace engine
