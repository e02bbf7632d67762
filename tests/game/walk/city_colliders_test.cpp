// The city's collision boxes as the courier meets them: it steps up onto a pavement slab, is
// stopped by a wall, and the camera cone looks past the ground.
#include <memory>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "city/city_builder.h"
#include "engine/camera/virtual_camera.h"
#include "walk_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct CityCollidersTest : WalkFixture {
    engine::GameObject* city = nullptr;
    void SetUp() override {
        auto layout = std::make_shared<city::CityLayout>();
        layout->groundHalfExtent = 100;
        layout->groundHeight = 0;
        // A kerb-high slab 3 m ahead, then a building 10 m ahead.
        layout->colliders.push_back({Vec3(0, 0.075f, 5), Vec3(5, 0.075f, 2), city::ColliderKind::Kerb});
        layout->colliders.push_back({Vec3(0, 5, 13), Vec3(5, 5, 3), city::ColliderKind::Building});
        engine::Runtime::Current().BeginBuild();
        city = engine::GameObject::Create(city::kCityRootName);
        city->AddComponent<city::CityData>()->layout = layout;
        engine::Runtime::Current().EndBuild();
        content::AddCityColliders(city);
        content::AddCityColliders(city);  // once per city root
    }
};

TEST_F(CityCollidersTest, TheCourierStepsOntoThePavementAndStopsAtTheWall) {
    ASSERT_NE(city->transform()->Find("Colliders"), nullptr);
    EXPECT_EQ(city->transform()->Find("Colliders")->childCount(), 3);
    content::Courier c = Courier();
    Stick(Vec2(0, 1));
    Seconds(1.6f);
    const Vec3 onSlab = c.controller->transform()->position();
    EXPECT_GT(onSlab.z, 3.5f);
    EXPECT_NEAR(onSlab.y, 0.15f, 0.05f) << "up on the slab";
    Seconds(3.0f);
    const Vec3 atWall = c.controller->transform()->position();
    EXPECT_LT(atWall.z, 10.0f - 0.3f + 0.05f) << "the capsule stops at the building's face";
    EXPECT_GT(atWall.z, 9.0f);
}

TEST_F(CityCollidersTest, TheCameraConeLooksPastTheGround) {
    CameraSwitcher* cams = content::BuildCameraRigs(Vec3(0), engine::Quat(1, 0, 0, 0));
    engine::Camera* cam = cams->mainCamera.get();
    cam->GetComponent<engine::CameraBrain>()->SetEnabled(false);  // hold the camera where it is put
    cam->transform()->SetPositionAndRotation(Vec3(0, 1.5f, 0), engine::Quat(1, 0, 0, 0));
    auto* cone = cam->GetComponent<RaycastFoodBoxInteraction>();
    ASSERT_NE(cone, nullptr);
    // A drop-off point whose collider sits half in the ground 3 m ahead: only the 30-degree-down row
    // reaches it, and that cast touches the ground first on its way.
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* go = engine::GameObject::Create("DropUp");
    go->SetTag("DropUp");
    go->transform()->SetPosition(Vec3(0, 0, 3));
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* point = go->AddComponent<DropInteractablePoint>();
    engine::Runtime::Current().EndBuild();
    Frames(2);
    EXPECT_EQ(cone->currentDropUp.get(), point);
}

}  // namespace
