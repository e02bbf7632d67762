// The camera in the city: walking along a block and dragging the view round never puts it inside a
// building, and the view comes back out once the building is no longer in the way.
#include <algorithm>

#include "Scripts/GameplayManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/visual.h"
#include "gameplay/Scenes.h"
#include "walk_fixture.h"

namespace {

struct CityCamera : WalkFixture {};

TEST_F(CityCamera, DraggingTheViewAlongABlockNeverPutsTheCameraInABuilding) {
    engine::Runtime::Current().BeginBuild();
    content::BuildGameplayScene();
    engine::Runtime::Current().EndBuild();
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                    30.0f, kDt);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    Seconds(1.0f);

    int inside = 0, pulledIn = 0, frames = 0;
    float closest = 1e9f;
    Stick(engine::Vec2(0, 1));  // along the block
    for (int i = 0; i < 480; ++i) {
        engine::VirtualCamera* rig = engine::VirtualCamera::Live();
        ASSERT_NE(rig, nullptr);
        input.InjectDrag(engine::Vec2(25, 0));  // a steady drag round and round
        Frames(1);
        const engine::Vec3 at = cam->transform()->position();
        ++frames;
        // Buildings only: a pedestrian may walk through where the camera is.
        engine::Collider* hits[8] = {};
        const int n = engine::Physics::OverlapSphere(at, 0.1f, hits, content::CameraSolidLayers(),
                                                     engine::QueryTriggerInteraction::Ignore);
        if (std::any_of(hits, hits + n, [](engine::Collider* c) { return !c->gameObject()->GetComponentInParent<NPCBase>(); }))
            ++inside;
        if (auto* c = rig->GetComponent<engine::CameraCollider>()) {
            pulledIn += c->pulledIn();
            closest = std::min(closest, c->distance());
        }
    }
    Stick(engine::Vec2(0, 0));
    RecordProperty("framesPulledIn", std::to_string(pulledIn));
    EXPECT_EQ(inside, 0) << "of " << frames << " frames";
    EXPECT_GT(pulledIn, 0) << "the walk met no building; the test shows nothing";
    EXPECT_GT(closest, 0.1f);
}

}  // namespace
