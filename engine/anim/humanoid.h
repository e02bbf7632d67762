#pragma once
// The simple humanoid skeleton our characters share, its poses and the procedural clips on it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class HumanBone : uint8_t {
    Hips,
    Spine,
    Chest,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
constexpr int kHumanBoneCount = 16;
constexpr uint32_t kAllBones = (1u << kHumanBoneCount) - 1;

const char* HumanBoneName(HumanBone b);
// -1 for the hips.
int HumanBoneParent(HumanBone b);
constexpr uint32_t BoneBit(HumanBone b) { return 1u << static_cast<unsigned>(b); }
// Spine, chest, head and both arms: the mask of an upper-body layer.
uint32_t UpperBodyMask();

// Local rotations relative to the rest pose, plus the hips' offset from their rest position.
struct HumanPose {
    std::array<Quat, kHumanBoneCount> rotations;
    Vec3 hipsOffset{0};
    HumanPose() { rotations.fill(Quat(1, 0, 0, 0)); }
    Quat& operator[](HumanBone b) { return rotations[static_cast<int>(b)]; }
    const Quat& operator[](HumanBone b) const { return rotations[static_cast<int>(b)]; }
};

// Builds the bone objects (named after HumanBoneName) under root, sized for a character of the
// given height standing on root's origin and facing +Z. Returns the hips.
Transform* BuildHumanoidSkeleton(Transform* root, float height = 1.8f);

// Gives the bones simple shapes (capsule limbs, box torso, sphere head) so the pose shows.
void DressHumanoidSkeleton(Transform* hips, const Color& clothes, const Color& skin, const Color& legs);

// Bones found by name under a root, with their rest pose.
class HumanSkeleton {
public:
    // Finds the bones below root (root itself may be the hips); false when the hips are missing.
    bool Bind(Transform* root);
    bool bound() const { return bound_; }
    Transform* bone(HumanBone b) const { return bones_[static_cast<int>(b)].get(); }
    // Writes pose onto the bones (missing bones are skipped).
    void Apply(const HumanPose& pose) const;
    void ApplyMasked(const HumanPose& pose, uint32_t mask) const;
    void ResetToRest() const { Apply(HumanPose{}); }

private:
    std::array<Ref<Transform>, kHumanBoneCount> bones_;
    std::array<Quat, kHumanBoneCount> restRotations_;
    std::array<Vec3, kHumanBoneCount> restPositions_;
    bool bound_ = false;
};

// Blends poses: rotations by normalised sums along the shortest path, hip offsets linearly.
void BlendPose(HumanPose& out, const HumanPose& in, float weight, bool first);
void NormalizePose(HumanPose& p);
// out := lerp(out, in, t) on the bones of mask.
void LerpPose(HumanPose& out, const HumanPose& in, float t, uint32_t mask = kAllBones);

struct ClipEvent {
    std::string name;
    float normalizedTime = 0;  // in [0, 1)
    int intParameter = 0;
};

// A clip: a pose as a function of phase, a root motion and events at normalised times.
struct AnimationClip {
    using SampleFn = void (*)(float phase, HumanPose& out);
    std::string name;
    float length = 1.0f;  // seconds per cycle
    bool loop = true;
    Vec3 rootVelocity{0};          // metres per second in the character's local frame
    float rootAngularSpeed = 0;    // degrees per second about up
    std::vector<ClipEvent> events;  // sorted by normalisedTime
    SampleFn sample = nullptr;
    float rootSpeed() const { return glm::length(rootVelocity); }
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

// The procedural clips. Walk and run carry "LeftFoot" and "RightFoot" events once per cycle each.
namespace clips {
constexpr float kWalkSpeed = 1.5f;   // m/s
constexpr float kWalkCycle = 1.0f;   // s, two steps
constexpr float kRunSpeed = 4.0f;    // m/s
constexpr float kRunCycle = 0.7f;    // s
constexpr float kSitHipsDrop = 0.4f; // m
ClipPtr Idle();
ClipPtr Walk();
ClipPtr Run();
ClipPtr Hold();  // arms forward, for an upper-body layer
ClipPtr Sit();   // riding pose
ClipPtr Fall();
}  // namespace clips

}  // namespace engine
