#pragma once
// Every pedestrian and every customer: a pooled body with one behaviour state at a time, hurt
// by vehicles into a ragdoll, moved and turned on order by its mover.
#include <cstdint>
#include <map>
#include <memory>

#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/IDamagableInterface.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/NPCBase/GenderType.h"
#include "Scripts/NPCBase/NPCAnimationHandler.h"
#include "Scripts/NPCBase/NPCItemHolder.h"
#include "Scripts/NPCBase/NPCStates/NPCBaseState.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

// Carries the body's movement and facing orders out each physics step.
class BasicMovement : public engine::Component {
public:
    float movementSpeed = 3;
    float rotationSpeeds = 500;
    engine::Vec3 movementValue{0};
    engine::Vec3 rotationValue{0};

    void Movement(const engine::Vec3& dir) { movementValue = dir; }
    void Rotation(const engine::Vec3& dir) { rotationValue = engine::Vec3(dir.x, 0, dir.z); }
    void FixedUpdate() override;
};

class NPCBase : public engine::Component, public IDamagableInterface {
public:
    GenderType genderType = GenderType::Male;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> collider;
    engine::Ref<CharacterRigHandler> characterRigHandler;
    engine::Ref<engine::MiniMapItem> minimapItem;
    engine::Ref<NPCAnimationHandler> enemyAnimationHandler;
    engine::Ref<BasicMovement> basicMovement;
    engine::Ref<NPCItemHolder> npcItemHolder;
    engine::Ref<ObjectToPool> objectToPool;
    NPCStateType npcInitialStateType = NPCStateType::None;
    float totalHealth = 20;
    NPCBaseState* currentNPCBaseState = nullptr;
    std::map<NPCStateType, std::unique_ptr<NPCBaseState>> npcBaseStateDict;
    NPCStateType currentNPCStateType = NPCStateType::None;
    bool isDead = false;
    bool isInitialize = false;
    float currentStunDuration = 0;

    GenderType GetGenderType() const { return genderType; }
    engine::Rigidbody* RB() const { return rb.get(); }
    engine::Collider* Collider() const { return collider.get(); }
    CharacterRigHandler* GetCharacterRigHandler() const { return characterRigHandler.get(); }
    NPCAnimationHandler* GetNPCAnimationHandler() const { return enemyAnimationHandler.get(); }
    NPCItemHolder* GetNPCItemHolder() const { return npcItemHolder.get(); }
    BasicMovement* GetBasicMovement() const { return basicMovement.get(); }
    bool IsDead() const { return isDead; }
    bool IsInitialize() const { return isInitialize; }
    NPCBaseState* CurrentNPCBaseState() const { return currentNPCBaseState; }
    NPCStateType CurrentNPCStateType() const { return currentNPCStateType; }
    // Counts spawns, so work planned for one spawn can tell it is still the same one.
    uint64_t SpawnSerial() const { return spawnSerial_; }

    void TakeDamage(float damageValue, engine::Vec3 hitPoint, NatureElementType hitElement,
                    float stunDuration) override;
    virtual void SwitchState(NPCStateType npcStateType);
    void SetMovement(const engine::Vec3& dir);
    void SetRotation(const engine::Vec3& dir);
    void HighlightInTheMiniMap();
    void RemoveHighlightInTheMiniMap();
    void OnSpawn();
    void OnDespawn();

    // Set-up at creation and at the first frame.
    void Awake() override;
    void Start() override;

protected:
    void Dead(float damageValue, const engine::Vec3& hitPoint);
    engine::Routine InitializeCoroutine();

private:
    engine::RoutineHandle updateLoop_;
    uint64_t spawnSerial_ = 0;
};

// The templates carry this; it behaves as the base does.
class NPCHuman : public NPCBase {
public:
    void Awake() override { NPCBase::Awake(); }
    void Start() override { NPCBase::Start(); }
    void FixedUpdate() override {}
};
