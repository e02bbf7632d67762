// The game from its first scene on a fresh store: the courier walks up to the motorbike at the
// spawn point, gets on, rides along the street, brakes and gets off again.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "city/city_builder.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "riding.h"
#include "gameplay/Scenes.h"

namespace {

using engine::Key;
using engine::Vec3;

struct Ride : GameFixture {
    engine::PhysicsWorld& world = eng.physics();
    engine::InputSystem& input = eng.input();

    Ride() {
        engine::Physics::ResetLayers();
    }

    void StartGame() {
        content::StartGame();
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                        15, kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
        Seconds(1.5f);  // the loading panel hides
    }
    void Tap(Key k) { TapKey(*this, k); }
    static int VehicleTypeIndex(MyCharacterController* c) {
        return c->characterAnimationHandler->animator->GetInteger("VehicleTypeIndex");
    }
};

TEST_F(Ride, GetOnRideBrakeAndGetOff) {
    StartGame();
    VehicleManager* roster = VehicleManager::Instance();
    ASSERT_NE(roster, nullptr);
    auto* bike = dynamic_cast<BikeController*>(roster->CurrentVehicleBase());
    ASSERT_NE(bike, nullptr) << "a fresh install spawns the motorbike";
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0);
    EXPECT_TRUE(SaveSystem::GetVehicleUnlockStatus(0));
    engine::GameObject* spawnPoint = engine::GameObject::Find(city::kVehicleSpawnName);
    ASSERT_NE(spawnPoint, nullptr);
    const Vec3 spawn = spawnPoint->transform()->position();
    EXPECT_LT(glm::length(bike->transform()->position() - spawn), 0.3f) << "standing at the spawn point";
    EXPECT_TRUE(bike->IsInitialize());
    EXPECT_LT(std::abs(bike->transform()->up().y - 1.0f), 0.02f) << "parked upright";

    // The courier walks up beside it: the scan reports the enter point and the button shows.
    MyCharacterController* courier = MyCharacterController::Instance();
    ASSERT_NE(courier, nullptr);
    GameplayUIManager* hud = GameplayUIManager::Instance();
    ASSERT_NE(hud, nullptr);
    courier->transform()->SetPosition(bike->VehicleCornersTransList().back()->position() + Vec3(0, 0.05f, 0));
    Seconds(0.5f);
    EnterExitVehicleManager* entry = EnterExitVehicleManager::Instance();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->CurrentVehicleBase(), bike);
    EXPECT_TRUE(hud->InteractableBtnShown(InteractableBtnType::EnterVehicle));

    Tap(Key::E);
    EXPECT_TRUE(hud->TransitionPanelShown()) << "the screen fades";
    Tap(Key::E);  // a second tap during the fade runs no second hand-over
    Seconds(0.5f);
    EXPECT_TRUE(courier->IsSeated());
    EXPECT_TRUE(bike->IsControlledByPlayer());
    EXPECT_EQ(courier->transform()->parent(), bike->GetVehicleSeatInfoBase()->VehicleSeatPosTrans());
    EXPECT_EQ(VehicleTypeIndex(courier), 1);
    CameraSwitcher* cams = CameraSwitcher::Instance();
    EXPECT_EQ(engine::VirtualCamera::Live(), cams->ThirPersonCamera());
    EXPECT_EQ(cams->ThirPersonCamera()->follow.get(), bike->ThirdPersonCameraPosTrans()) << "driving camera";
    Seconds(1.0f);
    EXPECT_FALSE(hud->TransitionPanelShown()) << "the fade clears after the rider is seated";

    // Full throttle for 5 s up the street, a hand on the bars holding the bike to the northbound
    // lane (off the pavement it was parked on, past the kerb's lamp posts).
    const Vec3 start = bike->transform()->position();
    const float laneX = spawn.x - 3.5f;
    for (double end = engine::Time::time() + 5.0; engine::Time::time() < end;) {
        const Vec3 at = bike->transform()->position(), fwd = bike->transform()->forward();
        const float aim = std::atan2(laneX - at.x, 12.0f), heading = std::atan2(fwd.x, fwd.z);
        const float steer = std::clamp((aim - heading) / 0.5f, -1.0f, 1.0f);
        input.FeedControl(content::kStickControl, engine::Vec2(steer, 1));
        Frames(1);
    }
    input.FeedControl(content::kStickControl, engine::Vec2(0));
    const float speed = bike->CurrentSpeed();
    EXPECT_GT(speed, 30.0f);
    const Vec3 travelled = bike->transform()->position() - start;
    EXPECT_GT(travelled.z, 30.0f) << "north up the street";
    EXPECT_LT(std::abs(bike->transform()->position().x - laneX), 2.0f) << "in its lane";
    EXPECT_GT(bike->transform()->up().y, 0.8f) << "still on its wheels";

    // Getting off at speed is refused.
    Tap(Key::Q);
    EXPECT_EQ(hud->PromptText(), "Stop Vehicle To Exit");
    EXPECT_TRUE(courier->IsSeated());
    EXPECT_TRUE(log.Contains("Hence, Speed Should be Less than 2 to Exit Vehicle"));

    // Braking stops it.
    input.FeedKey(Key::Space, true);
    rt.AdvanceUntil([&] { return bike->CurrentSpeed() < 0.5f; }, 10, kDt);
    EXPECT_LT(bike->CurrentSpeed(), 2.0f);
    input.FeedKey(Key::Space, false);
    Seconds(0.3f);

    // Off again: on foot beside it, with the on-foot camera.
    Tap(Key::Q);
    Seconds(0.5f);
    EXPECT_FALSE(courier->IsSeated());
    EXPECT_FALSE(bike->IsControlledByPlayer());
    EXPECT_EQ(courier->transform()->parent(), GameplayManager::Instance()->SpawnPosTrans());
    EXPECT_LT(glm::length(courier->transform()->position() - bike->VehicleCornersTransList().back()->position()),
              0.5f)
        << "at the gate point";
    EXPECT_EQ(VehicleTypeIndex(courier), 0);
    EXPECT_TRUE(courier->IsPlayerActive());
    EXPECT_EQ(engine::VirtualCamera::Live(), cams->ThirPersonCamera());
    EXPECT_EQ(cams->ThirPersonCamera()->follow.get(), courier->transform());
    EXPECT_EQ(log.Count("TakeVehicleControls()"), 1) << "one hand-over for the double tap";
}

}  // namespace

// --- every vehicle of the roster --------------------------------------------------------------------

namespace {

TEST_F(Ride, EveryRosterVehicleIsEnteredRiddenStoppedAndLeft) {
    StartGame();
    VehicleManager* roster = VehicleManager::Instance();
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->VehicleBaseList().size(), 5u) << "motorbike, car, scooter, hoverboard, helicopter";
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(SaveSystem::GetVehicleUnlockStatus(index), index == 0) << "a fresh install has only vehicle 0";
    MyCharacterController* courier = MyCharacterController::Instance();
    engine::Transform* spawn = engine::GameObject::Find(city::kVehicleSpawnName)->transform();
    // These rides are about the vehicles, not about what stands in the street: the walkers go back to
    // the pool and no more come, so where they happen to be (it moves with any change to the start-up's
    // timing) never tips a vehicle over.
    NPCManager* walkers = NPCManager::Instance();
    ASSERT_NE(walkers, nullptr);
    walkers->gameObject()->SetActive(false);
    const std::vector<engine::Ref<NPCBase>> out = walkers->activeSpawnedNPCObjList;  // returning may edit the list
    for (const auto& walker : out)
        if (NPCBase* w = walker.get(); w && w->objectToPool) w->objectToPool->ReturnToPool();
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(roster->VehicleBaseList()[static_cast<size_t>(index)]->name());
        // Away from the old one while it is swapped, then up to the new one.
        courier->transform()->SetPosition(courier->transform()->position() + Vec3(-12, 0, 0));
        Seconds(0.5f);
        // Each ride starts from the spawn point: the last vehicle was parked back there.
        if (VehicleBase* last = roster->CurrentVehicleBase())
            last->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
        roster->SpawnVehicle(index, true);
        Seconds(1.0f);
        VehicleBase* v = roster->CurrentVehicleBase();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), index);
        EXPECT_EQ(static_cast<int>(v->GetVehicleType()), index + 1);
        const bool flies = v->GetVehicleType() == VehicleType::Helicopter;

        courier->transform()->SetPosition(v->VehicleCornersTransList().back()->position() + Vec3(0, 0.05f, 0));
        // Half a second beside it, longer if the scan has not found the enter point by then (a parked
        // helicopter still sways on its skids).
        const double besideSince = engine::Time::time();
        Seconds(0.5f);
        rt.AdvanceUntil([&] { return EnterExitVehicleManager::Instance()->CurrentVehicleBase() == v; }, 3, kDt);
        if (engine::Time::time() - besideSince > 0.6) Seconds(0.2f);
        Tap(Key::E);
        Seconds(1.0f);
        ASSERT_TRUE(courier->IsSeated());
        EXPECT_TRUE(v->IsControlledByPlayer());
        EXPECT_EQ(VehicleTypeIndex(courier), index + 1);
        Seconds(0.5f);  // the engine starts

        const Vec3 start = v->transform()->position();
        if (flies) {
            input.FeedKey(Key::Space, true);  // up first
            Seconds(2.0f);
            input.FeedKey(Key::Space, false);
            EXPECT_GT(v->transform()->position().y - start.y, 3.0f) << "lifted off";
        }
        input.FeedKey(Key::W, true);
        Seconds(5.0f);
        input.FeedKey(Key::W, false);
        Vec3 travelled = v->transform()->position() - start;
        travelled.y = 0;
        EXPECT_GT(glm::length(travelled), 10.0f);
        EXPECT_GT(VehicleTypeIndex(courier), 0);

        // Stop: the brakes on the ground, letting go and coming down in the air.
        if (flies) {
            Seconds(3.0f);
            input.FeedKey(Key::LeftCtrl, true);
            rt.AdvanceUntil([&] { return v->DistanceFromGround() < 1.0f; }, 10, kDt);
            input.FeedKey(Key::LeftCtrl, false);
        } else {
            input.FeedKey(Key::Space, true);
        }
        rt.AdvanceUntil([&] { return v->CurrentSpeed() < 0.5f; }, 15, kDt);
        input.FeedKey(Key::Space, false);
        Seconds(0.5f);
        ASSERT_LE(v->CurrentSpeed(), 2.0f);
        if (!flies) {
            EXPECT_GT(v->transform()->up().y, 0.8f) << "on its wheels";
        }

        Tap(Key::Q);
        Seconds(2.0f);  // the helicopter's door and walk take 1.5 s
        EXPECT_FALSE(courier->IsSeated());
        EXPECT_FALSE(v->IsControlledByPlayer());
        EXPECT_TRUE(courier->IsPlayerActive());
        EXPECT_EQ(VehicleTypeIndex(courier), 0);
        EXPECT_EQ(courier->transform()->parent(), GameplayManager::Instance()->SpawnPosTrans());
    }
}

TEST_F(Ride, RidingIntoAWalkerFellsItWithTheCrashSound) {
    StartGame();
    auto* bike = dynamic_cast<BikeController*>(VehicleManager::Instance()->CurrentVehicleBase());
    ASSERT_NE(bike, nullptr);
    MyCharacterController* courier = MyCharacterController::Instance();
    courier->transform()->SetPosition(bike->VehicleCornersTransList().back()->position() + Vec3(0, 0.05f, 0));
    Seconds(0.5f);
    Tap(Key::E);
    Seconds(1.5f);
    ASSERT_TRUE(courier->IsSeated());

    // Under way, one of the city's walkers stands in the street a few metres ahead.
    input.FeedKey(Key::W, true);
    rt.AdvanceUntil([&] { return bike->CurrentSpeed() > 25.0f; }, 4, kDt);
    NPCManager* npcs = NPCManager::Instance();
    ASSERT_NE(npcs, nullptr);
    ASSERT_FALSE(npcs->activeSpawnedNPCObjList.empty());
    NPCBase* walker = npcs->activeSpawnedNPCObjList.front().get();
    ASSERT_NE(walker, nullptr);
    const engine::Transform* b = bike->transform();
    walker->SwitchState(NPCStateType::IdleState);
    walker->transform()->SetPosition(b->position() + b->forward() * 6.0f);
    const int sounds = log.Count("Vehicle Taking Damage");
    rt.AdvanceUntil([&] { return walker->IsDead(); }, 2, kDt);
    input.FeedKey(Key::W, false);
    EXPECT_TRUE(walker->IsDead()) << "hit at speed, it falls as a ragdoll";
    EXPECT_GT(log.Count("Vehicle Taking Damage"), sounds) << "the crash's own feedback";
    EXPECT_TRUE(courier->IsSeated()) << "the rider stays on";
}

}  // namespace
