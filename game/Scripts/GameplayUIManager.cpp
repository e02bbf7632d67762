#include "Scripts/GameplayUIManager.h"

#include "Scripts/Vehicle/VehicleSelection.h"
#include "engine/core/runtime.h"

engine::Routine GameplayUIManager::Initialize() {
    // The menu panels come later; the garage's initialisation already spawns the equipped vehicle.
    if (VehicleSelection* garage = vehicleSelection.get()) garage->Initialize();
    co_return;
}

void GameplayUIManager::SetTransitionPanel(bool state, float delay) {
    ++transitionPanelCalls;
    if (delay <= 0) {
        transitionPanelShown = state;
        return;
    }
    CancelInvoke("TransitionPanel");
    Invoke("TransitionPanel", delay, [this, state] { transitionPanelShown = state; });
}

void GameplayUIManager::ShowPrompt(const std::string& text) {
    if (IsInvoking("Prompt")) return;
    lastPrompt = text;
    ++promptsShown;
    Invoke("Prompt", 2.0f, [] {});
}

void GameplayUIManager::SetInteractableBtn(InteractableBtnType type, bool state, bool) {
    const unsigned bit = 1u << static_cast<unsigned>(type);
    buttonsShown = state ? (buttonsShown | bit) : (buttonsShown & ~bit);
}

bool GameplayUIManager::InteractableBtnShown(InteractableBtnType type) const {
    return (buttonsShown & (1u << static_cast<unsigned>(type))) != 0;
}

void GameplayUIManager::ShowFuelRefillPanel() {
    if (fuelRefillPanelOpen) return;
    fuelRefillPanelOpen = true;
    ++fuelRefillPanelOpened;
}

void GameplayUIManager::ShowTryNewVehicleForNextOrderPanel(VehicleInfoSO* vehicleInfo) {
    lastOfferedVehicle = vehicleInfo;
}
void GameplayUIManager::SetDirectionTxt(const std::string& text, bool) {
    lastDirectionTxt = text;
}
void GameplayUIManager::ShowOrderTimeOutPanel(GenderType genderType) {
    ++orderTimeOutPanelCalls;
    lastTimeOutGender = genderType;
}
