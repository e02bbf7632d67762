/*
 * Brings the gameplay scene up one manager at a time. Start() launches the StartUp() coroutine,
 * which walks the step names, asks RunnerFor() for each routine, awaits it and reports the step to
 * the loading panel. An unfinished tutorial, the log-in day count, the last report and the
 * background music follow, and only then does isInitialize turn true. The log-in accessors pass
 * straight to the save system, so no second copy is held here.
 */
#include "Scripts/GameplayManager.h"

#include <map>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/SoundManager.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/traffic/traffic.h"
#include "engine/core/clock.h"
#include "engine/core/prefs.h"

namespace {
// Built on first use, so a runner can be registered before this file's own statics exist. The
// transparent comparison lets find() take a string_view without building a string.
std::map<std::string, GameplayManager::StepRunner, std::less<>>& Runners() {
    static std::map<std::string, GameplayManager::StepRunner, std::less<>> runners;
    return runners;
}

void Report(const char* stepName) {
    // The panel's task runs on its own and start-up does not await it; without a panel the report
    // is dropped.
    if (SceneLoadManager* panel = SceneLoadManager::Instance())
        engine::RunTask(panel->CurrentAssetsLoaded(stepName));
}
}  // namespace

void GameplayManager::SetStepRunner(std::string_view stepName, StepRunner runner) {
    // Replaces an earlier runner of the same name. An empty function hands the step back to its
    // built-in manager, because RunnerFor() tests the stored one before calling it.
    Runners()[std::string(stepName)] = std::move(runner);
}
void GameplayManager::ClearStepRunners() {
    Runners().clear();
}

void GameplayManager::Awake() {
    ClaimInstance();
    isInitialize = false;
}

void GameplayManager::Start() {
    StartCoroutine(StartUp());
}

int GameplayManager::TotalLogIn() const {
    return SaveSystem::TotalLogIn();
}
void GameplayManager::SetTotalLogIn(int value) {
    SaveSystem::SetTotalLogIn(value);
}
std::string GameplayManager::LastLogInDate() const {
    return SaveSystem::LastLogInDate();
}
void GameplayManager::SetLastLogInDate(const std::string& value) {
    SaveSystem::SetLastLogInDate(value);
}

std::optional<engine::Routine> GameplayManager::RunnerFor(std::string_view stepName) {
    auto& runners = Runners();
    // A registered runner wins over the built-in branches even when it returns none; the step then
    // counts as missing.
    if (auto it = runners.find(stepName); it != runners.end() && it->second) return it->second();
    if (stepName == "InventoryManager") {
        if (InventoryManager* m = InventoryManager::Instance()) return m->Initialize();
    } else if (stepName == "NPCManager") {
        NPCManager* m = NPCManager::Instance();
        MyCharacterController* player = MyCharacterController::Instance();
        // The tag is searched only when there is no character controller. If that fails too, the
        // NPC manager is still initialized, with a null target.
        engine::GameObject* tagged = player ? nullptr : engine::GameObject::FindWithTag("Player");
        engine::Transform* target = player ? player->transform() : tagged ? tagged->transform() : nullptr;
        if (m) return m->Initialize(target);
    } else if (stepName == "TrafficComponent") {
        if (engine::TrafficSystem* t = engine::TrafficSystem::Instance()) {
            MyCharacterController* player = MyCharacterController::Instance();
            return t->Initialize(player ? player->transform() : nullptr);
        }
    } else if (stepName == "EnterExitVehicleManager") {
        if (EnterExitVehicleManager* m = EnterExitVehicleManager::Instance()) return m->Initialize();
    } else if (stepName == "VehicleManager") {
        if (VehicleManager* m = VehicleManager::Instance()) return m->Initialize();
    } else if (stepName == "OrderManagementSystem") {
        if (OrderManagementSystem* m = OrderManagementSystem::Instance()) return m->Initialize();
    } else if (stepName == "GameplayUIManager") {
        if (GameplayUIManager* m = GameplayUIManager::Instance()) return m->Initialize();
    } else if (stepName == "MyCharacterController") {
        if (MyCharacterController* m = MyCharacterController::Instance()) return m->Initialize();
    }
    return std::nullopt;
}

void GameplayManager::CountLogInDay() {
    const engine::Date today = engine::Clock::Today();
    const std::string saved = SaveSystem::LastLogInDate();
    std::optional<engine::Date> last = engine::Date::Parse(saved);
    if (!last) {
        // The store can be edited by hand; a day that cannot be read counts as not yet counted.
        MyCustomLogs::LogError(
            "GameplayManager => CountLogInDay() LastLogInDate is not a date; counting today");
    }
    // Only a later day counts. With day 10 saved, a start on day 10 or on day 9 changes nothing,
    // and a start on day 14 adds one, not four.
    if (!last || today > *last) {
        engine::PrefBatch day;  // the date and the count go together, or a kill loses the day for good
        SaveSystem::SetLastLogInDate(today.ToString());
        SaveSystem::SetTotalLogIn(SaveSystem::SaturatingAdd(SaveSystem::TotalLogIn(), 1));
    }
}

engine::Routine GameplayManager::StartUp() {
    // Nine is the number of reports sent below: eight steps and the last one. It has to change
    // together with kStepNames.
    if (SceneLoadManager* panel = SceneLoadManager::Instance())
        engine::RunTask(panel->CreateLoadGameAssets(9));
    co_await engine::NextFrame{};
    for (const char* step : kStepNames) {
        if (std::optional<engine::Routine> routine = RunnerFor(step)) {
            co_await std::move(*routine);
        } else {
            MyCustomLogs::LogError(std::string("GameplayManager => StartUp() ") + step + " is missing");
        }
        // Sent for a missing step too, so the panel still gets all nine reports.
        Report(step);
        co_await engine::NextFrame{};
    }
    TutorialHandler* tutorial = TutorialHandler::Instance();
    // Without a handler in the scene the saved flag decides, so its absence is logged only while
    // the tutorial is still to be done.
    const bool tutorialDone = tutorial ? tutorial->IsTutorialCompleted() : TutorialHandler::SavedCompleted();
    if (!tutorialDone) {
        if (tutorial)
            co_await tutorial->Initialize();
        else
            MyCustomLogs::LogError("GameplayManager => StartUp() TutorialHandler is missing");
    }
    CountLogInDay();
    Report(kLastStep);
    co_await engine::NextFrame{};
    SoundManager* sound = SoundManager::Instance();
    if (sound && sound->gameplayBGSFX)
        sound->PlayAudioSource(sound->gameplayBGSFX.get(), true, 0);
    else
        MyCustomLogs::LogError("GameplayManager => StartUp() SoundManager or its gameplayBGSFX is missing");
    // Set after all the steps have been awaited; missing music is logged but does not hold it
    // back.
    isInitialize = true;
    co_await engine::NextFrame{};
}
