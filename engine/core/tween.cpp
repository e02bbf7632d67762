/*
 * Runs timed animations: a tween is added, tuned through its TweenRef, then driven by Advance
 * until it completes or is killed. The data lies in parallel containers held by the current
 * Runtime, where one slot number indexes them all. A TweenRef holds only an id and looks the slot
 * up afresh on each call, since Compact renumbers slots. User callbacks may add or kill tweens at
 * nearly any point, so a depth count holds compaction back while slots are being walked, and a
 * kill only sets a flag until then.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Inline here: every tween of every frame goes through it.
inline float Eased(Ease e, float t) {
    // Only the input is clamped. OutBack still returns more than 1 on its way: at t = 0.5 it gives
    // 1 - 2.70158 * 0.125 + 1.70158 * 0.25, about 1.088, before it settles at 1.
    t = std::clamp(t, 0.0f, 1.0f);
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
}  // namespace

float ApplyEase(Ease e, float t) { return Eased(e, t); }

namespace {

enum TweenFlag : uint8_t {
    kBegun = 1,
    kKilled = 2,
    kGone = 4,       // its target was destroyed: it stops at the next advance
    kUnscaled = 8,
    kHasUpdate = 16,
    kDirect = 32,    // a float tween: its setter takes from + (to - from) * eased
};

// Marks both the end of a target's chain and a failed lookup.
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// What an advance reads of every tween, in 32 bytes; the calls live beside it.
struct TweenHot {
    float elapsed = 0;  // after the delay
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    float from = 0, to = 0;
    uint8_t ease = static_cast<uint8_t>(Ease::OutQuad);
    uint8_t flags = 0;
    uint32_t nextOfTarget = kNoSlot;
    Ease easing() const { return static_cast<Ease>(ease); }
};
// Six floats take 24 bytes, ease and flags 2, padding 2 and the link 4. This is why the ease is
// stored as a byte.
static_assert(sizeof(TweenHot) == 32);

// begin runs once, before the first apply, and onComplete at most once. onUpdate follows each
// apply made by Advance, but not the final one made by a completing kill.
struct TweenHooks {
    std::function<void()> begin, onUpdate, onComplete;
};

// Tweens in creation order, in slots side by side. The calls sit in deques, which keep each one in place
// while it runs even if it adds tweens; slots close up only between advances, once enough are dead.
struct TweenState {
    // The five containers grow and shrink together, so an index means the same tween in each.
    std::vector<TweenHot> hot;
    std::deque<std::function<void(float)>> apply;
    std::deque<TweenHooks> hooks;
    std::vector<TweenId> ids;  // ascending: a reference finds its tween by bisection
    std::vector<const Object*> targets;
    // A chain through nextOfTarget in ascending slot order. Keeping the last slot makes appending
    // a constant-time step.
    struct TargetList {
        uint32_t first, last;
    };
    BlockHashMap<const Object*, TargetList> byTarget;
    // Starts at 1 so that the 0 of a default TweenRef matches no tween.
    TweenId nextId = 1;
    // How many advances and kills are under way, nested ones included. Slots may be renumbered
    // only at 0.
    int depth = 0;
    // Killed slots not yet closed up.
    size_t dead = 0;
};

TweenState& S() { return Runtime::Current().State<TweenState>(); }

// Bisection works because Add appends rising ids and Compact keeps their order. A killed tween
// counts as not found even while its slot remains, which turns later calls through its TweenRef
// into no-ops.
uint32_t FindTween(TweenId id) {
    const TweenState& st = S();
    auto it = std::lower_bound(st.ids.begin(), st.ids.end(), id);
    if (it == st.ids.end() || *it != id) return kNoSlot;
    const auto slot = static_cast<uint32_t>(it - st.ids.begin());
    return (st.hot[slot].flags & kKilled) ? kNoSlot : slot;
}

// Appends the slot to its target's chain. Slots must be linked in ascending order with
// nextOfTarget already kNoSlot. A tween without a target joins no chain, so only its own TweenRef
// or KillAll can kill it.
void Link(TweenState& st, uint32_t slot) {
    const Object* target = st.targets[slot];
    if (!target) return;
    auto [it, fresh] = st.byTarget.try_emplace(target, TweenState::TargetList{slot, slot});
    if (!fresh) {
        st.hot[it->second.last].nextOfTarget = slot;
        it->second.last = slot;
    }
}

TweenRef Add(Object* target, float duration, std::function<void()> begin, std::function<void(float)> apply,
             bool direct = false, float from = 0, float to = 0) {
    TweenState& st = S();
    TweenHot h;
    // A negative duration becomes 0, and the tween then finishes on the first advance past its
    // delay.
    h.duration = std::max(0.0f, duration);
    h.from = from;
    h.to = to;
    if (direct) h.flags |= kDirect;
    const auto slot = static_cast<uint32_t>(st.hot.size());
    st.hot.push_back(h);
    st.apply.push_back(std::move(apply));
    st.hooks.push_back(TweenHooks{std::move(begin), nullptr, nullptr});
    const TweenId id = st.nextId++;
    st.ids.push_back(id);
    st.targets.push_back(target);
    Link(st, slot);
    return TweenRef(id);
}

// The caller must have checked that the slot is not killed yet, or dead would count it twice.
void MarkKilled(TweenState& st, uint32_t slot) {
    st.hot[slot].flags |= kKilled;
    ++st.dead;
}

// Calls may add tweens (the vectors may move): slots are used by index, never held across a call.
void Finish(uint32_t slot) {
    TweenState& st = S();
    // A tween completed before it ever advanced has not read its start value yet, and apply may
    // depend on it.
    if (!(st.hot[slot].flags & kBegun)) {
        st.hot[slot].flags |= kBegun;
        if (st.hooks[slot].begin) st.hooks[slot].begin();
    }
    // Taken only after begin has run, since a tween added there may reallocate the vector.
    const TweenHot& t = st.hot[slot];
    const float e = Eased(t.easing(), 1.0f);
    if (st.apply[slot]) st.apply[slot]((t.flags & kDirect) ? t.from + (t.to - t.from) * e : e);
    if (st.hooks[slot].onComplete) {
        // Moved out before the call, so the hook is already empty while the callback runs.
        auto f = std::move(st.hooks[slot].onComplete);
        st.hooks[slot].onComplete = nullptr;
        f();
    }
}

// Closes up the dead slots once they are a quarter of all, between advances and kills.
void Compact() {
    TweenState& st = S();
    // At 100 slots this waits for 64 dead, at 400 for 100, so the cost of moving everything is
    // spread over many kills.
    if (st.depth != 0 || st.dead < std::max<size_t>(64, st.hot.size() / 4)) return;
    size_t w = 0;
    // Live slots slide down without changing order, which keeps the ids sorted for FindTween.
    for (size_t r = 0; r < st.hot.size(); ++r) {
        if (st.hot[r].flags & kKilled) continue;
        if (w != r) {
            st.hot[w] = st.hot[r];
            st.apply[w] = std::move(st.apply[r]);
            st.hooks[w] = std::move(st.hooks[r]);
            st.ids[w] = st.ids[r];
            st.targets[w] = st.targets[r];
        }
        ++w;
    }
    st.hot.resize(w);
    st.apply.resize(w);
    st.hooks.resize(w);
    st.ids.resize(w);
    st.targets.resize(w);
    st.dead = 0;
    // The chains hold old slot numbers, so they are rebuilt from nothing. Targets left without
    // live tweens drop out of the map here.
    st.byTarget.clear();
    for (uint32_t slot = 0; slot < w; ++slot) {
        st.hot[slot].nextOfTarget = kNoSlot;
        Link(st, slot);
    }
}

// Kills a live tween, first finishing it when asked and its target is still there; false if dead already.
bool KillSlot(TweenState& st, uint32_t slot, bool complete) {
    const uint8_t f = st.hot[slot].flags;
    if (f & kKilled) return false;
    // Marked before Finish, so a callback that kills the same tween again finds it dead and cannot
    // complete it twice. Callers raise depth first, because those callbacks could otherwise
    // trigger a Compact that moves this slot.
    MarkKilled(st, slot);
    if (complete && !(f & kGone)) Finish(slot);
    return true;
}

// Kills every live tween of the target (in creation order, those added meanwhile too).
int KillTarget(const Object* target, bool complete) {
    TweenState& st = S();
    auto it = st.byTarget.find(target);
    if (it == st.byTarget.end()) return 0;
    int n = 0;
    ++st.depth;
    // The link is read after KillSlot returns, which is how tweens appended by a completion are
    // reached.
    for (uint32_t slot = it->second.first; slot != kNoSlot; slot = st.hot[slot].nextOfTarget)
        n += KillSlot(st, slot, complete) ? 1 : 0;
    --st.depth;
    return n;
}

}  // namespace

TweenRef& TweenRef::SetDelay(float s) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) S().hot[slot].delay = std::max(0.0f, s);
    return *this;
}
TweenRef& TweenRef::SetEase(Ease e) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) S().hot[slot].ease = static_cast<uint8_t>(e);
    return *this;
}
TweenRef& TweenRef::OnUpdate(std::function<void()> f) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) {
        TweenState& st = S();
        // The flag lets Advance skip the hooks when there is no update call, and it must match the
        // function stored below: calling an empty std::function throws.
        if (f) st.hot[slot].flags |= kHasUpdate;
        else st.hot[slot].flags &= static_cast<uint8_t>(~kHasUpdate);
        st.hooks[slot].onUpdate = std::move(f);
    }
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> f) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) S().hooks[slot].onComplete = std::move(f);
    return *this;
}
TweenRef& TweenRef::SetUnscaled(bool on) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) {
        TweenHot& t = S().hot[slot];
        if (on) t.flags |= kUnscaled;
        else t.flags &= static_cast<uint8_t>(~kUnscaled);
    }
    return *this;
}
void TweenRef::Kill(bool complete) {
    if (const uint32_t slot = FindTween(id_); slot != kNoSlot) {
        TweenState& st = S();
        ++st.depth;
        KillSlot(st, slot, complete);
        --st.depth;
        // Does nothing when this kill came from inside an advance or another kill, since depth is
        // still above 0. The outermost one compacts instead.
        Compact();
    }
}
bool TweenRef::active() const { return FindTween(id_) != kNoSlot; }

TweenRef Tweens::Float(Object* target, float from, float to, float duration, std::function<void(float)> setter) {
    // The ends are stored in the slot, so the setter needs no wrapping closure. With from 2, to 10
    // and an eased 0.5 it receives 6.
    return Add(target, duration, nullptr, std::move(setter), true, from, to);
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
    // Shared because begin writes the start value and apply reads it, and they are separate
    // closures. Captured by value, each would have its own copy.
    auto from = std::make_shared<V>();
    return Add(
        t, duration, [t, from, get] { *from = get(t); },
        [t, from, to, set, mix](float e) { set(t, mix(*from, to, e)); });
}
Vec3 MixVec(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
// Normalized so that rounding in the slerp cannot leave a rotation that is not of unit length.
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
    // With 0 hops the sine term would vanish and the path would be flat.
    numJumps = std::max(1, numJumps);
    return Add(
        t, duration, [t, from, local] { *from = local ? t->localPosition() : t->position(); },
        [t, from, to, height, numJumps, local](float e) {
            Vec3 p = *from + (to - *from) * e;
            // The absolute sine makes one arch per hop. With 2 hops the height peaks at e = 0.25
            // and 0.75 and touches the straight path at 0.5.
            p.y += height * std::fabs(std::sin(math::kPi * e * static_cast<float>(numJumps)));
            // Lands exactly on the target, as the sine of a float multiple of pi is not quite
            // zero.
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

// With no apply function, only the hooks set through the TweenRef ever run.
TweenRef Tweens::Delay(Object* target, float duration) { return Add(target, duration, nullptr, nullptr); }

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const int n = KillTarget(target, complete);
    Compact();
    return n;
}

// Only flags the tweens and runs no callbacks. The flag also keeps a completing kill from calling
// Finish, whose setter could touch the destroyed target.
void Tweens::TargetGone(const Object* target) {
    TweenState& st = S();
    auto it = st.byTarget.find(target);
    if (it == st.byTarget.end()) return;
    for (uint32_t slot = it->second.first; slot != kNoSlot; slot = st.hot[slot].nextOfTarget)
        st.hot[slot].flags |= kGone;
}

int Tweens::KillAll(bool complete) {
    TweenState& st = S();
    int n = 0;
    ++st.depth;
    // Tweens a completion adds are killed too.
    for (uint32_t slot = 0; slot < st.hot.size(); ++slot) n += KillSlot(st, slot, complete) ? 1 : 0;
    --st.depth;
    Compact();
    return n;
}

int Tweens::ActiveCount() {
    const TweenState& st = S();
    // A tween whose target is gone still counts until an advance or a kill marks it dead.
    return static_cast<int>(st.hot.size() - st.dead);
}

bool Tweens::IsTweening(const Object* target) {
    const TweenState& st = S();
    auto it = st.byTarget.find(target);
    if (it == st.byTarget.end()) return false;
    // The chain can still hold killed slots until the next compaction, so each flag is tested.
    for (uint32_t slot = it->second.first; slot != kNoSlot; slot = st.hot[slot].nextOfTarget)
        if (!(st.hot[slot].flags & kKilled)) return true;
    return false;
}

void Tweens::Advance(float scaledDt, float realDt) {
    TweenState& st = S();
    // Slots below n stay valid throughout, because the raised depth prevents compaction.
    const size_t n = st.hot.size();
    ++st.depth;
    // Tweens added by these calls advance from the next frame; a call may move the slots, so each is
    // read again by index after one.
    for (size_t i = 0; i < n; ++i) {
        TweenHot* t = &st.hot[i];
        if (t->flags & (kKilled | kGone)) {
            if (!(t->flags & kKilled)) {
                MarkKilled(st, static_cast<uint32_t>(i));
                Log::Warning("Tween " + std::to_string(st.ids[i]) + " stopped: its target is gone.");
            }
            continue;
        }
        float dt = (t->flags & kUnscaled) ? realDt : scaledDt;
        if (t->delayElapsed < t->delay) {
            t->delayElapsed += dt;
            if (t->delayElapsed < t->delay) continue;
            // Time left over from the delay goes into the tween. With a delay of 1.0, 0.9 already
            // waited and a step of 0.25, it starts with 0.15 elapsed.
            dt = t->delayElapsed - t->delay;
        }
        if (!(t->flags & kBegun)) {
            t->flags |= kBegun;
            if (st.hooks[i].begin) {
                st.hooks[i].begin();
                t = &st.hot[i];
            }
        }
        t->elapsed += dt;
        // A zero duration goes straight to the end and avoids a division by zero.
        const float p = t->duration <= 0 ? 1.0f : std::min(1.0f, t->elapsed / t->duration);
        const float e = Eased(t->easing(), p);
        if (const auto& apply = st.apply[i]) {
            apply((t->flags & kDirect) ? t->from + (t->to - t->from) * e : e);
            t = &st.hot[i];
        }
        // The setter may have killed this tween. If that kill asked for completion, Finish has
        // already run onComplete, so nothing more is due.
        if (t->flags & kKilled) continue;
        if (t->flags & kHasUpdate) {
            st.hooks[i].onUpdate();
            t = &st.hot[i];
        }
        if (p >= 1.0f && !(t->flags & kKilled)) {
            // Marked dead before the callback, which therefore sees the tween as inactive and may
            // start a new one on the same target. A kill of that target from inside it skips this
            // slot.
            MarkKilled(st, static_cast<uint32_t>(i));
            if (st.hooks[i].onComplete) {
                auto f = std::move(st.hooks[i].onComplete);
                st.hooks[i].onComplete = nullptr;
                f();
            }
        }
    }
    --st.depth;
    Compact();
}

}  // namespace engine
