/*
 * Adjusts posed bones with two-bone IK and aim constraints, and runs them from RigBuilder. Build
 * collects the constraints; Evaluate then undoes its previous changes, saves the bones each active
 * constraint will touch and solves the constraints in order, so later ones see the results of
 * earlier ones. The solvers change rotations only, which is why only rotations are saved.
 */
#include "engine/anim/rig.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kEps = 1e-5f;

Quat FromTo(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < kEps || lt < kEps) return Quat(1, 0, 0, 0);
    return glm::rotation(from / lf, to / lt);
}

float AngleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < kEps || lb < kEps) return 0;
    // Rounding can push the cosine slightly outside -1 to 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

}  // namespace

void TwoBoneIKConstraint::Solve() {
    Transform *a = root.get(), *b = mid.get(), *c = tip.get(), *t = target.get();
    if (!a || !b || !c || !t) return;
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (w <= 0) return;
    const Vec3 pa = a->position(), pb = b->position(), pc = c->position();
    const float wp = w * std::clamp(targetPositionWeight, 0.0f, 1.0f);
    // The weight moves the goal between the tip's present position and the target, so a weight of
    // 0 keeps the tip's position as the goal.
    const Vec3 goal = pc + (t->position() - pc) * wp;
    const float lab = glm::length(pb - pa), lcb = glm::length(pc - pb);
    if (lab < kEps || lcb < kEps || !math::IsFinite(goal)) return;
    // Out-of-reach targets stretch the limb straight towards them.
    const float lat = std::clamp(glm::length(goal - pa), std::abs(lab - lcb) + 1e-4f, (lab + lcb) * 0.9999f);

    // Bend the middle joint to the angle that makes root-to-tip as long as root-to-goal.
    const float current = AngleBetween(pa - pb, pc - pb);
    // Law of cosines for the angle at the middle joint. With two 0.45 segments and a reach of 0.45
    // it is 0.2025 / 0.405 = 0.5, or 60 degrees. The reach was clamped just short of fully folded
    // and fully straight.
    const float wanted = std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2 * lab * lcb), -1.0f, 1.0f));
    Vec3 axis = glm::cross(pa - pb, pc - pb);
    // The cross product's length is both segment lengths times the sine of the angle, so scaling
    // the threshold makes the test independent of limb size.
    if (glm::length(axis) < 1e-4f * lab * lcb) {
        // A straight limb has no bend plane: bend towards the hint, else as a knee (forwards).
        Transform* h = hint.get();
        axis = h ? glm::cross(h->position() - pb, pa - pb) : a->rotation() * Vec3(-1, 0, 0);
        // A hint in line with the limb gives no plane either.
        if (glm::length(axis) < kEps) axis = a->rotation() * Vec3(-1, 0, 0);
    }
    axis = glm::normalize(axis);
    // This turn carries the tip along, so the root swing below reads the tip's position afresh.
    b->SetRotation(math::AngleAxis((wanted - current) * math::kRad2Deg, axis) * b->rotation());

    // Swing the root so the tip lands on the goal.
    a->SetRotation(FromTo(c->position() - pa, goal - pa) * a->rotation());

    // Turn the limb about root-to-goal so the middle joint faces the hint.
    if (Transform* h = hint.get()) {
        const Vec3 d = glm::normalize(goal - pa);
        Vec3 u = b->position() - pa;
        Vec3 v = h->position() - pa;
        // Only the parts at right angles to root-to-goal are compared, since a part along it would
        // tilt the limb off the goal. If either is almost zero there is no side to face and the
        // turn is skipped.
        u -= d * glm::dot(u, d);
        v -= d * glm::dot(v, d);
        if (glm::length(u) > kEps && glm::length(v) > kEps) a->SetRotation(FromTo(u, v) * a->rotation());
    }
    // The tip is turned last because turning the joints above it also turns the tip.
    const float wr = w * std::clamp(targetRotationWeight, 0.0f, 1.0f);
    if (wr > 0) c->SetRotation(math::Slerp(c->rotation(), t->rotation(), wr));
}

void TwoBoneIKConstraint::AffectedBones(std::vector<Transform*>& out) const {
    for (const Ref<Transform>* r : {&root, &mid, &tip})
        if (Transform* t = r->get()) out.push_back(t);
}

void MultiAimConstraint::Solve() {
    Transform* o = constrainedObject.get();
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (!o || w <= 0) return;
    Vec3 goal(0);
    float sum = 0;
    for (const Source& s : sources) {
        Transform* t = s.transform.get();
        if (!t || s.weight <= 0) continue;
        // Sources average by weight: x positions 0 and 4 with weights 1 and 3 aim at 3.
        goal += t->position() * s.weight;
        sum += s.weight;
    }
    if (sum <= 0) return;
    goal /= sum;
    const Quat rot = o->rotation();
    Quat delta = FromTo(rot * aimAxis, goal - o->position());
    const float angle = glm::degrees(glm::angle(delta));
    // Limits the turn by taking a fraction of it: 90 degrees with maxAngle 60 keeps two thirds.
    // The weight applies afterwards, so 0.5 then leaves 30.
    if (angle > maxAngle && angle > 0) delta = math::Slerp(Quat(1, 0, 0, 0), delta, std::max(0.0f, maxAngle) / angle);
    o->SetRotation(math::Slerp(Quat(1, 0, 0, 0), delta, w) * rot);
}

void MultiAimConstraint::AffectedBones(std::vector<Transform*>& out) const {
    if (Transform* t = constrainedObject.get()) out.push_back(t);
}

void RigBuilder::Build() {
    // Bones are put back before the old constraints are dropped.
    RestorePose();
    constraints_.clear();
    if (!gameObject()) return;
    std::vector<RigConstraint*> found;
    gameObject()->GetComponentsInChildren<RigConstraint>(found, true);
    for (RigConstraint* c : found) constraints_.emplace_back(c);
    saved_.reserve(constraints_.size() * 3 + 4);
    scratch_.reserve(8);
}

void RigBuilder::RestorePose() {
    // Undo what the rig left unless someone (the animator) has written the bone since.
    for (const Saved& s : saved_)
        if (Transform* t = s.bone.get(); t && t->localRotation() == s.after) t->SetLocalRotation(s.before);
    saved_.clear();
}

void RigBuilder::Evaluate() {
    // Without this, bones the animator hasn't rewritten would start from the last solved pose and
    // the corrections would pile up.
    RestorePose();
    for (const auto& r : constraints_) {
        RigConstraint* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->weight <= 0) continue;
        scratch_.clear();
        c->AffectedBones(scratch_);
        for (Transform* t : scratch_) {
            bool known = false;
            // A bone shared by several constraints is saved once, keeping its rotation from before
            // the first of them.
            for (const Saved& s : saved_) known = known || s.bone.get() == t;
            if (!known) saved_.push_back({t, t->localRotation(), t->localRotation()});
        }
        c->Solve();
    }
    // Recorded after all constraints have run, because RestorePose recognises an untouched bone by
    // an exact match with this value.
    for (Saved& s : saved_)
        if (Transform* t = s.bone.get()) s.after = t->localRotation();
}

}  // namespace engine
