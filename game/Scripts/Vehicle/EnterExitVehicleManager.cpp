/*
 * Turns enter and exit button presses into calls on the walking character, using the last detected
 * enter point and controller as shared state. Detection fills that state, the player's own presses
 * are checked against it, and the forced variants overwrite it and skip those checks. Initialize
 * must run once the input hub exists, or no press arrives here.
 */
#include "Scripts/Vehicle/EnterExitVehicleManager.h"

#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/Vehicle/VehicleBase.h"

VehicleBase* EnterExitVehicleManager::CurrentVehicleBase() const {
    EnterVehicleInteractable* point = currentEnterVehicleInteractable.get();
    return point ? point->GetVehicleBase() : nullptr;
}

engine::Routine EnterExitVehicleManager::Initialize() {
    // The flag keeps a second Initialize from subscribing twice. Without a hub it stays false, so
    // a later call can still subscribe.
    if (ControlsInputManager* hub = ControlsInputManager::Instance(); hub && !subscribed_) {
        enterSub_ = hub->onEnterVehicle.Add([this](const engine::CallbackContext& c) { OnEnterVehicle(c); });
        exitSub_ = hub->onExitVehicle.Add([this](const engine::CallbackContext& c) { OnExitVehicle(c); });
        subscribed_ = true;
    }
    co_await engine::NextFrame{};
}

void EnterExitVehicleManager::OnInteractableDetected(EnterVehicleInteractable* point,
                                                     MyCharacterController* controller) {
    // Repeated reports of the same point stop here and do not refresh the button. A null point
    // means the player has left: it hides the button but keeps the last controller.
    if (currentEnterVehicleInteractable.get() == point) return;
    currentEnterVehicleInteractable = point;
    if (controller) currentMyCharacterController = controller;
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->SetInteractableBtn(InteractableBtnType::EnterVehicle, point != nullptr, false);
}

void EnterExitVehicleManager::OnEnterVehicle(const engine::CallbackContext& context) {
    // One press can report several phases; only its start counts.
    if (!context.started()) return;
    if (CurrentVehicleBase()) EnterVehicle();
}

void EnterExitVehicleManager::EnterVehicle() {
    MyCharacterController* controller = currentMyCharacterController.get();
    VehicleBase* vehicle = CurrentVehicleBase();
    if (!controller || !vehicle) return;
    // One hand-over at a time, and none into a vehicle already driven: a second tap during the
    // fade would seat the rider twice.
    if (controller->IsHandingOver() || vehicle->IsControlledByPlayer()) return;
    PlayerItemHolder* holder = controller->GetPlayerItemHolder();
    if (holder && holder->HasItem()) {
        if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->ShowPrompt("Put Item In The Food Box");
        return;
    }
    TutorialHandler* tutorial = TutorialHandler::Instance();
    // Without a live tutorial object the saved state decides. Until the tutorial is completed,
    // entries neither show an ad nor count towards one.
    if (tutorial ? tutorial->IsTutorialCompleted() : TutorialHandler::SavedCompleted()) {
        AdsCaller* ads = AdsCaller::Instance();
        // Starting from 0, three entries raise the counter to 3 and the fourth asks for the ad and
        // resets it. While the setting is off the counter keeps rising, so the first entry after
        // it is switched on may show one.
        if (AdsCaller::RemoteSettings().SitOnBikeAd && ShowAd >= 3) {
            if (ads) ads->ShowInterstitialAd();
            ShowAd = 0;
        } else {
            ++ShowAd;
        }
    }
    controller->OnEnterVehicle(currentEnterVehicleInteractable.get(), true, true);
}

void EnterExitVehicleManager::OnExitVehicle(const engine::CallbackContext& context) {
    if (!context.started()) return;
    VehicleBase* vehicle = CurrentVehicleBase();
    if (!vehicle || !vehicle->IsControlledByPlayer()) return;
    MyCharacterController* controller = currentMyCharacterController.get();
    if (!controller || controller->IsHandingOver()) return;
    const float speed = vehicle->CurrentSpeed();
    // A speed of exactly 2.0 still lets the rider out; 2.1 is refused with a prompt.
    if (speed > 2.0f) {
        MyCustomLogs::Log("CurrentSpeed = " + std::to_string(speed) + "Hence, Speed Should be Less than 2 to Exit Vehicle");
        if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->ShowPrompt("Stop Vehicle To Exit");
        return;
    }
    controller->OnExitVehicle(currentEnterVehicleInteractable.get(), true, true);
}

void EnterExitVehicleManager::ForceEnterVehicle(EnterVehicleInteractable* point, MyCharacterController* controller) {
    // Both fields are stored before the null check, so passing null clears the current point or
    // controller and starts nothing. The carried item, a running hand-over and the ad counter are
    // not looked at here.
    currentEnterVehicleInteractable = point;
    currentMyCharacterController = controller;
    if (controller && point) controller->OnEnterVehicle(point, true, false);
}

void EnterExitVehicleManager::ForceExitVehicle(EnterVehicleInteractable* point, MyCharacterController* controller) {
    // Stored even if it differs from the point the player entered by. Neither speed nor a running
    // hand-over holds a forced exit back.
    currentEnterVehicleInteractable = point;
    currentMyCharacterController = controller;
    if (controller && point) controller->OnExitVehicle(point, true, false);
}
