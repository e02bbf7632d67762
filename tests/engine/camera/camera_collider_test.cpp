#include <gtest/gtest.h>

#include "engine/assembly/engine.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

constexpr int kPlayerLayer = 8;

// A sphere rig 4 m behind a courier at the origin, its pivot 1.5 m up, and a wall that can stand
// between them.
struct CameraColliderTest : ::testing::Test {
    Engine eng = Engine::ForTest();  // its physics world is the rigs' obstacles
    Runtime& rt = eng.runtime();
    Camera* cam = nullptr;
    VirtualCamera* rig = nullptr;
    CameraCollider* collider = nullptr;
    const Vec3 pivot{0, 1.5f, 0};

    void SetUp() override {
        Physics::ResetLayers();
        GameObject* camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>();
        camGo->AddComponent<CameraBrain>();
        GameObject* player = GameObject::Create("Player");
        player->SetLayer(kPlayerLayer);
        player->AddComponent<CapsuleCollider>();  // the courier's own body never pushes the camera
        player->transform()->SetPosition(Vec3(0, 0.5f, 0));
        GameObject* rigGo = GameObject::Create("Rig");
        rig = rigGo->AddComponent<VirtualCamera>();
        rig->orbit = OrbitStyle::Sphere;
        rig->orbitRadius = 4;
        rig->orbitHeight = 1.0f;
        rig->yAxis = {0, -10, 60, false, 60, 0, false};
        rig->follow = player->transform();
        collider = rigGo->AddComponent<CameraCollider>();
        collider->collideAgainst = Physics::kDefaultRaycastLayers & ~LayerBit(kPlayerLayer);
    }
    void TearDown() override { Physics::ResetLayers(); }
    GameObject* Wall(Vec3 at) {
        auto* go = GameObject::Create("Wall");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vec3(20, 10, 0.5f));
        return go;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60.0f);
    }
    float Distance() const { return glm::length(cam->transform()->position() - Vec3(0, 1.5f, 0)); }
};

}  // namespace

TEST_F(CameraColliderTest, PulledInFrontOfAWallAtOnceAndEasedBackOut) {
    Frames(2);
    EXPECT_NEAR(Distance(), 4.0f, 1e-3f) << "nothing in the way, nothing pulled in (the courier's body excluded)";

    GameObject* wall = Wall(Vec3(0, 1, -2));  // its face towards the courier at z = -1.75
    Frames(1);
    EXPECT_LT(Distance(), 1.75f - collider->radius + 0.02f) << "in front of the wall from the first frame";
    EXPECT_GT(Distance(), 1.0f);
    EXPECT_FALSE(Physics::CheckSphere(cam->transform()->position(), collider->radius * 0.9f,
                                      Physics::kDefaultRaycastLayers & ~LayerBit(kPlayerLayer)));
    EXPECT_TRUE(collider->pulledIn());
    // The view still looks along the same line at the courier.
    const Vec3 forward = cam->transform()->rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(pivot - cam->transform()->position())), 1.0f, 1e-3f);

    GameObject::Destroy(wall);
    Frames(1);  // gone at the end of the frame
    Frames(1);
    const float afterOne = Distance();
    EXPECT_GT(afterOne, 1.5f);
    EXPECT_LT(afterOne, 3.0f) << "eases back out instead of jumping";
    Frames(120);
    EXPECT_NEAR(Distance(), 4.0f, 1e-2f) << "the view comes back";
    EXPECT_FALSE(collider->pulledIn());
}

// Dragging the view round so the line to the camera crosses a building pulls it in on that side only.
TEST_F(CameraColliderTest, TurningTheViewIntoAWallPullsInOnlyWhileItIsInTheWay) {
    Wall(Vec3(0, 1, 2));  // in front of the courier, behind the camera only when it turns round
    Frames(2);
    EXPECT_NEAR(Distance(), 4.0f, 1e-3f);
    rig->xAxis.value = 180;
    Frames(1);
    EXPECT_LT(Distance(), 1.75f);
    rig->xAxis.value = 90;
    Frames(200);
    EXPECT_NEAR(Distance(), 4.0f, 1e-2f);
}
