/*
 * Runs a pedestrian's life from spawn through its behaviour states to death and back to the pool.
 * States give orders through SetMovement and SetRotation, which store them in BasicMovement for
 * FixedUpdate to carry out. The pool marker's events lead to OnSpawn and OnDespawn, which reset
 * the body between uses. isDead is the shared gate: it blocks further damage and turns movement
 * orders into zero until the next spawn clears it.
 */
#include "Scripts/NPCBase/NPCBase.h"

#include <string>

#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCAnimationHandler.h"
#include "Scripts/NPCBase/NPCItemHolder.h"
#include "Scripts/NPCBase/NPCStates/NPCStates.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "Scripts/SoundManager.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

using engine::Vec3;

void BasicMovement::FixedUpdate() {
    const float h = engine::Time::deltaTime();
    engine::Transform* t = transform();
    // The movement vector is not normalised, so its length scales the speed. A unit vector at
    // speed 3 covers 0.06 units in a 0.02 s step.
    if (movementValue != Vec3(0)) t->SetPosition(t->position() + movementSpeed * movementValue * h);
    // A zero facing order has no direction to look along, so the body keeps its present rotation.
    if (glm::dot(rotationValue, rotationValue) > 0) {
        const engine::Quat target = engine::math::LookRotation(rotationValue, Vec3(0, 1, 0));
        const engine::Quat now = t->rotation();
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // means within about 0.16 degrees, where the body snaps to the target instead of turning
        // in steps.
        if (std::abs(engine::math::Dot(now, target)) > 0.999999f) {
            if (now != target) t->SetRotation(target);
        } else {
            t->SetRotation(engine::math::RotateTowards(now, target, rotationSpeeds * h));
        }
    }
}

void NPCBase::Awake() {
    if (ObjectToPool* pool = objectToPool.get()) {
        pool->onSpawn.AddFor(this, [this] { OnSpawn(); });
        pool->onDeSpawn.AddFor(this, [this] { OnDespawn(); });
    }
}

void NPCBase::Start() {
    StartCoroutine(InitializeCoroutine());
}

// isInitialize stays false until the first state has been entered and the collider is on. The
// closing wait has no work after it.
engine::Routine NPCBase::InitializeCoroutine() {
    isInitialize = false;
    SwitchState(npcInitialStateType);
    if (auto* c = collider.get()) c->SetEnabled(true);
    isInitialize = true;
    co_await engine::NextFrame{};
}

// Damage is judged hit by hit and not summed, while stun adds up over hits. With totalHealth 20, a
// hit of 8 gives 0.4 and is survived, and 9 gives 0.45 and kills. Two stuns of 1 s reach 2 s, over
// the 1.5 limit, and kill as well.
void NPCBase::TakeDamage(float damageValue, Vec3 hitPoint, NatureElementType, float stunDuration) {
    if (isDead) return;
    if (SoundManager* sound = SoundManager::Instance()) {
        engine::AudioSource* hit =
            genderType == GenderType::Male ? sound->maleHitSFX.get() : sound->femaleHitSFX.get();
        if (hit) sound->PlayAudioSource(hit, false, 0);
    }
    currentStunDuration += stunDuration;
    MyCustomLogs::Log("damageValue = " + std::to_string(damageValue));
    if (damageValue / totalHealth > 0.4f || currentStunDuration > 1.5f) Dead(damageValue, hitPoint);
}

void NPCBase::Dead(float damageValue, const Vec3& hitPoint) {
    // The push points from the hit through the body's position and grows with both distance and
    // damage: a hit 0.5 units away with damage 10 gives an impulse of length 5.
    const Vec3 push = (transform()->position() - hitPoint) * damageValue;
    BasicMovement* mover = basicMovement.get();
    // Taken now because movementValue is zeroed further down.
    const Vec3 pace = mover ? mover->movementValue * mover->movementSpeed : Vec3(0);
    CharacterRigHandler* rig = characterRigHandler.get();
    if (rig) rig->SetRagDoll(true);
    // The limbs start falling at the body's walking pace, not at whatever their last kinematic
    // follow (a teleport by the pool, say) left in them.
    if (rig && rig->isRagDoll)
        for (auto& limb : rig->bodyRbs)
            if (engine::Rigidbody* b = limb.get()) {
                b->SetVelocity(pace);
                b->SetAngularVelocity(Vec3(0));
            }
    // The ragdoll switch makes the main body kinematic, so the push goes to the limb nearest the
    // hit, which is what falls.
    engine::Rigidbody* target = nullptr;
    float best = 0;
    if (rig && rig->isRagDoll)
        for (auto& limb : rig->bodyRbs)
            if (engine::Rigidbody* b = limb.get()) {
                const float d = glm::length(b->transform()->position() - hitPoint);
                if (!target || d < best) {
                    target = b;
                    best = d;
                }
            }
    // Without a ragdoll limb the push falls to the main body, and it is skipped if that one is
    // kinematic.
    if (!target) target = rb.get();
    if (target && !target->isKinematic()) target->AddForceAtPosition(push, hitPoint, engine::ForceMode::Impulse);
    isDead = true;
    NPCAnimationHandler* anim = enemyAnimationHandler.get();
    if (anim) anim->OnDead(true);
    if (auto* m = basicMovement.get()) m->movementValue = Vec3(0);
    if (anim) anim->MovementInput(Vec3(0));
    // isDead is already set here, so a movement order given through SetMovement while the state
    // exits becomes zero.
    if (currentNPCBaseState) currentNPCBaseState->ExitState();
}

// Ends the old state before entering the new one, so two update loops do not run side by side.
// None is ignored and leaves the current state running. Asking for the current state again exits
// and re-enters it.
void NPCBase::SwitchState(NPCStateType npcStateType) {
    if (npcStateType == NPCStateType::None) return;
    if (currentNPCBaseState) {
        currentNPCBaseState->ExitState();
        StopCoroutine(updateLoop_);
        updateLoop_ = {};
    }
    NPCBaseState* next = NPCStateFactory::GetState(npcStateType, this);
    if (!next) return;
    // Both current fields are set before EnterState, so code run from there already sees the new
    // state.
    currentNPCBaseState = next;
    currentNPCStateType = npcStateType;
    next->EnterState();
    // An inactive body runs no routines; its loop starts with the next switch once it is out.
    if (gameObject()->activeInHierarchy()) updateLoop_ = StartCoroutine(next->UpdateStateCoroutine());
}

void NPCBase::SetMovement(const Vec3& dir) {
    NPCAnimationHandler* anim = enemyAnimationHandler.get();
    if (isDead) {
        MyCustomLogs::Log("Should Not Move");
        if (auto* m = basicMovement.get()) m->movementValue = Vec3(0);
        if (anim) anim->MovementInput(Vec3(0));
        return;
    }
    if (auto* m = basicMovement.get()) m->Movement(dir);
    if (anim) anim->MovementInput(dir);
}

// For a dead body the order becomes zero, which FixedUpdate takes as no turning.
void NPCBase::SetRotation(const Vec3& dir) {
    if (auto* m = basicMovement.get()) m->Rotation(isDead ? Vec3(0) : dir);
}

void NPCBase::HighlightInTheMiniMap() {
    engine::MiniMapItem* item = minimapItem.get();
    if (MiniMapHandler* map = MiniMapHandler::Instance()) map->AddHighlightItem(item);
    if (item) item->SetEnabled(true);
}

void NPCBase::RemoveHighlightInTheMiniMap() {
    engine::MiniMapItem* item = minimapItem.get();
    if (MiniMapHandler* map = MiniMapHandler::Instance()) map->RemoveHighItem(item);
    if (item) item->SetEnabled(false);
}

void NPCBase::OnSpawn() {
    // Counted up first, so work started for this spawn reads the new number and waits left from an
    // earlier spawn no longer match.
    ++spawnSerial_;
    // Undoes death before the state switch; with isDead still set, movement orders from the
    // entering state would be zeroed.
    if (isDead) {
        if (auto* c = collider.get()) c->SetEnabled(true);
        isDead = false;
        if (auto* anim = enemyAnimationHandler.get()) anim->OnDead(false);
    }
    SwitchState(npcInitialStateType);
    if (currentNPCBaseState) currentNPCBaseState->OnSpawn();
}

void NPCBase::OnDespawn() {
    // Takes the body out of its ragdoll and empties its hand here, so the next spawn does not
    // inherit either.
    if (auto* rig = characterRigHandler.get()) rig->SetRagDoll(false);
    if (auto* hand = npcItemHolder.get()) hand->OnDeSpawn();
    if (currentNPCBaseState) currentNPCBaseState->OnDeSpawn();
    RemoveHighlightInTheMiniMap();
}
