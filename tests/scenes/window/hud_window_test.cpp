// The HUD in a real window: the new-order badge with its countdown, the running order's countdown and
// the completed popup.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/ui/ui_dump.h"
#include "window_game.h"

namespace {

// Takes the first offer at 12.5 s and delivers it at 14 s; notes what the UI shows at the shots' times.
class DeliverFirstOffer : public engine::Component {
public:
    // The two flags make accepting and delivering happen once each, in that order.
    bool accepted = false, delivered = false;
    std::string atOffer, atCountdown, atPopup;
    void Update() override {
        OrderManagementSystem* orders = OrderManagementSystem::Instance();
        const double t = engine::Time::time();
        // The notes come before the check for the order manager, so the dumps are taken even if it
        // is absent and can explain a failure. Their times equal the shot times passed to
        // RunWindowedFor, which lets text and picture be compared.
        Note(t, 12.0, atOffer);
        Note(t, 13.9, atCountdown);
        Note(t, 16.0, atPopup);
        if (!orders) return;
        // Half a second after the first shot, so the badge is still open in that picture.
        if (!accepted && t >= 12.5 && orders->IsOfferStanding()) {
            orders->OrderAccepted();
            accepted = true;
        }
        // Comes after the countdown's note at 13.9 and leaves two seconds for the popup to appear
        // before 16.0.
        if (accepted && !delivered && t >= 14.0) {
            // The interaction events are raised directly, with no riding to the points. The drop
            // point is asked for only after the pickup's listeners have run, as they may change
            // the order's state.
            if (auto* pick = orders->CurrentPickUpInteractablePoint()) pick->onInteractionCompleted.Invoke();
            if (auto* drop = orders->CurrentDropInteractablePoint()) drop->onInteractionCompleted.Invoke();
            delivered = true;
        }
    }

private:
    // Writes on the first frame at or after the given time; once the string has text, later frames
    // leave it alone.
    static void Note(double t, double at, std::string& out) {
        if (out.empty() && t >= at) out = engine::DumpUI(engine::Engine::Current().ui());
    }
};

bool Shows(const std::string& dump, const std::string& line) { return dump.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(HudWindow, TheBadgeTheCountdownAndTheCompletedPopup) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    // The save is filled before LoadFirstScene so that the scene starts from these values.
    SaveSystem::SetCurrentTutorialStep(13);
    // Every vehicle owned, so no vehicle is offered when the order starts.
    for (int i = 0; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    SaveSystem::SetTotalCash(40);
    run.LoadFirstScene();
    engine::GameObject* helper = engine::GameObject::Create("DeliverFirstOffer");
    engine::GameObject::DontDestroyOnLoad(helper);
    auto* deliver = helper->AddComponent<DeliverFirstOffer>();

    const std::string base = ::testing::TempDir() + "/courier_hud_" + std::to_string(::getpid());
    const std::string offer = base + "_offer.png", countdown = base + "_countdown.png", popup = base + "_popup.png";
    auto report = engine::render::RunWindowedFor(run.game.eng, 16.2, {{12.0, offer}, {13.9, countdown}, {16.0, popup}});
    ASSERT_EQ(report.exitCode, 0);
    // Stops here if no order ran, since the texts and pictures below would then mean nothing.
    ASSERT_TRUE(deliver->delivered) << "an order was offered, taken and delivered";

    // What the UI said at each shot.
    EXPECT_TRUE(Shows(deliver->atOffer, "HUD/Direction/DirectionText text \"Accept Order\"")) << deliver->atOffer;
    // The last digit is left open, because the seconds remaining at 12.0 depend on when the offer
    // came up.
    EXPECT_NE(deliver->atOffer.find("HUD/Controls/NewOrderBadge/Badge/NewOrderTimerText text \"00:0"),
              std::string::npos);
    // An exact second, tied to accepting at 12.5 and noting at 13.9; moving either time can change
    // the text.
    EXPECT_TRUE(Shows(deliver->atCountdown, "HUD/OrderTimer/OrderTimerText text \"01:59\"")) << deliver->atCountdown;
    EXPECT_NE(deliver->atPopup.find("HUD/OrderCompletePanel/Card/Cash/OrderCompleteCashText text \"+ $"),
              std::string::npos)
        << deliver->atPopup;

    // At 640 x 360 the HUD is a third of its 1920 x 1080 layout.
    const engine::Vec3 orange(0.98f, 0.62f, 0.12f), green(0.55f, 0.95f, 0.45f), white(1.0f);
    engine::render::FrameImage a, b, c;
    ASSERT_TRUE(a.Load(offer));
    ASSERT_TRUE(b.Load(countdown));
    ASSERT_TRUE(c.Load(popup));
    // In the full layout this box is three times as large, from (198, 354) to (432, 426). Here it
    // holds 78 x 24 = 1872 pixels, so 400 asks for a little over a fifth of it in orange.
    EXPECT_GT(a.Count(66, 118, 144, 142, orange, 0.15f), 400) << "the badge grown out of the phone button";
    EXPECT_LT(b.Count(66, 118, 144, 142, orange, 0.15f), 40) << "closed once the order runs";
    EXPECT_GT(b.Count(285, 8, 355, 32, white, 0.2f), 15) << "the countdown's digits, top middle";
    // Compared with the other picture rather than with zero, as the scene behind the digits may
    // hold some white of its own.
    EXPECT_LT(a.Count(285, 8, 355, 32, white, 0.2f), b.Count(285, 8, 355, 32, white, 0.2f))
        << "no countdown before the order";
    // The box is centred on the window's middle, (320, 180), where the popup's card is expected.
    EXPECT_GT(c.Count(200, 117, 440, 243, green, 0.2f), 30) << "the completed popup's green lines";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) {
        std::printf("frames kept: %s, %s, %s\n", offer.c_str(), countdown.c_str(), popup.c_str());
    } else {
        unlink(offer.c_str());
        unlink(countdown.c_str());
        unlink(popup.c_str());
    }
}
