#pragma once
// The walking courier's suites: the game fixture with its physics world and input system at hand, and the
// project's layers; helpers to build the courier on a ground slab and take control.
#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "engine/assembly/engine.h"
#include "engine/core/routine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "player/Courier.h"

struct WalkFixture : GameFixture {
    engine::PhysicsWorld& world = eng.physics();
    engine::InputSystem& input = eng.input();

    WalkFixture() { content::RegisterGameLayers(); }

    // A static slab whose top is at y = top, on the default layer (the courier's ground).
    engine::GameObject* Ground(float top = 0.0f, float half = 200.0f, engine::Vec3 centre = engine::Vec3(0)) {
        engine::GameObject* g = engine::GameObject::Create("Ground");
        g->transform()->SetPosition(centre + engine::Vec3(0, top - 0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(half * 2, 1.0f, half * 2));
        return g;
    }

    // The courier with its hub and rigs, control taken as the gameplay start-up does.
    content::Courier Courier(engine::Vec3 at = engine::Vec3(0), engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
        content::Courier c = content::BuildCourier(nullptr, at, rot);
        Frames(1);
        c.controller->StartCoroutine(c.controller->Initialize());
        Frames(3);
        return c;
    }

    // Holds the on-screen stick at v (sent as the virtual control the joystick writes).
    void Stick(engine::Vec2 v) { input.FeedControl(content::kStickControl, v); }

    static float Yaw(const engine::Transform* t) { return engine::math::EulerAngles(t->rotation()).y; }
    static engine::Vec2 Flat(engine::Vec3 p) { return {p.x, p.z}; }
};
