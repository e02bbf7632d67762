// Riding in a real window under a private X server: the motorbike from behind and from the seat,
// and the road traffic at a junction.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/visual.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/traffic/traffic.h"
#include "game_fixture.h"
#include "riding.h"
#include "gameplay/Scenes.h"

namespace {

using engine::Vec3;

// Shared by the display, the shots and the projection in CarsOnScreen, whose aspect ratio has to
// match the window's.
constexpr int kWidth = 640, kHeight = 360;

// Mean absolute difference of two frames of the same size, 0..255.
float Difference(const engine::render::FrameImage& a, const engine::render::FrameImage& b) {
    // Frames that cannot be compared count as equal, so a missing or odd-sized picture fails the
    // checks that ask for a difference.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    double sum = 0;
    // Taken byte by byte over all colour channels: values of 10 and 250 add 240, whichever picture
    // is the brighter.
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return static_cast<float>(sum / static_cast<double>(a.rgb.size()));
}

// Traffic cars whose middle the main camera sees within range, on the screen of the given size.
int CarsOnScreen(const engine::TrafficSystem& traffic, float range) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return 0;
    const engine::Transform* t = cam->transform();
    const engine::Mat4 viewProj =
        engine::render::PerspectiveProjection(cam->fieldOfView, float(kWidth) / float(kHeight), cam->nearClip,
                                              cam->farClip) *
        engine::render::ViewMatrix(t->position(), t->rotation());
    int n = 0;
    for (const engine::TrafficSystem::Car& c : traffic.cars()) {
        const engine::GameObject* go = c.object.get();
        if (!c.active || !go) continue;
        // Aims 0.8 m above the car's position, at its body rather than at the road.
        const Vec3 p = go->transform()->position() + Vec3(0, 0.8f, 0);
        if (glm::length(p - t->position()) > range) continue;
        const engine::Vec4 clip = viewProj * engine::Vec4(p, 1);
        if (clip.w <= 0.1f) continue;
        // Leaves out the outer tenth on each side: across 640 pixels, the middle has to fall
        // between 32 and 608. What stands in front of a car is not considered, so one behind a
        // building counts too.
        if (std::abs(clip.x / clip.w) < 0.9f && std::abs(clip.y / clip.w) < 0.9f) ++n;
    }
    return n;
}

}  // namespace

// Sets the game up without a window and opens one only for each picture, which keeps the long
// stretches of riding and waiting free of drawing. The views are taken in turn from one session:
// behind the bike, from its seat, then from a camera placed over a busy junction.
TEST(RideWindow, ThirdAndFirstPersonOnTheBikeAndTrafficAtAJunction) {
    if (!engine::render::VirtualDisplay::Available()) GTEST_SKIP() << "no Xvfb on this machine";
    engine::render::VirtualDisplay display;
    std::string err;
    if (!display.Start(kWidth, kHeight, err)) GTEST_SKIP() << err;

    // The empty TestBody makes the test fixture a complete class, so it can be used as a plain
    // local. It is created only after the display has started.
    struct Fixture : GameFixture {
        void TestBody() override {}
    } game;
    engine::InputSystem& input = game.eng.input();
    auto tap = [&](engine::Key k) { TapKey(game, k); };
    // Times are counted from the game's present clock, as the session is already under way: at 20
    // s the shot is taken at 20.3 and the run ends at 20.4. Each call therefore moves the game on
    // by about 0.4 s.
    auto shoot = [&](const std::string& path) {
        const double now = game.rt.gameTime();
        auto report = engine::render::RunWindowedFor(game.eng, now + 0.4, {{now + 0.3, path}}, kWidth, kHeight);
        EXPECT_EQ(report.exitCode, 0) << path;
    };

    content::StartGame();
    game.rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                         15, GameFixture::kDt);
    ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    game.Seconds(1.5f);
    VehicleBase* bike = VehicleManager::Instance()->CurrentVehicleBase();
    ASSERT_NE(bike, nullptr);
    MyCharacterController* courier = MyCharacterController::Instance();
    // Puts the courier at one of the bike's corner points, 5 cm up, so that the E key is pressed
    // within reach of it. The half second after lets the courier settle and the game notice the
    // bike.
    courier->transform()->SetPosition(bike->VehicleCornersTransList().back()->position() + Vec3(0, 0.05f, 0));
    game.Seconds(0.5f);
    tap(engine::Key::E);
    game.Seconds(1.5f);
    ASSERT_TRUE(courier->IsSeated());
    // The key is held, not tapped, so the bike is under way when the first picture is taken.
    input.FeedKey(engine::Key::W, true);
    game.Seconds(2.5f);
    input.FeedKey(engine::Key::W, false);

    // A directory of its own: other runs of this suite may share the machine's temporary folder.
    std::string dir = ::testing::TempDir() + "courier_ride_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string third = dir + "/courier_ride_third.png", first = dir + "/courier_ride_first.png",
                      junction = dir + "/courier_traffic_junction.png";
    CameraSwitcher* cams = CameraSwitcher::Instance();
    // Checked before the shot, so that the picture is known to come from the third person camera.
    ASSERT_EQ(engine::VirtualCamera::Live(), cams->ThirPersonCamera());
    shoot(third);

    tap(engine::Key::C);
    game.Seconds(0.6f);
    EXPECT_EQ(engine::VirtualCamera::Live(), cams->FirstPersonCamera()) << "the seat's view";
    shoot(first);

    // A rig above one of the streets into the junction with the most cars near it, looking down
    // the street at the crossing.
    engine::TrafficSystem* traffic = engine::TrafficSystem::Instance();
    ASSERT_NE(traffic, nullptr);
    const engine::TrafficNetwork& net = traffic->network;
    ASSERT_FALSE(net.junctions.empty());
    // Picks the junction with the most active cars within 25 m; on a tie the earlier one stays. A
    // junction without incoming lanes is passed over, because the first such lane is read below.
    // Starting at -1 lets even an empty junction be chosen, and the assert then reports the lack
    // of traffic.
    size_t best = 0;
    int bestCount = -1;
    for (size_t j = 0; j < net.junctions.size(); ++j) {
        int near = 0;
        for (const engine::TrafficSystem::Car& c : traffic->cars())
            if (c.active && c.object && glm::length(c.object->transform()->position() - net.junctions[j].position) < 25)
                ++near;
        if (near > bestCount && !net.junctions[j].incomingLanes.empty()) bestCount = near, best = j;
    }
    ASSERT_GT(bestCount, 0) << "a junction with traffic";
    const engine::TrafficJunction& crossing = net.junctions[best];
    const std::vector<Vec3>& street = net.lanes[static_cast<size_t>(crossing.incomingLanes.front())].points;
    const Vec3 centre = crossing.position;
    // Points from the crossing towards the start of the incoming lane, flattened so that the 22 m
    // are measured along the ground.
    Vec3 back = street.front() - centre;
    back.y = 0;
    back = glm::normalize(back) * 22.0f;
    auto* target = engine::GameObject::Create("JunctionView");
    target->transform()->SetPosition(centre);
    auto* rig = engine::GameObject::Create("JunctionCamera")->AddComponent<engine::VirtualCamera>();
    // Set high so that this camera wins over the courier's own ones.
    rig->priority = 100;
    rig->lookAt = target->transform();
    // 22 m back and 12 m up puts the camera about 25 m from the crossing, looking down at roughly
    // 29 degrees.
    rig->transform()->SetPosition(centre + back + Vec3(0, 12, 0));
    game.Seconds(1.0f);  // the brain blends over to it
    EXPECT_GT(CarsOnScreen(*traffic, 50), 0) << "traffic in view";
    shoot(junction);

    engine::render::FrameImage a, b, c;
    ASSERT_TRUE(a.Load(third));
    ASSERT_TRUE(b.Load(first));
    ASSERT_TRUE(c.Load(junction));
    // A picture of nearly one brightness has a variance close to zero, so this catches a window
    // that drew nothing.
    for (const auto* f : {&a, &b, &c}) EXPECT_GT(f->LumaVariance(), 50.0f) << "a scene, not a blank sky";
    // A mean over all bytes: two pictures of the same view should stay low, while a change of
    // camera alters most of the frame.
    EXPECT_GT(Difference(a, b), 8.0f) << "first person is a different view from third";
    EXPECT_GT(Difference(b, c), 8.0f);
    if (HasFailure()) {
        std::printf("frames kept: %s %s %s\n", third.c_str(), first.c_str(), junction.c_str());
    } else {
        for (const std::string& p : {third, first, junction}) unlink(p.c_str());
        rmdir(dir.c_str());
    }
}
