#pragma once
// A gameplay scene of the vehicles' neighbours: ground, the courier with his hub and camera rigs,
// the pool, the HUD, the enter and exit manager and the roster of content's vehicles.
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "gameplay/Hud.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "riding.h"
#include "player/Courier.h"
#include "vehicles/Vehicles.h"

struct VehicleFixture : GameFixture {
    engine::PhysicsWorld& world = eng.physics();
    engine::InputSystem& input = eng.input();
    content::Courier courier;
    GameplayUIManager* hud = nullptr;
    EnterExitVehicleManager* entry = nullptr;
    VehicleManager* roster = nullptr;
    OrderManagementSystem* orders = nullptr;
    engine::Transform* spawn = nullptr;

    VehicleFixture() {
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        AddGround(400);
        engine::GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        hud = content::BuildHud();
        orders = engine::GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        entry = engine::GameObject::Create("EnterExitVehicleManager")->AddComponent<EnterExitVehicleManager>();
        roster = engine::GameObject::Create("VehicleManager")->AddComponent<VehicleManager>();
        roster->vehicleBaseList = content::VehicleRoster();
        spawn = engine::GameObject::Create("VehicleSpawnPoint")->transform();
        spawn->SetPosition(engine::Vec3(3, 0, 4));
        roster->defaultVehicleSpawnVehicleTrans = spawn;
        courier = content::BuildCourier(nullptr, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        Frames(1);
        courier.controller->StartCoroutine(courier.controller->Initialize());
        entry->StartCoroutine(entry->Initialize());
        roster->StartCoroutine(roster->Initialize());
        Frames(3);
    }

    MyCharacterController* player() const { return courier.controller; }

    // Spawns a roster vehicle at the spawn point and lets it settle.
    VehicleBase* Spawn(int index) {
        roster->SpawnVehicle(index, true);
        Seconds(1.0f);
        return roster->CurrentVehicleBase();
    }
    void Tap(engine::Key k) { TapKey(*this, k); }
    // Walks up to the vehicle's gate point and presses EnterVehicle; waits out the fade.
    void GetOn(VehicleBase* v) {
        StepUpAndEnter(*this, player(), v);
        Seconds(0.6f);
    }
    static engine::CallbackContext Started() {
        engine::CallbackContext c;
        c.phase = engine::InputActionPhase::Started;
        return c;
    }
};
