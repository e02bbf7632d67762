#pragma once
// Placeholder of the HUD until its own work lands: the members the order loop and the vehicles
// call, recording what was asked and drawing nothing. Its start-up initialises the garage, which
// makes the scene's first vehicle spawn.
#include <string>

#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class VehicleInfoSO;
class VehicleSelection;

// The on-screen buttons by type.
enum class InteractableBtnType { EnterVehicle = 0, ExitVehicle, PickNDrop, CameraSwitch, Wheelie, Brake, Nos };

class GameplayUIManager : public engine::Component, public engine::Singleton<GameplayUIManager> {
public:
    engine::Routine Initialize();
    void SetDirectionTxt(const std::string& text, bool state);
    void ShowOrderTimeOutPanel(GenderType genderType);

    void SetTransitionPanel(bool state, float delay);
    // A prompt is dropped while another is showing (2 s each).
    void ShowPrompt(const std::string& text);
    void SetInteractableBtn(InteractableBtnType type, bool state, bool flash);
    bool InteractableBtnShown(InteractableBtnType type) const;
    void SetVehicleControls(bool state) { vehicleControlsShown = state; }
    void SetBikeControls(bool state) { bikeControlsShown = state; }
    void SetCarControls(bool state) { carControlsShown = state; }
    void SetCharacterControls(bool state) { characterControlsShown = state; }
    void UpdateFuel(float fill) { fuelFill = fill; }
    void ShowFuelRefillPanel();
    void ShowTryNewVehicleForNextOrderPanel(VehicleInfoSO* vehicleInfo);

    engine::Ref<VehicleSelection> vehicleSelection;

    // What was last asked of the HUD (it shows nothing yet).
    bool transitionPanelShown = false;
    int transitionPanelCalls = 0;
    std::string lastPrompt;
    int promptsShown = 0;
    bool vehicleControlsShown = false, bikeControlsShown = false, carControlsShown = false;
    bool characterControlsShown = true;
    float fuelFill = 1;
    bool fuelRefillPanelOpen = false;
    int fuelRefillPanelOpened = 0;
    VehicleInfoSO* lastOfferedVehicle = nullptr;
    unsigned buttonsShown = 0;
    std::string lastDirectionTxt;
    int orderTimeOutPanelCalls = 0;
    GenderType lastTimeOutGender = GenderType::Male;

    void Awake() override { ClaimInstance(); }
};
