#pragma once
// Switches the player between walking and driving: remembers the enter point the player stands at,
// shows the enter button, answers the enter and exit actions with their rules and hands the move to
// the walking character. The roster forces entries and exits for its vehicle swaps.
#include "Scripts/ControlsInputManager.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class EnterVehicleInteractable;
class MyCharacterController;
class VehicleBase;

class EnterExitVehicleManager : public engine::Component, public engine::Singleton<EnterExitVehicleManager> {
public:
    engine::Ref<EnterVehicleInteractable> currentEnterVehicleInteractable;
    engine::Ref<MyCharacterController> currentMyCharacterController;
    int ShowAd = 0;

    VehicleBase* CurrentVehicleBase() const;

    engine::Routine Initialize();
    void OnInteractableDetected(EnterVehicleInteractable* enterVehicleInteractable,
                                MyCharacterController* _myCharacterController);
    void OnEnterVehicle(const engine::CallbackContext& context);
    void EnterVehicle();
    void OnExitVehicle(const engine::CallbackContext& context);
    void ForceEnterVehicle(EnterVehicleInteractable* enterVehicleInteractable,
                           MyCharacterController* myCharacterController);
    void ForceExitVehicle(EnterVehicleInteractable* enterVehicleInteractable,
                          MyCharacterController* myCharacterController);

    void Awake() override { ClaimInstance(); }

private:
    bool subscribed_ = false;
    // End with the manager, so a hub kept for the run never calls a destroyed one.
    engine::Subscription enterSub_, exitSub_;
};
