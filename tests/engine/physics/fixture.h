/*
 * Gives a test its own engine plus helpers that place static and dynamic shapes in it. A test
 * derives from the fixture, creates objects through the static helpers, then moves time on with
 * Run or Steps before it reads positions or events. Run takes seconds, Steps takes a count of
 * fixed steps.
 */
#pragma once
// The test engine with its physics world, stepped one fixed step per frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

struct PhysicsFixture : ::testing::Test {
    // Must stay the first member: rt and world are references taken from it, and members are built
    // in order of declaration.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    PhysicsWorld& world = eng.physics();

    void Run(float seconds) { rt.Advance(seconds, Runtime::kFixedStep); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Step(Runtime::kFixedStep);
    }

    // y is the height of the top face, not of the centre: with y = 0 and size.y = 1 the centre
    // goes to -0.5, so things come to rest on y = 0.
    static GameObject* Ground(float y = 0, Vec3 size = Vec3(200, 1, 200), int layer = 0) {
        auto* go = GameObject::Create("Ground");
        go->SetLayer(layer);
        go->transform()->SetPosition(Vec3(0, y - size.y * 0.5f, 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static GameObject* StaticBox(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static Rigidbody* DynamicBox(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), float mass = 1,
                                 int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    static Rigidbody* DynamicSphere(const std::string& name, Vec3 pos, float radius = 0.5f, float mass = 1,
                                    int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return rb;
    }
};

}  // namespace physics_test
