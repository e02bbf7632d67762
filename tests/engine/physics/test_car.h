#pragma once
// A 1,200 kg car for physics tests and benchmarks: body box on a child, four wheels on child nodes
// (front left, front right, rear left, rear right), the centre of mass low.
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace engine::testing {

inline Rigidbody* BuildTestCar(Vec3 pos, Quat rot, WheelCollider** wheels /* four */) {
    auto* root = GameObject::Create("Car");
    root->transform()->SetPositionAndRotation(pos, rot);
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(1200);
    auto* body = GameObject::Create("BodyCollider", root->transform());
    auto* box = body->AddComponent<BoxCollider>();
    box->SetSize(Vec3(1.8f, 0.6f, 4.2f));
    box->SetCenter(Vec3(0, 0.3f, 0));
    const Vec3 at[4] = {Vec3(-0.8f, 0, 1.3f), Vec3(0.8f, 0, 1.3f), Vec3(-0.8f, 0, -1.3f), Vec3(0.8f, 0, -1.3f)};
    for (int i = 0; i < 4; ++i) {
        auto* node = GameObject::Create("Wheel", root->transform());
        node->transform()->SetLocalPosition(at[i]);
        auto* w = node->AddComponent<WheelCollider>();
        w->radius = 0.35f;
        w->suspensionDistance = 0.2f;
        w->suspensionSpring = JointSpring{35000, 4500, 0.5f};
        wheels[i] = w;
    }
    rb->SetCenterOfMass(Vec3(0, -0.1f, 0));
    return rb;
}

}  // namespace engine::testing
