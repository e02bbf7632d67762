// The city's collision boxes as the courier meets them: it steps up onto a pavement slab, is
// stopped by a wall, and the camera cone looks past the ground.
#include <memory>

#include "city/city_builder.h"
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

}  // namespace
