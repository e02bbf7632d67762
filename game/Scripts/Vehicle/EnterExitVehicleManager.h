#pragma once
// Switches the player between walking and driving: remembers the enter point the player stands at,
// shows the enter button, answers the enter and exit actions with their rules and hands the move to
// the walking character. The roster forces entries and exits for its vehicle swaps.
#include "Scripts/ControlsInputManager.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class EnterVehicleInteractable;
class MyCharacterController;
class VehicleBase;

class EnterExitVehicleManager : public engine::Component {
public:
    static EnterExitVehicleManager* Instance() { return instance_.get(); }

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

    void Awake() override {
        if (!instance_) instance_ = this;
    }
    void OnDestroy() override;

private:
    bool subscribed_ = false;
    engine::EventToken enterToken_ = 0, exitToken_ = 0;
    static inline engine::Ref<EnterExitVehicleManager> instance_;
};
