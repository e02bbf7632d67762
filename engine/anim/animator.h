#pragma once
// The animator: parameters by name, a layered state graph, poses on the humanoid skeleton,
// root motion (OnAnimatorMove) and clip events (OnAnimationEvent) on the animator's object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/graph.h"
#include "engine/anim/humanoid.h"
#include "engine/core/object.h"

namespace engine {

// Components that follow an animator on their object derive from this too: root motion after each
// evaluation, clip events as they pass.
class AnimatorListener {
public:
    virtual void OnAnimatorMove() {}
    virtual void OnAnimationEvent(std::string_view name, int intParameter) {}

protected:
    ~AnimatorListener() = default;
};

struct AnimatorStateInfo {
    std::string_view name;  // empty when the layer has no state
    float normalizedTime = 0;  // cycles since the state began
    float length = 0;          // seconds per cycle
};

class Animator : public Component {
public:
    enum class UpdateMode : uint8_t {
        Normal,          // each frame with scaled time; root motion per frame
        AnimatePhysics,  // each physics step with the fixed step; root motion per physics step
        UnscaledTime,    // each frame with real time
        Manual,          // only through Evaluate
    };

    UpdateMode updateMode = UpdateMode::Normal;
    // When set the animator moves its own transform by the root motion after OnAnimatorMove;
    // leave it off when a component moves the body itself from deltaPosition.
    bool applyRootMotion = false;
    float speed = 1.0f;

    // Binds the graph (parameters take their defaults, layers their default states).
    void SetGraph(std::shared_ptr<const AnimatorGraph> graph);
    const AnimatorGraph* graph() const { return graph_.get(); }
    // Finds the skeleton below root (this object when none); without one poses are skipped.
    bool BindSkeleton(Transform* root = nullptr);
    const HumanSkeleton& skeleton() const { return skeleton_; }

    // Parameters: an unknown name (or the wrong type) does nothing and warns once per name.
    void SetFloat(std::string_view name, float value);
    // Moves towards value with a critically damped filter of the given smoothing time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return Find(name) >= 0; }
    // Index-based forms for hot paths: -1 is ignored.
    int ParameterId(std::string_view name) const { return Find(name); }
    void SetFloat(int id, float value);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);

    // Layers: an index out of range does nothing. The base layer's weight stays 1.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Jumps to a state (layer -1: the first layer that has it); unknown states do nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void CrossFade(std::string_view state, float seconds, int layer = -1);
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool IsInState(int layer, std::string_view state) const;

    // Root motion of the last update, in world space.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const { return velocity_; }
    // Root speed of the base layer right now, in the character's frame (m/s).
    Vec3 rootVelocity() const { return rootVelocityLocal_; }

    // One update of dt seconds: parameters → states → pose → root motion → events.
    void Evaluate(float dt);
    // Counts evaluations that wrote a pose (the rig uses it to know the pose is fresh).
    uint64_t poseVersion() const { return poseVersion_; }

    void Awake() override;
    void Start() override;  // binds again when the bones were built after the animator
    void Update() override;
    void FixedUpdate() override;

private:
    struct Param {
        std::string name;
        uint32_t hash;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // damping state
    };
    struct State {
        const AnimatorState* def = nullptr;
        int paramX = -1, paramY = -1, speedParam = -1;
        std::vector<float> weights;  // per blend child
    };
    struct Condition {
        int param = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        float duration = 0;
        bool hasExitTime = false;
        float exitTime = 1;
        bool toSelf = false;
        bool valid = true;
    };
    struct Layer {
        float weight = 1;
        uint32_t mask = kAllBones;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int current = -1;
        float time = 0;
        int next = -1;
        float nextTime = 0;
        float fadeElapsed = 0, fadeDuration = 0;
        HumanPose pose, scratch;
    };
    struct PendingEvent {
        const ClipEvent* event;
    };

    int Find(std::string_view name) const;
    int Resolve(std::string_view name, AnimatorParameterType type, bool warn) const;
    void WarnOnce(std::string_view what, std::string_view name) const;
    int FindState(const Layer& l, std::string_view name) const;
    void ComputeWeights(State& s);
    float StateLength(const State& s) const;
    Vec3 StateVelocity(const State& s, float& angular) const;
    void SampleState(const State& s, float time, HumanPose& out) const;
    void AdvanceState(const State& s, float& time, float dt, bool fireEvents);
    bool ConditionsMet(const Layer& l, const Transition& t) const;
    void StartTransition(Layer& l, int to, float duration);
    void DispatchRootMotion();
    void DispatchEvents();
    // The listener at an index of the object's components; recast only when the list changes.
    AnimatorListener* ListenerAt(const std::vector<std::shared_ptr<Component>>& comps, size_t i);

    std::shared_ptr<const AnimatorGraph> graph_;
    std::vector<Param> params_;
    std::vector<Layer> layers_;
    HumanSkeleton skeleton_;
    HumanPose final_;
    std::vector<PendingEvent> pending_;
    std::vector<std::weak_ptr<Component>> seen_;  // the components the casts are for
    std::vector<AnimatorListener*> casts_;
    mutable std::vector<std::string> warned_;
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
    Vec3 velocity_{0};
    Vec3 rootVelocityLocal_{0};
    uint64_t poseVersion_ = 0;
    bool skeletonTried_ = false;
};

}  // namespace engine
