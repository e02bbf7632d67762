#pragma once
// Ragdoll support: the humanoid's limb bodies and joints, switched between following the
// animated bones (kinematic) and falling under physics (dynamic). The physics layer supplies
// the bodies through RagdollBuilder (PhysicsRagdollBuilder in ragdoll_physics.h).
#include <memory>
#include <vector>

#include "engine/anim/humanoid.h"
#include "engine/core/object.h"

namespace engine {

class Animator;

enum class RagdollJointKind : uint8_t { None, Hinge, ConeTwist };

struct RagdollPartDesc {
    HumanBone bone;
    int parent = -1;       // index of the parent part in the layout; -1 for the hips
    HumanBone lengthTo;    // the bone whose position ends this part's capsule
    float mass = 1;        // kg
    float radius = 0.1f;   // capsule radius, m
    RagdollJointKind joint = RagdollJointKind::None;
    Vec3 axis{1, 0, 0};    // in the bone's frame: the hinge axis, or a cone-twist's swing axis (it twists along the bone)
    float lowLimit = 0, highLimit = 0;      // hinge, degrees
    float swingLimit = 0, twistLimit = 0;  // cone-twist, degrees
};

// Eleven parts: hips, chest, head, both upper and lower arms and legs; masses share totalMass.
std::vector<RagdollPartDesc> HumanoidRagdollLayout(float totalMass = 70.0f);

// One limb body as the physics layer made it.
class RagdollBody {
public:
    virtual ~RagdollBody() = default;
    // Kinematic bodies follow their bone; dynamic ones move it.
    virtual void SetKinematic(bool kinematic) = 0;
    virtual void SetCollisionEnabled(bool on) = 0;
    virtual void SetVelocity(const Vec3& linear) = 0;
};

class RagdollBuilder {
public:
    virtual ~RagdollBuilder() = default;
    // A body on bone, a capsule from the bone to `end` (none: a sphere) of the part's radius and mass.
    virtual std::unique_ptr<RagdollBody> CreateBody(Transform* bone, Transform* end, const RagdollPartDesc& part) = 0;
    // Joins body to parent at the body's bone with the part's joint kind and limits.
    virtual void CreateJoint(RagdollBody& body, RagdollBody& parent, Transform* bone, const RagdollPartDesc& part) = 0;
};

class Ragdoll : public Component {
public:
    // Turned off while physical.
    Ref<Animator> animator;

    // Makes the bodies and joints for the skeleton's bones (missing bones are skipped) and leaves
    // them animated. Building again replaces the previous bodies.
    int Build(const HumanSkeleton& skeleton, RagdollBuilder& builder,
              const std::vector<RagdollPartDesc>& layout = HumanoidRagdollLayout());
    // Physical: animator off, bodies dynamic with collisions, starting at velocity. Animated: the reverse.
    // Asking for the current state does nothing.
    void SetPhysical(bool physical, const Vec3& velocity = Vec3(0));
    bool physical() const { return physical_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

private:
    std::vector<std::unique_ptr<RagdollBody>> bodies_;
    bool physical_ = false;
};

}  // namespace engine
