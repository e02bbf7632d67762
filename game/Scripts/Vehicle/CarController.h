#pragma once
// The car: a steering wheel and hand pivot that follow the steer angle, a driver's door, its own HUD
// group, and first-person and vehicle third-person cameras.
#include "Scripts/Vehicle/GroundVehicle.h"

class CarController : public GroundVehicle {
public:
    engine::Ref<engine::Transform> doorTrans;
    float openDoorAngle = 50;

    void OpenDoor(std::function<void()> onDoorOpened);
    void CloseDoor(std::function<void()> onCloseDoor);

    void UpdateBehaviour() override;
    void HandleSteering() override;
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingComplete, bool skipTransition) override;
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> onStartExitingVehicle,
                        std::function<void()> onExitVehicleCompleted, bool skipTransition) override;
    void TakeVehicleControls(MyCharacterController* controller, CharacterRigHandler* rig) override;
    void ReleaseVehicleControls() override;
    void SetForFirstPerson() override;
    void SetForThirdPerson() override;
    bool AddRequiredComponentsAndSetReferences() override;
};
