/*
 * Wraps the shared ground vehicle with the car's door, steering wheel, HUD and camera handling. An
 * animated entry goes through the door, while an instant one goes straight to the base class.
 * Leaving first gives up the controls, then places the player at the exit point and lets the base
 * class finish. Taking control ends in the third-person view.
 */
#include "Scripts/Vehicle/CarController.h"

#include "Scripts/CameraSwitcher.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/tween.h"

using engine::Quat;
using engine::Vec3;

void CarController::OpenDoor(std::function<void()> onDoorOpened) {
    TurnDoor(doorTrans.get(), openDoorAngle, 0.5f, std::move(onDoorOpened));
}

void CarController::CloseDoor(std::function<void()> onCloseDoor) {
    // Angle 0 is the closed pose, so openDoorAngle is measured from there.
    TurnDoor(doorTrans.get(), 0, 0.25f, std::move(onCloseDoor));
}

void CarController::UpdateBehaviour() {
    VehicleBase::UpdateBehaviour();
}

void CarController::HandleSteering() {
    // Only one axis is replaced and the others are read back: a steer angle of 30 puts the
    // steering wheel at local z -30 and the hand pivot at local y -30.
    if (engine::Transform* wheel = handleTrans.get()) {
        const Vec3 e = wheel->localEulerAngles();
        wheel->SetLocalEulerAngles(Vec3(e.x, e.y, -currentSteerAngle));
    }
    if (engine::Transform* pivot = handPivotTrans.get()) {
        const Vec3 e = pivot->localEulerAngles();
        pivot->SetLocalEulerAngles(Vec3(e.x, -currentSteerAngle, e.z));
    }
    // The wheel and hands take the angle at once, while the base class eases the front colliders
    // towards it.
    GroundVehicle::HandleSteering();
}

void CarController::EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStart,
                                    std::function<void()> onComplete, bool skipTransition) {
    // Runs here once, which is why the base call below gets nullptr in its place.
    if (onStart) onStart();
    if (skipTransition || !playerTrans) {
        VehicleBase::EnteringVehicle(playerTrans, nullptr, std::move(onComplete), skipTransition);
        return;
    }
    EnterThroughDoor(playerTrans, doorTrans.get(), openDoorAngle, std::move(onComplete));
}

void CarController::ExitingVehicle(engine::Transform* playerTrans, std::function<void()> onStart,
                                   std::function<void()> onCompleted, bool skipTransition) {
    // Does nothing when the car is not being driven, so exiting an unmanned car is harmless to the
    // HUD.
    ReleaseVehicleControls();
    if (onStart) onStart();
    // The last corner in the list is the exit point. With an empty list or a lost reference the
    // player is not moved here, but the exit still completes.
    if (playerTrans && !vehicleCornerTransList.empty())
        if (engine::Transform* gate = vehicleCornerTransList.back().get())
            playerTrans->SetPositionAndRotation(gate->position(), transform()->rotation());
    VehicleBase::ExitingVehicle(playerTrans, nullptr, std::move(onCompleted), skipTransition);
}

void CarController::TakeVehicleControls(MyCharacterController* controller, CharacterRigHandler* rig) {
    // A repeated call while driving must not reset the HUD or throw the player back to third
    // person.
    if (isControlledByPlayer) return;
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) {
        hud->SetCarControls(true);
        hud->SetInteractableBtn(InteractableBtnType::CameraSwitch, false, false);
    }
    VehicleBase::TakeVehicleControls(controller, rig);
    SetForThirdPerson();
}

void CarController::ReleaseVehicleControls() {
    if (!isControlledByPlayer) return;
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetCarControls(false);
    VehicleBase::ReleaseVehicleControls();
}

void CarController::SetForFirstPerson() {
    if (CameraSwitcher* cams = CameraSwitcher::Instance()) cams->SwitchToFirstPersonCamera(firstPersonCameraPosTrans.get());
    VehicleBase::SetForFirstPerson();
}

void CarController::SetForThirdPerson() {
    if (CameraSwitcher* cams = CameraSwitcher::Instance())
        cams->SwitchToVehicleThirdPersonCamera(thirdPersonCameraPosTrans.get());
    VehicleBase::SetForThirdPerson();
}

bool CarController::AddRequiredComponentsAndSetReferences() {
    // Set before the wheel preparation, so the type is in place even when that returns false.
    vehicleType = VehicleType::Car;
    return GroundVehicle::AddRequiredComponentsAndSetReferences();
}
