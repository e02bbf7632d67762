#pragma once
// What the vehicle suites do alike: open ground to stand on, a key tapped as a player taps it, and
// the courier stepped up to a vehicle's gate point pressing Enter.
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "player/Courier.h"

// A flat box on the ground layer, its top at y = 0.
inline engine::GameObject* AddGround(float size) {
    auto* g = engine::GameObject::Create("Ground");
    g->SetLayer(content::kGroundLayer);
    g->transform()->SetPosition(engine::Vec3(0, -0.5f, 0));
    g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(size, 1, size));
    return g;
}

// Down for two frames, up for one.
inline void TapKey(GameFixture& f, engine::Key k) {
    f.eng.input().FeedKey(k, true);
    f.Frames(2);
    f.eng.input().FeedKey(k, false);
    f.Frames(1);
}

// At the vehicle's gate point, where the scan finds its enter point, then EnterVehicle.
inline void StepUpAndEnter(GameFixture& f, MyCharacterController* player, VehicleBase* v) {
    player->transform()->SetPosition(v->VehicleCornersTransList().back()->position() + engine::Vec3(0, 0.05f, 0));
    f.Seconds(0.3f);
    TapKey(f, engine::Key::E);
}
