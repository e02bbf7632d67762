#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

// Brings the gameplay scene's managers up in a fixed order behind the loading panel.
class GameplayManager : public engine::Component, public engine::Singleton<GameplayManager> {
public:
    engine::Ref<engine::Transform> spawnPosTrans;
    bool isInitialize = false;
    bool isPaused = false;
    engine::Ref<engine::Image> DotImage;

    engine::Transform* SpawnPosTrans() const { return spawnPosTrans.get(); }
    bool IsInitialize() const { return isInitialize; }
    bool IsPaused() const { return isPaused; }
    void SetIsPaused(bool value) { isPaused = value; }
    int TotalLogIn() const;
    void SetTotalLogIn(int value);
    std::string LastLogInDate() const;
    void SetLastLogInDate(const std::string& value);

    // The eight manager steps in start-up order, then the last report.
    static constexpr std::array<const char*, 8> kStepNames = {
        "InventoryManager",        "TrafficComponent",     "NPCManager",
        "EnterExitVehicleManager", "VehicleManager",       "GameplayUIManager",
        "OrderManagementSystem",   "MyCharacterController"};
    static constexpr const char* kLastStep = "Everything Is Loaded Successfully";

    // A step's set-up routine, or none while its manager is not in the scene. Managers that come
    // with later work plug in here by step name; a step with no runner is logged and still reported.
    using StepRunner = std::function<std::optional<engine::Routine>()>;
    static void SetStepRunner(std::string_view stepName, StepRunner runner);
    static void ClearStepRunners();

    // Counts today once: saves today's date and adds one log-in day when today is later.
    void CountLogInDay();

    void Awake() override;
    void Start() override;

private:
    engine::Routine StartUp();
    std::optional<engine::Routine> RunnerFor(std::string_view stepName);
};
