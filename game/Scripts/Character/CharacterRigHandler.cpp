#include "Scripts/Character/CharacterRigHandler.h"

void CharacterRigHandler::SetRagDoll(bool value) {
    if (!initializeForRagDoll || value == isRagDoll) return;
    isRagDoll = value;
    if (value) {
        if (auto* a = animator.get()) a->SetEnabled(false);
        if (auto* rb = mainBodyRb.get()) rb->SetKinematic(true);
        if (auto* c = mainBodyCol.get()) c->SetEnabled(false);
        // The limbs join the physics world only now: the bodies first, so each collider and joint
        // finds its own limb's body.
        for (auto& rb : bodyRbs)
            if (rb) {
                rb->SetKinematic(false);
                rb->SetEnabled(true);
            }
        for (auto& c : bodyColliders)
            if (c) c->SetEnabled(true);
        for (auto& j : bodyjoints)
            if (j) j->SetEnabled(true);
        return;
    }
    AlignRootToFallenPose();
    if (auto* a = animator.get()) a->SetEnabled(true);
    if (auto* rb = mainBodyRb.get()) rb->SetKinematic(false);
    if (auto* c = mainBodyCol.get()) c->SetEnabled(true);
    // While animated the limbs only follow their bones, and 50 walkers' limbs cost a step dearly:
    // they stay out of the physics world until the next fall.
    for (auto& j : bodyjoints)
        if (j) j->SetEnabled(false);
    for (auto& c : bodyColliders)
        if (c) c->SetEnabled(false);
    for (auto& rb : bodyRbs)
        if (rb) {
            rb->SetKinematic(true);
            rb->SetEnabled(false);
        }
}

void CharacterRigHandler::AlignRootToFallenPose() {
    engine::Transform* bones = rigsParentTrans.get();
    engine::Transform* root = parentTrans.get();
    if (!bones || !root) return;
    // The bones stay where they fell; the root comes to them.
    const engine::Vec3 hips = bones->position();
    root->SetPosition(hips);
    bones->SetPosition(hips);
    engine::Vec3 flat = bones->forward();
    flat.y = 0;
    if (glm::dot(flat, flat) > 0.01f)
        root->SetRotation(engine::math::LookRotation(flat, engine::Vec3(0, 1, 0)));
}

void CharacterRigHandler::StoreRagDollReferencesAndInitialize() {
    engine::Transform* bones = rigsParentTrans.get();
    if (!bones) return;
    bodyColliders.clear();
    bodyRbs.clear();
    bodyjoints.clear();
    for (auto* c : bones->gameObject()->GetComponentsInChildren<engine::Collider>(true))
        bodyColliders.emplace_back(c);
    for (auto* rb : bones->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        bodyRbs.emplace_back(rb);
    for (auto* j : bones->gameObject()->GetComponentsInChildren<engine::Joint>(true)) {
        j->enableProjection = true;
        bodyjoints.emplace_back(j);
    }
    initializeForRagDoll = true;
    isRagDoll = true;
    SetRagDoll(false);
}
