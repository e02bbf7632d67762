#pragma once
// The gameplay scene as the game builds it, started up, for the benchmarks that ride in it.
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "gameplay/Scenes.h"

// The pavements filled to the wanted number of walkers at once, as the start-up's cycle does over time
// (it adds one a turn while others walk off).
inline void FillPavements() {
    NPCManager* walkers = NPCManager::Instance();
    if (!walkers) return;
    for (int attempt = 0;
         attempt < 1000 && static_cast<int>(walkers->activeSpawnedNPCObjList.size()) < walkers->TotalNPCsStrength();
         ++attempt)
        walkers->SpawnWalkingNPCsAroundPlayer(true);
}

struct GameplayBenchScene {
    static constexpr float kFrame = 1.0f / 60;

    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::InputSystem& input = eng.input();

    GameplayBenchScene() {
        rt.BeginBuild();
        content::BuildGameplayScene();
        rt.EndBuild();
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                        30.0f);
        rt.Advance(1.5f);
    }
    void Press(engine::Key k) {
        input.FeedKey(k, true);
        rt.Advance(2 * kFrame);
        input.FeedKey(k, false);
        rt.Advance(kFrame);
    }
    // The courier set down at the vehicle's gate point, the enter key pressed, then `settle` seconds.
    void GetOn(VehicleBase* vehicle, float settle) {
        if (MyCharacterController* courier = MyCharacterController::Instance())
            courier->transform()->SetPosition(vehicle->VehicleCornersTransList().back()->position() +
                                              engine::Vec3(0, 0.05f, 0));
        rt.Advance(0.5f);
        Press(engine::Key::E);
        rt.Advance(settle);
    }
};
