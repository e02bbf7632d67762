/*
 * Builds a sixteen-bone humanoid from tables, samples procedural poses for it and writes poses
 * onto its bones. The tables are indexed by HumanBone, and the same names serve to create the
 * bones and to find them again. A clip's sampler turns a phase into a HumanPose, poses are mixed
 * as rotations relative to rest, and HumanSkeleton adds the result to the rest pose it recorded
 * when bound. Bind must therefore run while the bones stand at rest, and before any Apply.
 */
#include "engine/anim/humanoid.h"

#include <cmath>

#include "engine/core/visual.h"

namespace engine {
namespace {

// The order must match the HumanBone enum, since names are looked up by the enum's value.
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",        "Chest",        "Head",         "LeftUpperArm", "LeftLowerArm",
    "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",  "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",     "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
// A parent's index is lower than its child's, which lets BuildHumanoidSkeleton create the bones in
// one pass.
constexpr int kParents[kHumanBoneCount] = {-1, 0, 1, 2, 2, 4, 5, 2, 7, 8, 0, 10, 11, 0, 13, 14};
// Rest offsets from the parent for a 1.8 m character (+X right, +Z forward).
const Vec3 kOffsets[kHumanBoneCount] = {
    {0, 1.0f, 0},     {0, 0.1f, 0},    {0, 0.25f, 0},  {0, 0.3f, 0},
    {-0.2f, 0.2f, 0}, {0, -0.28f, 0},  {0, -0.26f, 0}, {0.2f, 0.2f, 0},
    {0, -0.28f, 0},   {0, -0.26f, 0},  {-0.1f, -0.05f, 0}, {0, -0.45f, 0},
    {0, -0.45f, 0},   {0.1f, -0.05f, 0}, {0, -0.45f, 0}, {0, -0.45f, 0},
};

constexpr float kTwoPi = 2.0f * math::kPi;

// Limbs hang along -Y, so a positive swing (forward) is a negative turn about +X.
Quat Swing(float degrees) { return math::AngleAxis(-degrees, Vec3(1, 0, 0)); }
// Knees bend the shin backwards, elbows the forearm forwards.
Quat Knee(float degrees) { return math::AngleAxis(degrees, Vec3(1, 0, 0)); }
// Sideways: positive moves a hanging limb towards +X.
Quat Side(float degrees) { return math::AngleAxis(degrees, Vec3(0, 0, 1)); }

// Legs swing in opposition, and each arm swings against the leg of its own side. At phase 0.25 s
// is 1, so a walk (legAmp 25, armAmp 18) has the left leg 25 degrees forward and the left arm 18
// degrees back.
void Gait(float phase, HumanPose& p, float legAmp, float kneeAmp, float armAmp, float lean, float bob) {
    const float s = std::sin(kTwoPi * phase);
    const float c = std::cos(kTwoPi * phase);
    p[HumanBone::LeftUpperLeg] = Swing(legAmp * s);
    p[HumanBone::RightUpperLeg] = Swing(-legAmp * s);
    // The knee bends while the leg swings through (the half before it plants forward).
    p[HumanBone::LeftLowerLeg] = Knee(kneeAmp * std::max(0.0f, -c));
    p[HumanBone::RightLowerLeg] = Knee(kneeAmp * std::max(0.0f, c));
    // The right-hand factor acts first: the arm is tilted 6 degrees away from the body, then
    // swung.
    p[HumanBone::LeftUpperArm] = Swing(-armAmp * s) * Side(-6);
    p[HumanBone::RightUpperArm] = Swing(armAmp * s) * Side(6);
    // The elbows keep a fixed bend of 0.6 times the arm swing: 24 degrees for a run with armAmp
    // 40.
    p[HumanBone::LeftLowerArm] = Swing(armAmp * 0.6f);
    p[HumanBone::RightLowerArm] = Swing(armAmp * 0.6f);
    p[HumanBone::Chest] = math::AngleAxis(lean, Vec3(1, 0, 0)) * math::AngleAxis(4.0f * s, Vec3(0, 1, 0));
    // The hips sink when the legs are spread, which happens twice per cycle because of the
    // absolute value. A walk drops 0.03 at phases 0.25 and 0.75 and nothing at 0 and 0.5.
    p.hipsOffset = Vec3(0, -bob * std::abs(s), 0);
}

void SampleIdle(float phase, HumanPose& p) {
    const float s = std::sin(kTwoPi * phase);
    p[HumanBone::Chest] = math::AngleAxis(1.5f * s, Vec3(1, 0, 0));
    p[HumanBone::Head] = math::AngleAxis(-1.0f * s, Vec3(1, 0, 0));
    p[HumanBone::LeftUpperArm] = Side(-6);
    p[HumanBone::RightUpperArm] = Side(6);
    p[HumanBone::LeftLowerArm] = Swing(8);
    p[HumanBone::RightLowerArm] = Swing(8);
}
void SampleWalk(float phase, HumanPose& p) { Gait(phase, p, 25, 35, 18, 3, 0.03f); }
void SampleRun(float phase, HumanPose& p) { Gait(phase, p, 45, 80, 40, 12, 0.06f); }
// Only the arms are set; the other bones keep what the caller passed in, so p should start as a
// fresh HumanPose. The opposite Side signs to Idle bring the arms inwards.
void SampleHold(float, HumanPose& p) {
    p[HumanBone::LeftUpperArm] = Swing(70) * Side(8);
    p[HumanBone::RightUpperArm] = Swing(70) * Side(-8);
    p[HumanBone::LeftLowerArm] = Swing(25);
    p[HumanBone::RightLowerArm] = Swing(25);
}
// The thighs come up 85 degrees and the knees bend back by the same amount, so the shins hang
// nearly upright.
void SampleSit(float, HumanPose& p) {
    p.hipsOffset = Vec3(0, -clips::kSitHipsDrop, 0);
    p[HumanBone::LeftUpperLeg] = Swing(85) * Side(-5);
    p[HumanBone::RightUpperLeg] = Swing(85) * Side(5);
    p[HumanBone::LeftLowerLeg] = Knee(85);
    p[HumanBone::RightLowerLeg] = Knee(85);
    p[HumanBone::LeftUpperArm] = Swing(50);
    p[HumanBone::RightUpperArm] = Swing(50);
    p[HumanBone::LeftLowerArm] = Swing(20);
    p[HumanBone::RightLowerArm] = Swing(20);
    p[HumanBone::Chest] = math::AngleAxis(8, Vec3(1, 0, 0));
}
// The arms are raised sideways past the horizontal, between 110 and 130 degrees from hanging,
// while the thighs alternate between 5 and 35 degrees forward.
void SampleFall(float phase, HumanPose& p) {
    const float s = std::sin(kTwoPi * phase);
    p[HumanBone::LeftUpperArm] = Side(-120 - 10 * s);
    p[HumanBone::RightUpperArm] = Side(120 + 10 * s);
    p[HumanBone::LeftLowerArm] = Swing(20);
    p[HumanBone::RightLowerArm] = Swing(20);
    p[HumanBone::LeftUpperLeg] = Swing(20 + 15 * s);
    p[HumanBone::RightUpperLeg] = Swing(20 - 15 * s);
    p[HumanBone::LeftLowerLeg] = Knee(40);
    p[HumanBone::RightLowerLeg] = Knee(40);
}

// Fields not passed here keep their defaults, so these clips loop and have no root turn. Events
// must be given in ascending time order.
ClipPtr Make(std::string name, float length, Vec3 velocity, AnimationClip::SampleFn fn,
             std::vector<ClipEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->rootVelocity = velocity;
    c->sample = fn;
    c->events = std::move(events);
    return c;
}
// The foot plants when its leg is furthest forward: left at a quarter, right at three quarters.
std::vector<ClipEvent> Footsteps() { return {{"LeftFoot", 0.25f, 0}, {"RightFoot", 0.75f, 0}}; }

}  // namespace

const char* HumanBoneName(HumanBone b) { return kNames[static_cast<int>(b)]; }
int HumanBoneParent(HumanBone b) { return kParents[static_cast<int>(b)]; }

// Sets bits 1 to 9 (0x3FE). The hips are left out, so a layer with this mask changes neither their
// rotation nor their offset.
uint32_t UpperBodyMask() {
    uint32_t m = 0;
    for (HumanBone b : {HumanBone::Spine, HumanBone::Chest, HumanBone::Head, HumanBone::LeftUpperArm,
                        HumanBone::LeftLowerArm, HumanBone::LeftHand, HumanBone::RightUpperArm,
                        HumanBone::RightLowerArm, HumanBone::RightHand})
        m |= BoneBit(b);
    return m;
}

Transform* BuildHumanoidSkeleton(Transform* root, float height) {
    // The offset table is for 1.8 m, so a height of 0.9 halves each offset and puts the hips at
    // 0.5 instead of 1.0.
    const float scale = height / 1.8f;
    Transform* made[kHumanBoneCount] = {};
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* parent = kParents[i] < 0 ? root : made[kParents[i]];
        GameObject* go = GameObject::Create(kNames[i], parent);
        go->transform()->SetLocalPosition(kOffsets[i] * scale);
        made[i] = go->transform();
    }
    return made[0];
}

void DressHumanoidSkeleton(Transform* hips, const Color& clothes, const Color& skin, const Color& legs) {
    HumanSkeleton s;
    if (!hips || !s.Bind(hips)) return;
    // Recovers the build scale from the hips' height, so call this before a pose moves the hips.
    // Hips at or below zero fall back to scale 1.
    const float scale = hips->localPosition().y > 0 ? hips->localPosition().y / kOffsets[0].y : 1.0f;
    auto shape = [&](HumanBone b, Shape sh, Vec3 size, Vec3 offset, const Color& c) {
        Transform* t = s.bone(b);
        if (!t) return;
        auto* r = t->gameObject()->AddComponent<MeshRenderer>();
        r->shape = sh;
        r->size = size * scale;
        r->offset = offset * scale;
        r->color = c;
    };
    // A limb's capsule runs from its bone to the next one down.
    auto limb = [&](HumanBone b, HumanBone child, float diameter, const Color& c) {
        // Adding one diameter to the bone length carries the capsule half a diameter past each
        // joint: 0.28 + 0.09 = 0.37 for an upper arm, centred 0.14 below its bone. This relies on
        // limb offsets running along Y.
        const Vec3 to = kOffsets[static_cast<int>(child)];
        shape(b, Shape::Capsule, Vec3(diameter, glm::length(to) + diameter, diameter), to * 0.5f, c);
    };
    shape(HumanBone::Hips, Shape::Box, Vec3(0.32f, 0.18f, 0.2f), Vec3(0, 0, 0), legs);
    shape(HumanBone::Spine, Shape::Box, Vec3(0.3f, 0.25f, 0.18f), Vec3(0, 0.12f, 0), clothes);
    shape(HumanBone::Chest, Shape::Box, Vec3(0.38f, 0.3f, 0.22f), Vec3(0, 0.12f, 0), clothes);
    shape(HumanBone::Head, Shape::Sphere, Vec3(0.24f), Vec3(0, 0.12f, 0), skin);
    limb(HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, 0.09f, clothes);
    limb(HumanBone::RightUpperArm, HumanBone::RightLowerArm, 0.09f, clothes);
    limb(HumanBone::LeftLowerArm, HumanBone::LeftHand, 0.075f, skin);
    limb(HumanBone::RightLowerArm, HumanBone::RightHand, 0.075f, skin);
    shape(HumanBone::LeftHand, Shape::Sphere, Vec3(0.09f), Vec3(0, -0.04f, 0), skin);
    shape(HumanBone::RightHand, Shape::Sphere, Vec3(0.09f), Vec3(0, -0.04f, 0), skin);
    limb(HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, 0.13f, legs);
    limb(HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, 0.13f, legs);
    limb(HumanBone::LeftLowerLeg, HumanBone::LeftFoot, 0.11f, legs);
    limb(HumanBone::RightLowerLeg, HumanBone::RightFoot, 0.11f, legs);
    shape(HumanBone::LeftFoot, Shape::Box, Vec3(0.1f, 0.08f, 0.24f), Vec3(0, -0.01f, 0.06f), Color(0.15f, 0.15f, 0.15f));
    shape(HumanBone::RightFoot, Shape::Box, Vec3(0.1f, 0.08f, 0.24f), Vec3(0, -0.01f, 0.06f), Color(0.15f, 0.15f, 0.15f));
}

// The old bones are dropped first, so a failed call leaves the skeleton unbound. The current local
// transforms become the rest pose, which means binding in the middle of an animation would bake
// that pose in.
bool HumanSkeleton::Bind(Transform* root) {
    bound_ = false;
    for (auto& r : bones_) r.reset();
    if (!root) return false;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* t = root->gameObject()->name() == kNames[i] ? root : root->FindDeep(kNames[i]);
        bones_[i] = t;
        restRotations_[i] = t ? t->localRotation() : Quat(1, 0, 0, 0);
        restPositions_[i] = t ? t->localPosition() : Vec3(0);
    }
    // Only the hips are required; other bones may be absent and stay null.
    bound_ = static_cast<bool>(bones_[0]);
    return bound_;
}

void HumanSkeleton::Apply(const HumanPose& pose) const { ApplyMasked(pose, kAllBones); }

void HumanSkeleton::ApplyMasked(const HumanPose& pose, uint32_t mask) const {
    if (!bound_) return;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        if (!(mask & (1u << i))) continue;
        Transform* t = bones_[i].get();
        if (!t) continue;
        // The pose turn is applied inside the rest rotation, so an identity pose gives back
        // exactly the rest pose.
        t->SetLocalRotation(restRotations_[i] * pose.rotations[i]);
        if (i == 0) t->SetLocalPosition(restPositions_[0] + pose.hipsOffset);
    }
}

// Adds one weighted pose to a running sum. The first call overwrites out and later ones add to it;
// NormalizePose must follow to make the sums unit rotations again. It leaves hipsOffset alone, so
// the weights should add up to 1: offsets of -0.03 and -0.06 at 0.5 each give -0.045.
void BlendPose(HumanPose& out, const HumanPose& in, float weight, bool first) {
    if (first) {
        for (int i = 0; i < kHumanBoneCount; ++i) out.rotations[i] = in.rotations[i] * weight;
        out.hipsOffset = in.hipsOffset * weight;
        return;
    }
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const Quat& q = in.rotations[i];
        // q and -q are the same rotation, but summing opposite signs would cancel instead of
        // blend, so q is flipped onto the side of the sum.
        const float sign = glm::dot(out.rotations[i], q) < 0 ? -1.0f : 1.0f;
        out.rotations[i] = out.rotations[i] + q * (weight * sign);
    }
    out.hipsOffset += in.hipsOffset * weight;
}

void NormalizePose(HumanPose& p) {
    for (auto& q : p.rotations) {
        const float len = glm::length(q);
        // A sum that cancelled to almost nothing has no direction, so it becomes identity instead
        // of dividing by near zero.
        q = len > 1e-6f ? q / len : Quat(1, 0, 0, 0);
    }
}

void LerpPose(HumanPose& out, const HumanPose& in, float t, uint32_t mask) {
    if (t <= 0) return;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (mask & (1u << i)) out.rotations[i] = math::Lerp(out.rotations[i], in.rotations[i], t);
    // Bit 0 is the hips, the only bone with an offset. The offset stops at the incoming pose even
    // when t exceeds 1.
    if (mask & 1u) out.hipsOffset = out.hipsOffset + (in.hipsOffset - out.hipsOffset) * std::min(t, 1.0f);
}

namespace clips {
// Each clip is made on its first call and then shared, so callers can compare the pointers.
ClipPtr Idle() {
    static const ClipPtr c = Make("Idle", 3.0f, Vec3(0), SampleIdle);
    return c;
}
ClipPtr Walk() {
    // Speed and cycle together fix the ground covered per cycle: 1.5 m for the walk and 4 * 0.7 =
    // 2.8 m for the run. Changing one without the other alters the stride.
    static const ClipPtr c = Make("Walk", kWalkCycle, Vec3(0, 0, kWalkSpeed), SampleWalk, Footsteps());
    return c;
}
ClipPtr Run() {
    static const ClipPtr c = Make("Run", kRunCycle, Vec3(0, 0, kRunSpeed), SampleRun, Footsteps());
    return c;
}
ClipPtr Hold() {
    static const ClipPtr c = Make("Hold", 1.0f, Vec3(0), SampleHold);
    return c;
}
ClipPtr Sit() {
    static const ClipPtr c = Make("Sit", 1.0f, Vec3(0), SampleSit);
    return c;
}
ClipPtr Fall() {
    static const ClipPtr c = Make("Fall", 0.8f, Vec3(0), SampleFall);
    return c;
}
}  // namespace clips

}  // namespace engine
