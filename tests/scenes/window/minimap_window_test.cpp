// The minimap on the HUD in a real window: its round frame, the courier's arrow and an order's route.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "window_game.h"

namespace {

// Takes the first order offered, as a player pressing accept would.
class AcceptFirstOffer : public engine::Component {
public:
    bool accepted = false;
    void Update() override {
        OrderManagementSystem* orders = OrderManagementSystem::Instance();
        if (accepted || !orders || !orders->IsOfferStanding()) return;
        orders->OrderAccepted();
        accepted = true;
    }
};

}  // namespace

TEST(MiniMapWindow, RoundFrameWithTheArrowAndTheRouteOfAnAcceptedOrder) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    SaveSystem::SetCurrentTutorialStep(13);
    // Every vehicle owned, so no vehicle is offered when the order starts.
    for (int i = 0; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    run.LoadFirstScene();
    engine::GameObject* helper = engine::GameObject::Create("AcceptFirstOffer");
    engine::GameObject::DontDestroyOnLoad(helper);
    auto* accept = helper->AddComponent<AcceptFirstOffer>();

    const std::string shot = ::testing::TempDir() + "/courier_minimap_" + std::to_string(::getpid()) + ".png";
    auto report = engine::render::RunWindowedFor(run.game.eng, 16.5, {{16.0, shot}});
    ASSERT_EQ(report.exitCode, 0);
    ASSERT_TRUE(accept->accepted) << "an order was offered and taken";

    engine::render::FrameImage f;
    ASSERT_TRUE(f.Load(shot));
    // The display's place at 640 x 360: the top right, 107 pixels across.
    const int x0 = 515, x1 = 632, y0 = 45, y1 = 162;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    EXPECT_GT(f.Count(x0, y0, x1, y1, engine::Vec3(0.95f), 0.08f), 60) << "the white rim";
    EXPECT_GT(f.Count(cx - 10, cy - 10, cx + 10, cy + 10, engine::Vec3(1.0f, 0.69f, 0.125f), 0.2f), 6)
        << "the courier's arrow in the middle";
    EXPECT_GT(f.Count(x0, y0, x1, y1, engine::Vec3(0.2f, 0.6f, 1.0f), 0.2f), 15) << "the route";
    EXPECT_GT(f.Count(x0, y0, x1, y1, engine::Vec3(0.17f, 0.18f, 0.19f), 0.06f), 40) << "the streets";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES"))
        std::printf("frame kept: %s\n", shot.c_str());
    else
        unlink(shot.c_str());
}
