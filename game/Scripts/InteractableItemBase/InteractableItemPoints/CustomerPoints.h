#pragma once
// The two customers of a delivery: the pick-up point's hands the packet to the player, the drop-off
// point's takes it. Each point borrows a pedestrian body as its customer, stands it at its spot
// with a glow and an arrow, cues the HUD while the player is near, and after the hand-over lets
// the customer thank the player and walk off before both go back to their pools.
#include <optional>

#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"
#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class NPCBase;
class ObjectToPool;
namespace engine {
class Text;
}

class CustomerPointBase : public PickNDropInteractableBase {
public:
    static constexpr float kPlaceDelay = 1.0f;   // first placing after the first activation
    static constexpr float kThankSeconds = 2.0f;
    static constexpr float kWalkAwaySeconds = 5.0f;

    engine::Ref<ObjectToPool> objectToPool;
    engine::Ref<engine::Transform> customerSpawnPos;
    engine::Ref<engine::GameObject> glowAreaObj;
    engine::Ref<engine::GameObject> arrowObj;
    engine::Ref<NPCBase> currentNPCBase;
    engine::Ref<engine::Transform> playerTrans_;
    float detectRadius = 5;
    bool isFlashing = false;
    engine::RoutineHandle textPulseRoutine;

    NPCBase* CurrentNPCBase() const;
    // The gender of the customer standing at the point; none while no customer stands there.
    std::optional<GenderType> CustomerGender() const;

    void OnSpawn();
    void OnDeSpawn();
    void OnOrderCompletionTimeOut();
    void ReturnToPool();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    // A point keeps its listeners when it goes back to the pool, but leaves the item holder so a
    // pooled point cannot be worked from afar.
    void OnDisable() override;

protected:
    virtual bool IsPickUp() const = 0;
    virtual engine::Text* Label() const = 0;
    // The player's item holder of the interaction running now.
    class PlayerItemHolder* InteractingHolder() const;
    void StartWalkAway();
    void HideCues();
    void ListenForOrderFailure();
    void LeaveWaiting();

private:
    engine::Routine OnSpawnAsync();
    engine::Routine MoveNPCInsideHouse();
    engine::Routine ColorfulFlashExitButton();
    engine::Routine TextZoomPulse(engine::Ref<engine::Transform> label);
    void DetectPlayerDistance();
    engine::RoutineHandle flashRoutine_;
};

class PickUpInteractablePoint : public CustomerPointBase {
public:
    void OnInteract() override;

protected:
    bool IsPickUp() const override { return true; }
    engine::Text* Label() const override;
};

class DropInteractablePoint : public CustomerPointBase {
public:
    void OnInteract() override;

protected:
    bool IsPickUp() const override { return false; }
    engine::Text* Label() const override;
};
