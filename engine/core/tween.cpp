#include "engine/core/tween.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

float ApplyEase(Ease e, float t) {
    t = math::Clamp01(t);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutSine: return -(std::cos(math::kPi * t) - 1) / 2;
    }
    return t;
}

namespace {

struct TweenData {
    TweenId id;
    std::weak_ptr<Object> target;
    const Object* targetRaw = nullptr;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // after the delay
    float delayElapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool begun = false;
    bool killed = false;
    std::function<void()> begin;
    std::function<void(float)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

struct TweenState {
    std::vector<std::unique_ptr<TweenData>> list;
    TweenId nextId = 1;
    int depth = 0;
    bool anyKilled = false;  // so a frame with no kill does not walk the list twice
};

TweenState& S() { return Runtime::Current().State<TweenState>(); }

TweenData* FindTween(TweenId id) {
    for (auto& t : S().list)
        if (t->id == id && !t->killed) return t.get();
    return nullptr;
}

bool TargetGone(const TweenData& t) {
    if (!t.targetRaw) return false;
    // Not expired means the raw pointer is still the live target.
    return t.target.expired() || t.targetRaw->destroyed();
}

TweenRef Add(Object* target, float duration, std::function<void()> begin, std::function<void(float)> apply) {
    auto t = std::make_unique<TweenData>();
    t->id = S().nextId++;
    if (target) {
        t->target = target->weak_from_this();
        t->targetRaw = target;
    }
    t->duration = std::max(0.0f, duration);
    t->begin = std::move(begin);
    t->apply = std::move(apply);
    const TweenId id = t->id;
    S().list.push_back(std::move(t));
    return TweenRef(id);
}

void Finish(TweenData& t) {
    if (!t.begun) {
        t.begun = true;
        if (t.begin) t.begin();
    }
    if (t.apply) t.apply(ApplyEase(t.ease, 1.0f));
    if (t.onComplete) {
        auto f = std::move(t.onComplete);
        f();
    }
}

void Compact() {
    TweenState& st = S();
    if (st.depth != 0 || !st.anyKilled) return;
    std::erase_if(st.list, [](const std::unique_ptr<TweenData>& t) { return t->killed; });
    st.anyKilled = false;
}

}  // namespace

TweenRef& TweenRef::SetDelay(float s) {
    if (auto* t = FindTween(id_)) t->delay = std::max(0.0f, s);
    return *this;
}
TweenRef& TweenRef::SetEase(Ease e) {
    if (auto* t = FindTween(id_)) t->ease = e;
    return *this;
}
TweenRef& TweenRef::OnUpdate(std::function<void()> f) {
    if (auto* t = FindTween(id_)) t->onUpdate = std::move(f);
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> f) {
    if (auto* t = FindTween(id_)) t->onComplete = std::move(f);
    return *this;
}
TweenRef& TweenRef::SetUnscaled(bool on) {
    if (auto* t = FindTween(id_)) t->unscaled = on;
    return *this;
}
void TweenRef::Kill(bool complete) {
    if (auto* t = FindTween(id_)) {
        t->killed = true;
        S().anyKilled = true;
        if (complete && !TargetGone(*t)) Finish(*t);
        Compact();
    }
}
bool TweenRef::active() const { return FindTween(id_) != nullptr; }

TweenRef Tweens::Float(Object* target, float from, float to, float duration, std::function<void(float)> setter) {
    return Add(target, duration, nullptr,
               [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

TweenRef Tweens::Vector(Object* target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    return Add(target, duration, nullptr,
               [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

TweenRef Tweens::Colour(Object* target, Color from, Color to, float duration, std::function<void(Color)> setter) {
    return Add(target, duration, nullptr, [from, to, setter = std::move(setter)](float e) {
        setter(Color(from.r + (to.r - from.r) * e, from.g + (to.g - from.g) * e, from.b + (to.b - from.b) * e,
                     from.a + (to.a - from.a) * e));
    });
}

namespace {
// Tweens that read their start value when they begin (after any delay).
template <class V, class Get, class Set, class Mix>
TweenRef FromCurrent(Transform* t, V to, float duration, Get get, Set set, Mix mix) {
    auto from = std::make_shared<V>();
    return Add(
        t, duration, [t, from, get] { *from = get(t); },
        [t, from, to, set, mix](float e) { set(t, mix(*from, to, e)); });
}
Vec3 MixVec(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
Quat MixQuat(const Quat& a, const Quat& b, float e) { return glm::normalize(glm::slerp(a, b, e)); }
}  // namespace

TweenRef Tweens::Move(Transform* t, Vec3 to, float duration) {
    return FromCurrent(
        t, to, duration, [](Transform* x) { return x->position(); },
        [](Transform* x, Vec3 v) { x->SetPosition(v); }, MixVec);
}
TweenRef Tweens::MoveLocal(Transform* t, Vec3 to, float duration) {
    return FromCurrent(
        t, to, duration, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, Vec3 v) { x->SetLocalPosition(v); }, MixVec);
}
TweenRef Tweens::Rotate(Transform* t, Quat to, float duration) {
    return FromCurrent(
        t, to, duration, [](Transform* x) { return x->rotation(); },
        [](Transform* x, Quat q) { x->SetRotation(q); }, MixQuat);
}
TweenRef Tweens::RotateLocal(Transform* t, Quat to, float duration) {
    return FromCurrent(
        t, to, duration, [](Transform* x) { return x->localRotation(); },
        [](Transform* x, Quat q) { x->SetLocalRotation(q); }, MixQuat);
}
TweenRef Tweens::Scale(Transform* t, Vec3 to, float duration) {
    return FromCurrent(
        t, to, duration, [](Transform* x) { return x->localScale(); },
        [](Transform* x, Vec3 v) { x->SetLocalScale(v); }, MixVec);
}

namespace {
TweenRef JumpImpl(Transform* t, Vec3 to, float height, int numJumps, float duration, bool local) {
    auto from = std::make_shared<Vec3>();
    numJumps = std::max(1, numJumps);
    return Add(
        t, duration, [t, from, local] { *from = local ? t->localPosition() : t->position(); },
        [t, from, to, height, numJumps, local](float e) {
            Vec3 p = *from + (to - *from) * e;
            p.y += height * std::fabs(std::sin(math::kPi * e * static_cast<float>(numJumps)));
            if (e >= 1.0f) p = to;
            if (local)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
        });
}
}  // namespace

TweenRef Tweens::JumpLocal(Transform* t, Vec3 to, float height, int numJumps, float duration) {
    return JumpImpl(t, to, height, numJumps, duration, true);
}
TweenRef Tweens::Jump(Transform* t, Vec3 to, float height, int numJumps, float duration) {
    return JumpImpl(t, to, height, numJumps, duration, false);
}

TweenRef Tweens::Delay(Object* target, float duration) { return Add(target, duration, nullptr, nullptr); }

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (size_t i = 0; i < S().list.size(); ++i) {
        TweenData* t = S().list[i].get();
        if (t->killed || t->targetRaw != target) continue;
        t->killed = true;
        S().anyKilled = true;
        ++n;
        if (complete && !TargetGone(*t)) Finish(*t);
    }
    Compact();
    return n;
}

int Tweens::KillAll(bool complete) {
    int n = 0;
    for (size_t i = 0; i < S().list.size(); ++i) {
        TweenData* t = S().list[i].get();
        if (t->killed) continue;
        t->killed = true;
        S().anyKilled = true;
        ++n;
        if (complete && !TargetGone(*t)) Finish(*t);
    }
    Compact();
    return n;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (auto& t : S().list) n += t->killed ? 0 : 1;
    return n;
}

bool Tweens::IsTweening(const Object* target) {
    for (auto& t : S().list)
        if (!t->killed && t->targetRaw == target) return true;
    return false;
}

void Tweens::Advance(float scaledDt, float realDt) {
    auto& list = S().list;
    const size_t n = list.size();
    ++S().depth;
    for (size_t i = 0; i < n; ++i) {
        TweenData* t = list[i].get();
        if (t->killed) continue;
        if (TargetGone(*t)) {
            t->killed = true;
            S().anyKilled = true;
            Log::Warning("Tween " + std::to_string(t->id) + " stopped: its target is gone.");
            continue;
        }
        float dt = t->unscaled ? realDt : scaledDt;
        if (t->delayElapsed < t->delay) {
            t->delayElapsed += dt;
            if (t->delayElapsed < t->delay) continue;
            dt = t->delayElapsed - t->delay;
        }
        if (!t->begun) {
            t->begun = true;
            if (t->begin) t->begin();
        }
        t->elapsed += dt;
        const float p = t->duration <= 0 ? 1.0f : std::min(1.0f, t->elapsed / t->duration);
        if (t->apply) t->apply(ApplyEase(t->ease, p));
        if (t->killed) continue;
        if (t->onUpdate) t->onUpdate();
        if (p >= 1.0f && !t->killed) {
            t->killed = true;
            S().anyKilled = true;
            if (t->onComplete) {
                auto f = std::move(t->onComplete);
                f();
            }
        }
    }
    --S().depth;
    Compact();
}

}  // namespace engine
