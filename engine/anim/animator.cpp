/*
 * Turns an animator graph into poses, root motion and clip events. SetGraph flattens the graph
 * into runtime layers whose names are resolved to indices, and Evaluate then runs on those
 * indices. In one Evaluate, each layer that has a state picks a transition, computes blend
 * weights, advances its clock and samples a pose; the layers are merged onto the skeleton, and
 * listeners on the same object are called last. Blend weights are shared scratch: ComputeWeights
 * must run before the code that reads a state's length, velocity or pose. Handlers may call back
 * into the animator, so dispatch comes after all layer work.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// The cast to an unsigned byte keeps the result the same whether char is signed or not, and the
// 32-bit unsigned multiply wraps by definition. Collisions are possible, so Find compares the name
// as well.
uint32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

constexpr int kMaxLoopsPerUpdate = 8;  // bounds event dispatch after a huge dt

}  // namespace

// ---- graph binding ----

void Animator::SetGraph(std::shared_ptr<const AnimatorGraph> graph) {
    // Everything derived from the old graph is dropped first, because states hold raw pointers
    // into the graph and stay valid only while graph_ owns it. A null graph leaves no layers,
    // which makes Evaluate return at once. Parameter ids are positions in params_, so ids fetched
    // under an earlier graph must be looked up again.
    graph_ = std::move(graph);
    params_.clear();
    layers_.clear();
    if (!graph_) return;
    for (const auto& d : graph_->parameters) {
        Param p{d.name, Hash(d.name), d.type};
        p.f = d.defaultFloat;
        p.i = d.defaultInt;
        // A trigger starts unset even if its definition carries a true default.
        p.b = d.type == AnimatorParameterType::Bool && d.defaultBool;
        params_.push_back(std::move(p));
    }
    layers_.resize(graph_->layers.size());
    for (size_t li = 0; li < graph_->layers.size(); ++li) {
        const AnimatorLayer& src = graph_->layers[li];
        Layer& l = layers_[li];
        // The base layer ignores its authored weight and runs at full weight, since the other
        // layers are laid over it.
        l.weight = li == 0 ? 1.0f : std::clamp(src.defaultWeight, 0.0f, 1.0f);
        l.mask = src.mask;
        for (const auto& sd : src.states) {
            State s;
            s.def = &sd;
            // A parameter that is missing or not a Float leaves -1 here. ComputeWeights then reads
            // the axis as 0, while an unresolved speed parameter counts as a factor of 1.
            if (sd.kind != MotionKind::Clip) s.paramX = Resolve(sd.blendParameter, AnimatorParameterType::Float, true);
            if (sd.kind == MotionKind::Blend2D)
                s.paramY = Resolve(sd.blendParameterY, AnimatorParameterType::Float, true);
            if (!sd.speedParameter.empty())
                s.speedParam = Resolve(sd.speedParameter, AnimatorParameterType::Float, true);
            // One slot per child, in child order; the loops over weights index the children with
            // the same i.
            s.weights.assign(sd.children.size(), 0.0f);
            l.states.push_back(std::move(s));
        }
        // Transitions come after the states because FindState searches the runtime states built
        // above.
        for (const auto& td : src.transitions) {
            Transition t;
            t.from = td.from.empty() ? -1 : FindState(l, td.from);
            t.to = FindState(l, td.to);
            // A from of -1 means any state, but a failed lookup gives -1 too. An empty name with
            // from -1 is therefore valid, while a misspelt name with from -1 is rejected here
            // instead of turning into an any-state transition.
            t.valid = t.to >= 0 && (td.from.empty() || t.from >= 0);
            if (!t.valid) WarnOnce("transition to a missing state", td.from + "->" + td.to);
            for (const auto& cd : td.conditions) {
                Condition c;
                c.param = Find(cd.parameter);
                // The condition is still stored with index -1. That is harmless because
                // ConditionsMet tests valid before it indexes params_.
                if (c.param < 0) {
                    WarnOnce("unknown parameter", cd.parameter);
                    t.valid = false;  // a condition that cannot hold
                }
                c.mode = cd.mode;
                c.threshold = cd.threshold;
                t.conditions.push_back(c);
            }
            t.duration = std::max(0.0f, td.duration);
            t.hasExitTime = td.hasExitTime;
            t.exitTime = td.exitTime;
            t.toSelf = td.canTransitionToSelf;
            l.transitions.push_back(std::move(t));
        }
        l.current = src.defaultState.empty() ? (l.states.empty() ? -1 : 0) : FindState(l, src.defaultState);
        // An unknown default state falls back to the first one, so current is -1 only in a layer
        // without states.
        if (l.current < 0 && !l.states.empty()) l.current = 0;
    }
    // AdvanceState stops adding events when this capacity is full, so the list does not grow
    // during an update and events beyond it are dropped for that update.
    pending_.reserve(16);
}

bool Animator::BindSkeleton(Transform* root) {
    // Set even if the bind fails: an explicit choice of root keeps Awake and Start from binding to
    // the animator's own transform instead.
    skeletonTried_ = true;
    return skeleton_.Bind(root ? root : transform());
}

void Animator::Awake() {
    // skeletonTried_ is left unset here, so Start can make a second attempt if this one finds no
    // skeleton.
    if (!skeletonTried_) skeleton_.Bind(transform());
}

void Animator::Start() {
    if (!skeletonTried_ && !skeleton_.bound()) skeleton_.Bind(transform());
}

// ---- parameters ----

int Animator::Find(std::string_view name) const {
    const uint32_t h = Hash(name);
    // The hash comparison rejects nearly all mismatches cheaply; the string comparison settles
    // collisions. With duplicate names the first parameter wins.
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].hash == h && params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives -1 both for an unknown name and for a type mismatch. The index-based setters ignore -1, so
// the name-based forms can pass the result straight on.
int Animator::Resolve(std::string_view name, AnimatorParameterType type, bool warn) const {
    const int i = Find(name);
    if (i >= 0 && params_[i].type == type) return i;
    if (warn) WarnOnce(i < 0 ? "unknown parameter" : "parameter of another type than", name);
    return -1;
}

void Animator::WarnOnce(std::string_view what, std::string_view name) const {
    // Keyed by name alone, so a second, different problem with the same name stays silent. The
    // list also outlives SetGraph.
    for (const auto& w : warned_)
        if (w == name) return;
    warned_.emplace_back(name);
    std::string line = "Animator";
    if (gameObject()) line += " on " + gameObject()->name();
    line += ": ";
    line += what;
    line += " '";
    line += name;
    line += "'";
    Log::Warning(line);
}

void Animator::SetFloat(std::string_view name, float value) {
    SetFloat(Resolve(name, AnimatorParameterType::Float, true), value);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SetFloat(Resolve(name, AnimatorParameterType::Float, true), value, dampTime, deltaTime);
}
void Animator::SetBool(std::string_view name, bool value) {
    SetBool(Resolve(name, AnimatorParameterType::Bool, true), value);
}
void Animator::SetInteger(std::string_view name, int value) {
    SetInteger(Resolve(name, AnimatorParameterType::Int, true), value);
}
void Animator::SetTrigger(std::string_view name) {
    const int i = Resolve(name, AnimatorParameterType::Trigger, true);
    // Stays set until a transition that tests it fires in Evaluate or ResetTrigger clears it, so a
    // trigger set between updates is not lost.
    if (i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    const int i = Resolve(name, AnimatorParameterType::Trigger, true);
    if (i >= 0) params_[i].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Resolve(name, AnimatorParameterType::Float, true);
    return i >= 0 ? params_[i].f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Find(name);
    if (i >= 0 && (params_[i].type == AnimatorParameterType::Bool || params_[i].type == AnimatorParameterType::Trigger))
        return params_[i].b;
    WarnOnce("unknown parameter", name);
    return false;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Resolve(name, AnimatorParameterType::Int, true);
    return i >= 0 ? params_[i].i : 0;
}

void Animator::SetFloat(int id, float value) {
    if (id < 0 || id >= static_cast<int>(params_.size()) || params_[id].type != AnimatorParameterType::Float) return;
    // An infinite or NaN value would spread through the blend weights into the pose and root
    // motion, so the old value is kept.
    if (!std::isfinite(value)) return;
    params_[id].f = value;
    // Clears the damping speed so that a later damped call starts from rest rather than with
    // momentum from before the jump.
    params_[id].velocity = 0;
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (id < 0 || id >= static_cast<int>(params_.size()) || params_[id].type != AnimatorParameterType::Float) return;
    if (!std::isfinite(value) || !std::isfinite(deltaTime)) return;
    Param& p = params_[id];
    // No smoothing time means snap to the value. With a positive smoothing time but no elapsed
    // time nothing may move, so value and damping speed are both left alone.
    if (dampTime <= 0 || deltaTime <= 0) {
        if (dampTime <= 0) {
            p.f = value;
            p.velocity = 0;
        }
        return;
    }
    p.f = math::SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
}
void Animator::SetBool(int id, bool value) {
    if (id >= 0 && id < static_cast<int>(params_.size()) && params_[id].type == AnimatorParameterType::Bool)
        params_[id].b = value;
}
void Animator::SetInteger(int id, int value) {
    if (id >= 0 && id < static_cast<int>(params_.size()) && params_[id].type == AnimatorParameterType::Int)
        params_[id].i = value;
}

// ---- layers and states ----

int Animator::GetLayerIndex(std::string_view name) const {
    if (!graph_) return -1;
    for (size_t i = 0; i < graph_->layers.size(); ++i)
        if (graph_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    // Index 0 is refused along with negative ones, which is what holds the base layer at weight 1.
    if (layer <= 0 || layer >= layerCount() || !std::isfinite(weight)) return;
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

int Animator::FindState(const Layer& l, std::string_view name) const {
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].def->name == name) return static_cast<int>(i);
    return -1;
}

// A negative layer searches the layers in order and stops at the first that has the state. A fade
// under way is cancelled, and normalizedTime counts cycles, so 1.5 starts a looping clip halfway
// through its second cycle.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    for (int li = 0; li < layerCount(); ++li) {
        if (layer >= 0 && li != layer) continue;
        Layer& l = layers_[li];
        const int s = FindState(l, state);
        if (s < 0) continue;
        l.current = s;
        l.time = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
        l.next = -1;
        return;
    }
    WarnOnce("unknown state", state);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    for (int li = 0; li < layerCount(); ++li) {
        if (layer >= 0 && li != layer) continue;
        Layer& l = layers_[li];
        const int s = FindState(l, state);
        if (s < 0) continue;
        // Calling this during a fade replaces the target and restarts the fade from the current
        // state, since Evaluate has not yet made the old target current.
        StartTransition(l, s, std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f);
        return;
    }
    WarnOnce("unknown state", state);
}

// During a fade this describes the state being left; the target shows up once the fade completes.
// For a blend, the length rests on the weights of the last ComputeWeights.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount() || layers_[layer].current < 0) return info;
    const Layer& l = layers_[layer];
    const State& s = l.states[l.current];
    info.name = s.def->name;
    info.normalizedTime = l.time;
    info.length = StateLength(s);
    return info;
}
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}
bool Animator::IsInState(int layer, std::string_view state) const {
    // A layer without a state reports an empty name, which an empty query would otherwise match.
    return GetCurrentStateInfo(layer).name == state && !state.empty();
}

void Animator::StartTransition(Layer& l, int to, float duration) {
    // With no duration or nothing to fade from, the switch is immediate. This also guarantees
    // fadeDuration is above zero whenever next is set, and Evaluate divides by it.
    if (duration <= 0 || l.current < 0) {
        l.current = to;
        l.time = 0;
        l.next = -1;
        return;
    }
    l.next = to;
    l.nextTime = 0;
    l.fadeElapsed = 0;
    l.fadeDuration = duration;
}

bool Animator::ConditionsMet(const Layer& l, const Transition& t) const {
    if (!t.valid) return false;
    if (t.from >= 0 && t.from != l.current) return false;
    // Without this, an any-state transition whose condition stays true would restart its own
    // target on every update.
    if (t.from < 0 && t.to == l.current && !t.toSelf) return false;
    // l.time counts cycles and is not wrapped, so an exit time of 0.9 opens at 90% of the first
    // cycle and stays open afterwards, and 2.5 waits for two and a half cycles.
    if (t.hasExitTime && l.time < t.exitTime) return false;
    if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every update
    for (const Condition& c : t.conditions) {
        const Param& p = params_[c.param];
        const float v = p.type == AnimatorParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = p.b; break;
            case ConditionMode::IfNot: ok = !p.b; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            // Integers are compared as integers, with the threshold truncated towards zero: 2.9
            // matches a parameter of 2. Greater and Less compare an integer as a float against the
            // untruncated threshold.
            case ConditionMode::Equals: ok = p.type == AnimatorParameterType::Int ? p.i == static_cast<int>(c.threshold) : v == c.threshold; break;
            case ConditionMode::NotEqual: ok = p.type == AnimatorParameterType::Int ? p.i != static_cast<int>(c.threshold) : v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// ---- evaluation ----

void Animator::ComputeWeights(State& s) {
    // Writes weights that sum to 1 when there are children. With none they stay empty, and the
    // state has the minimum length and the default pose.
    auto& w = s.weights;
    const auto& ch = s.def->children;
    const size_t n = ch.size();
    std::fill(w.begin(), w.end(), 0.0f);
    if (n == 0) return;
    if (n == 1) {
        w[0] = 1;
        return;
    }
    const float x = s.paramX >= 0 ? params_[s.paramX].f : 0.0f;
    if (s.def->kind == MotionKind::Blend1D) {
        // Children are taken in threshold order whatever order they were listed in.
        size_t lo = 0, hi = 0;
        for (size_t i = 0; i < n; ++i) {
            if (ch[i].threshold < ch[lo].threshold) lo = i;
            if (ch[i].threshold > ch[hi].threshold) hi = i;
        }
        // Outside the authored range the end child takes all the weight; there is no
        // extrapolation.
        if (x <= ch[lo].threshold) { w[lo] = 1; return; }
        if (x >= ch[hi].threshold) { w[hi] = 1; return; }
        // Narrows to the nearest thresholds on either side of x. With thresholds 0, 2 and 6 and x
        // = 3, below is 2 and above is 6, so t = (3 - 2) / 4 = 0.25 and the weights are 0, 0.75
        // and 0.25.
        size_t below = lo, above = hi;
        for (size_t i = 0; i < n; ++i) {
            if (ch[i].threshold <= x && ch[i].threshold >= ch[below].threshold) below = i;
            if (ch[i].threshold >= x && ch[i].threshold <= ch[above].threshold) above = i;
        }
        const float span = ch[above].threshold - ch[below].threshold;
        // On an exact hit both searches end on the same child, and the division below would be by
        // zero.
        if (span <= 0) { w[below] = 1; return; }
        const float t = (x - ch[below].threshold) / span;
        w[below] = 1 - t;
        w[above] += t;
        return;
    }
    // 2D: inverse square distance, exact on a child's position.
    const Vec2 p(x, s.paramY >= 0 ? params_[s.paramY].f : 0.0f);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 d = ch[i].position - p;
        const float d2 = glm::dot(d, d);
        // The reciprocal below blows up as the distance nears zero, so a child this close takes
        // all the weight and those already filled in are cleared.
        if (d2 < 1e-8f) {
            std::fill(w.begin(), w.end(), 0.0f);
            w[i] = 1;
            return;
        }
        w[i] = 1.0f / d2;
        sum += w[i];
    }
    // Two children at distances 1 and 2 get 1 and 0.25 before this step, then 0.8 and 0.2.
    for (auto& v : w) v /= sum;
}

float Animator::StateLength(const State& s) const {
    // AdvanceState divides by this length, hence the small floor. A clip state without a clip runs
    // at one cycle per second, so exit times still pass.
    if (s.def->kind == MotionKind::Clip) return s.def->clip ? std::max(s.def->clip->length, 1e-3f) : 1.0f;
    float len = 0;
    // Weights 0.75 and 0.25 on clips of 1.0 s and 0.6 s give 0.9 s per cycle. The children share
    // one normalized clock, so their cycles stay in step while the blend changes.
    for (size_t i = 0; i < s.weights.size(); ++i)
        if (s.def->children[i].clip) len += s.weights[i] * s.def->children[i].clip->length;
    return std::max(len, 1e-3f);
}

// A blend's root speed is the weighted sum of its clips' speeds, so it grows linearly between them.
Vec3 Animator::StateVelocity(const State& s, float& angular) const {
    // The animator's own speed is left out here because Evaluate applies it to the summed
    // velocity; AdvanceState includes it directly.
    const float k = s.def->speed * (s.speedParam >= 0 ? params_[s.speedParam].f : 1.0f);
    angular = 0;
    if (s.def->kind == MotionKind::Clip) {
        if (!s.def->clip) return Vec3(0);
        angular = s.def->clip->rootAngularSpeed * k;
        return s.def->clip->rootVelocity * k;
    }
    Vec3 v(0);
    for (size_t i = 0; i < s.weights.size(); ++i) {
        const auto& c = s.def->children[i].clip;
        if (!c) continue;
        v += c->rootVelocity * s.weights[i];
        angular += c->rootAngularSpeed * s.weights[i];
    }
    angular *= k;
    return v * k;
}

void Animator::SampleState(const State& s, float time, HumanPose& out) const {
    const float phase = time - std::floor(time);
    if (s.def->kind == MotionKind::Clip) {
        out = HumanPose{};
        // A looping clip gets the fraction of the current cycle, a one-shot clip holds its last
        // frame: at time 2.3 the first samples 0.3 and the second 1.0.
        if (s.def->clip && s.def->clip->sample) s.def->clip->sample(s.def->clip->loop ? phase : std::min(time, 1.0f), out);
        return;
    }
    bool first = true;
    HumanPose tmp;
    for (size_t i = 0; i < s.weights.size(); ++i) {
        const auto& c = s.def->children[i].clip;
        if (s.weights[i] <= 0 || !c || !c->sample) continue;
        tmp = HumanPose{};
        c->sample(c->loop ? phase : std::min(time, 1.0f), tmp);
        BlendPose(out, tmp, s.weights[i], first);
        first = false;
    }
    // No child could be sampled, so out still holds the pose of an earlier call and must be reset.
    if (first) out = HumanPose{};
    else NormalizePose(out);
}

void Animator::AdvanceState(const State& s, float& time, float dt, bool fireEvents) {
    const float k = s.def->speed * (s.speedParam >= 0 ? params_[s.speedParam].f : 1.0f) * speed;
    const float before = time;
    time += dt * k / StateLength(s);
    // A paused or backwards-running state passes no events.
    if (!fireEvents || time <= before) return;
    // Events of the clip that weighs most: one footstep per footfall in a blend.
    const AnimationClip* clip = nullptr;
    if (s.def->kind == MotionKind::Clip) {
        clip = s.def->clip.get();
    } else {
        float best = 0;
        for (size_t i = 0; i < s.weights.size(); ++i)
            if (s.weights[i] > best && s.def->children[i].clip) {
                best = s.weights[i];
                clip = s.def->children[i].clip.get();
            }
    }
    if (!clip || clip->events.empty()) return;
    // Events are looked for cycle by cycle. Going from 0.9 to 1.2 with an event at 0.1, cycle 0
    // puts it at 0.1, already passed, and cycle 1 puts it at 1.1, which fires. A one-shot clip has
    // its end cycle fixed at 0, so past time 1 the loop does not run and its events do not repeat.
    const float startCycle = std::floor(before);
    const float endCycle = clip->loop ? std::floor(time) : 0.0f;
    int loops = 0;
    for (float cyc = startCycle; cyc <= endCycle && loops < kMaxLoopsPerUpdate; cyc += 1.0f, ++loops) {
        for (const ClipEvent& e : clip->events) {
            const float at = cyc + e.normalizedTime;
            // An event exactly at the start fires when the state begins.
            if ((at > before || (before == 0 && at == 0)) && at <= time && pending_.size() < pending_.capacity())
                pending_.push_back({&e});
        }
        if (!clip->loop) break;
    }
}

void Animator::Evaluate(float dt) {
    // Written as !(dt >= 0) so that NaN is refused along with negative steps. A dt of 0 goes
    // through and refreshes the pose without advancing time.
    if (!graph_ || layers_.empty() || !(dt >= 0) || !std::isfinite(dt)) return;
    // The pending events are raw pointers into the clips, so this reference keeps them valid until
    // dispatch ends.
    auto keep = graph_;  // a handler may replace the graph while events run
    pending_.clear();
    rootVelocityLocal_ = Vec3(0);
    float angular = 0;
    for (int li = 0; li < layerCount(); ++li) {
        Layer& l = layers_[li];
        if (l.current < 0) continue;
        // A layer at zero weight still advances and changes state, so it is in step when its
        // weight rises, but it fires no events.
        const bool events = li == 0 || l.weight > 0;
        // Transitions, unless one is under way.
        if (l.next < 0) {
            // The first transition whose conditions hold wins, so list order is priority. Its
            // triggers are used up at once, which means layers evaluated later no longer see them.
            for (const Transition& t : l.transitions) {
                if (!ConditionsMet(l, t)) continue;
                for (const Condition& c : t.conditions)
                    if (params_[c.param].type == AnimatorParameterType::Trigger) params_[c.param].b = false;
                StartTransition(l, t.to, t.duration);
                break;
            }
        }
        // Fetched after the transition step, since a transition without duration has already
        // changed l.current.
        State& cur = l.states[l.current];
        ComputeWeights(cur);
        AdvanceState(cur, l.time, dt, events);
        float fade = 0;
        if (l.next >= 0) {
            State& nxt = l.states[l.next];
            ComputeWeights(nxt);
            AdvanceState(nxt, l.nextTime, dt, events);
            l.fadeElapsed += dt;
            // The elapsed time includes this step: 0.05 s into a 0.2 s fade gives 0.25, and the
            // cap at 1 marks the fade as finished.
            fade = std::min(1.0f, l.fadeElapsed / l.fadeDuration);
        }
        // Root motion comes from the base layer alone, mixed by the same fade as its pose so that
        // movement and animation change over together.
        if (li == 0) {
            float a0 = 0, a1 = 0;
            Vec3 v = StateVelocity(cur, a0) * (1 - fade);
            angular = a0 * (1 - fade);
            if (l.next >= 0) {
                v += StateVelocity(l.states[l.next], a1) * fade;
                angular += a1 * fade;
            }
            rootVelocityLocal_ = v * speed;
            angular *= speed;
        }
        if (skeleton_.bound() && (li == 0 || l.weight > 0)) {  // a silent layer poses nothing
            SampleState(cur, l.time, l.pose);
            if (l.next >= 0) {
                SampleState(l.states[l.next], l.nextTime, l.scratch);
                LerpPose(l.pose, l.scratch, fade);
            }
        }
        // Done after sampling, because the code above still needs both states. The target keeps
        // its running time, so the motion continues without a jump.
        if (l.next >= 0 && fade >= 1) {
            l.current = l.next;
            l.time = l.nextTime;
            l.next = -1;
        }
    }
    if (skeleton_.bound()) {
        // Higher layers are laid over the base in index order, each limited to its mask, so a
        // later layer covers earlier ones on the bones they share.
        final_ = layers_[0].pose;
        for (int li = 1; li < layerCount(); ++li)
            if (layers_[li].weight > 0 && layers_[li].current >= 0)
                LerpPose(final_, layers_[li].pose, layers_[li].weight, layers_[li].mask);
        skeleton_.Apply(final_);
        ++poseVersion_;
    }
    // Root motion in world space.
    Transform* t = transform();
    const Quat rot = t ? t->rotation() : Quat(1, 0, 0, 0);
    // The root velocity is in the character's frame, so it is turned by the rotation held before
    // this step's turn is applied. At 2 m/s and dt 0.02 the step is 0.04 m.
    deltaPosition_ = rot * (rootVelocityLocal_ * dt);
    deltaRotation_ = math::AngleAxis(angular * dt, Vec3(0, 1, 0));
    velocity_ = rot * rootVelocityLocal_;
    // All root motion results are stored by now, so listeners can read them, and clip event
    // handlers run with the object already moved.
    DispatchRootMotion();
    DispatchEvents();
}

void Animator::DispatchRootMotion() {
    GameObject* go = gameObject();
    if (!go) return;
    const auto& comps = go->components();
    // Indexed, with the size read again on each pass, because a callback may change the component
    // list.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->enabled() || c->destroyRequested()) continue;
        if (AnimatorListener* l = ListenerAt(comps, i)) l->OnAnimatorMove();
    }
    if (applyRootMotion && transform()) {
        Transform* t = transform();
        // The turn is multiplied on the left, which applies it about the world's vertical axis
        // rather than the object's own.
        t->SetPositionAndRotation(t->position() + deltaPosition_, deltaRotation_ * t->rotation());
    }
}

AnimatorListener* Animator::ListenerAt(const std::vector<std::shared_ptr<Component>>& comps, size_t i) {
    // Compared by owner, so a new component at a freed one's address is not mistaken for it.
    const bool known = i < seen_.size() && !seen_[i].owner_before(comps[i]) && !comps[i].owner_before(seen_[i]);
    // One mismatch rebuilds the whole cache, so dynamic_cast is not paid on every call. The weak
    // pointers do not keep components alive, and the animator's own slot is null so that it does
    // not notify itself.
    if (!known) {
        seen_.assign(comps.begin(), comps.end());
        casts_.resize(comps.size());
        for (size_t k = 0; k < comps.size(); ++k)
            casts_[k] = comps[k].get() == this ? nullptr : dynamic_cast<AnimatorListener*>(comps[k].get());
    }
    return casts_[i];
}

void Animator::DispatchEvents() {
    GameObject* go = gameObject();
    if (!go || pending_.empty()) return;
    // Handlers may set parameters or play states; a nested Evaluate empties the list, hence the bound.
    const size_t n = pending_.size();
    for (size_t e = 0; e < n && e < pending_.size(); ++e) {
        const ClipEvent* ev = pending_[e].event;
        const auto& comps = go->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->enabled() || c->destroyRequested()) continue;
            if (AnimatorListener* l = ListenerAt(comps, i)) l->OnAnimationEvent(ev->name, ev->intParameter);
        }
    }
    pending_.clear();
}

void Animator::Update() {
    // Manual matches no branch here or in FixedUpdate, so such an animator advances only when
    // Evaluate is called directly.
    if (updateMode == UpdateMode::Normal) Evaluate(Time::deltaTime());
    else if (updateMode == UpdateMode::UnscaledTime) Evaluate(Time::unscaledDeltaTime());
}

void Animator::FixedUpdate() {
    if (updateMode == UpdateMode::AnimatePhysics) Evaluate(Time::fixedDeltaTime());
}

}  // namespace engine
