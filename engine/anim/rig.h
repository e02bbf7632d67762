#pragma once
// The limb rig: constraints evaluated after the animator wrote its pose.
#include <vector>

#include "engine/core/object.h"

namespace engine {

class RigConstraint : public Component {
public:
    float weight = 1.0f;  // 0..1
    // Moves the constrained bones towards the goal; called by the RigBuilder.
    virtual void Solve() = 0;
    // The bones Solve writes (their local rotations are restored before the next solve).
    virtual void AffectedBones(std::vector<Transform*>& out) const = 0;
};

// Moves a limb (root → mid → tip) so the tip reaches the target; a hint picks the bend plane.
class TwoBoneIKConstraint : public RigConstraint {
public:
    Ref<Transform> root, mid, tip;
    Ref<Transform> target;  // may be re-parented freely
    Ref<Transform> hint;    // optional
    float targetPositionWeight = 1.0f;
    float targetRotationWeight = 1.0f;
    void Solve() override;
    void AffectedBones(std::vector<Transform*>& out) const override;
};

// Turns an object so its aim axis points at the weighted average of its sources.
class MultiAimConstraint : public RigConstraint {
public:
    struct Source {
        Ref<Transform> transform;
        float weight = 1.0f;
    };
    Ref<Transform> constrainedObject;
    std::vector<Source> sources;
    Vec3 aimAxis{0, 0, 1};  // local
    float maxAngle = 180.0f;  // degrees the object may turn from its animated pose
    void Solve() override;
    void AffectedBones(std::vector<Transform*>& out) const override;
};

// Collects the constraints below it and runs them each late frame, after the animation.
class RigBuilder : public Component {
public:
    // Re-collects the constraints from this object and its children.
    void Build();
    void Evaluate();
    const std::vector<Ref<RigConstraint>>& constraints() const { return constraints_; }

    void Awake() override { Build(); }
    // Constraints added after the builder are picked up at its start.
    void Start() override {
        if (constraints_.empty()) Build();
    }
    void LateUpdate() override { Evaluate(); }
    void OnDisable() override { RestorePose(); }

private:
    void RestorePose();
    struct Saved {
        Ref<Transform> bone;
        Quat before;  // animated value
        Quat after;   // what the rig left
    };
    std::vector<Ref<RigConstraint>> constraints_;
    std::vector<Transform*> scratch_;
    std::vector<Saved> saved_;
};

}  // namespace engine
