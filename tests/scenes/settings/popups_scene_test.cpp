// The rate-us popup, the objective markers of a delivery and the first delivery's cut-scene in the
// running game, read from what the UI shows.
#include <cmath>
#include <cstdlib>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/Objectives/DistantObjectiveDisplayer.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "engine/camera/virtual_camera.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/CutScene.h"
#include "gameplay/ObjectiveMarker.h"
#include "gameplay/Scenes.h"

namespace {

using engine::Vec3;

// Runs the game past its tutorial, so the order loop hands out offers, and judges it through a
// text dump of the UI. StartPlay has to come first in a test, because the managers behind Courier
// and Orders are there only once the gameplay scene has started.
struct InPlay : GameFixture {
    InPlay() {
        // The store link is still recorded for lastOpenedLink, which the rate-us test reads, but
        // no browser opens on the machine running the tests.
        engine::platform::SetLinksOpenBrowser(false);
        // Saved before StartGame, so the start-up already finds it. A save at step 0 would show
        // the tutorial's first step instead.
        SaveSystem::SetCurrentTutorialStep(13);
    }
    // Plays until the start-up is done and the loading panel has gone. A failed ASSERT in here
    // leaves only this method; the test that called it runs on.
    void StartPlay() {
        content::StartGame();
        // Both conditions are needed, as the panel stays up for a second or more after the last
        // start-up step. The pointers are tested first because the wait begins in a scene where
        // the managers don't exist yet.
        rt.AdvanceUntil(
            [] {
                const GameplayManager* g = GameplayManager::Instance();
                const SceneLoadManager* panel = SceneLoadManager::Instance();
                return g && g->IsInitialize() && panel && !panel->panelShown();
            },
            30, kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    // The added newline ties the match to the end of a dump line: "Star5 button" doesn't match a
    // line reading "Star5 button disabled". The start is left open, so a path may be given without
    // its parents.
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    void Click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(eng.ui().ClickPath(path, &why)) << why;
    }
    // The number a marker's distance line shows, or -1 when none shows.
    int MarkerMetres(const char* marker) {
        const std::string s = Screen();
        const std::string key = std::string(marker) + "/Marker/Distance/Text text \"";
        const size_t at = s.find(key);
        // atoi starts just after the opening quote and stops at the first character that isn't a
        // digit, so a text of "31 m" would give 31. The -1 can't be mistaken for a distance.
        return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + key.size());
    }
    static MyCharacterController* Courier() { return MyCharacterController::Instance(); }
    static OrderManagementSystem* Orders() { return OrderManagementSystem::Instance(); }
    // Takes the next offer.
    void Accept() {
        // The wait can also end at its 15 s limit, so the offer is checked again before it is
        // taken.
        rt.AdvanceUntil([] { return Orders()->IsOfferStanding(); }, 15, kDt);
        ASSERT_TRUE(Orders()->IsOfferStanding());
        Orders()->OrderAccepted();
    }
};

}  // namespace

TEST_F(InPlay, TheRateUsPopupRatesWithItsStarsAndOpensTheStorePage) {
    StartPlay();
    EXPECT_EQ(CountLines("InAppReviewManager: Initializing review flow..."), 1);
    // What the tutorial asks for at its end.
    GameplayUIManager::Instance()->ShowRateUsPanel(3);
    // The popup was asked for with a delay of 3 s. Looking at 2.9 s and again at 3.1 s pins that
    // delay from both sides.
    Seconds(2.9f);
    EXPECT_EQ(Screen().find("HUD/RateUsPanel/"), std::string::npos);
    Seconds(0.2f);
    ASSERT_TRUE(Shows("HUD/RateUsPanel/Card/Description/Text text \"How many stars would you give us?\""));
    // The count is compared as a difference, so requests made before this point don't matter.
    const int reviews = engine::services::Services::Get().storeReview().requests();
    Click("HUD/RateUsPanel/Card/Stars/Star4");
    Seconds(0.6f);
    EXPECT_TRUE(Shows("HUD/RateUsPanel/Card/Thanks/Text text \"Thank you for rating us!\""));
    // Star4 was pressed, yet Star5 is disabled too: after one rating the row takes no second one.
    EXPECT_TRUE(Shows("HUD/RateUsPanel/Card/Stars/Star5 button disabled"));
    Seconds(2.0f);
    // Nobody pressed Close here; the popup leaves by itself within 2.6 s of the rating.
    EXPECT_EQ(Screen().find("HUD/RateUsPanel/"), std::string::npos);
    EXPECT_EQ(engine::services::Services::Get().storeReview().requests(), reviews + 1);
    EXPECT_TRUE(log.Contains("Store review: a review was requested"));

    // With a delay of 0 the popup is up within 0.1 s, and having rated before doesn't keep it
    // away.
    GameplayUIManager::Instance()->ShowRateUsPanel(0);
    Seconds(0.1f);
    Click("HUD/RateUsPanel/Card/StorePage");
    EXPECT_EQ(engine::platform::lastOpenedLink(), "https://store.example/apps/details?id=org.courier.delivery");
    EXPECT_TRUE(log.Contains("OpenStoreApp: this desktop has no store application"));
    EXPECT_TRUE(log.Contains("InAppReviewManager: Opened Play Store fallback page."));
    // Opening the store page leaves the popup standing, so it has to be closed by its own button.
    Click("HUD/RateUsPanel/Card/Close");
    Seconds(0.1f);
    EXPECT_EQ(Screen().find("HUD/RateUsPanel/"), std::string::npos);
}

TEST_F(InPlay, TheMarkersShowTheDistanceToEachCustomerAsTheCourierMoves) {
    StartPlay();
    EXPECT_EQ(MarkerMetres(content::kPickUpMarkerName), -1) << "no marker before an order";
    Accept();
    PickUpInteractablePoint* pick = Orders()->CurrentPickUpInteractablePoint();
    ASSERT_NE(pick, nullptr);
    rt.AdvanceUntil([&] { return MarkerMetres(content::kPickUpMarkerName) >= 0; }, 3, kDt);
    // Kept as a copy because the courier is placed relative to it several times below.
    const Vec3 spot = pick->transform()->position();
    Vec3 away = Courier()->transform()->position() - spot;
    away.y = 0;
    // A direction can't be taken from a vector of length zero, so the courier has to start well
    // apart from the customer. The height was dropped first, which keeps the line level.
    ASSERT_GT(glm::length(away), 5.0f);
    away = glm::normalize(away);
    // The courier stands nearer and nearer on the line to the customer.
    for (float metres : {60.0f, 31.0f, 12.4f, 4.0f}) {
        Courier()->transform()->SetPosition(spot + away * metres + Vec3(0, 0.1f, 0));
        Seconds(0.1f);
        // Measured again after the wait, since the courier may not stand exactly where it was put.
        // The 0.1 m of height hardly counts: at 4 m it makes the distance about 4.001 m.
        const float now = glm::length(pick->transform()->position() - Courier()->transform()->position());
        // The marker is read as a whole number, so 12.4 m may show as 12 or 13 and both pass. A
        // missing marker reads -1 and fails even at 4 m.
        EXPECT_NEAR(MarkerMetres(content::kPickUpMarkerName), now, 1.0f) << metres;
    }

    // Handed over: the pick-up's marker goes and the drop-off's comes.
    Courier()->transform()->SetPositionAndRotation(spot + away * 1.0f + Vec3(0, 0.2f, 0),
                                                   engine::math::LookRotation(-away));
    // The courier now stands 1 m from the customer and faces it; the half second lets the game
    // take notice before the key is pressed.
    Seconds(0.5f);
    // Down for one frame and then up makes a single press. Without the release the key would count
    // as held for the rest of the test.
    eng.input().FeedKey(engine::Key::R, true);
    Frames(1);
    eng.input().FeedKey(engine::Key::R, false);
    Frames(1);
    rt.AdvanceUntil([&] { return MarkerMetres(content::kDropOffMarkerName) >= 0; }, 3, kDt);
    DropInteractablePoint* drop = Orders()->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(MarkerMetres(content::kPickUpMarkerName), -1);
    const float toDrop = glm::length(drop->transform()->position() - Courier()->transform()->position());
    EXPECT_NEAR(MarkerMetres(content::kDropOffMarkerName), toDrop, 1.0f);
    EXPECT_GE(toDrop, 10.0f) << "the drop-off is chosen 10 to 100 m away";
}

TEST_F(InPlay, TheFirstDeliveryEverPlaysItsCutSceneOnceAndHandsTheCameraBack) {
    StartPlay();
    // The camera that is live before any delivery is the reference for telling whether the
    // cut-scene has taken over and later given back the view.
    engine::VirtualCamera* courierRig = engine::VirtualCamera::Live();
    ASSERT_NE(courierRig, nullptr);
    // The second round is the counter-check: the same steps must count a delivery but play
    // nothing.
    for (int delivery = 1; delivery <= 2; ++delivery) {
        Accept();
        PickUpInteractablePoint* pick = Orders()->CurrentPickUpInteractablePoint();
        ASSERT_NE(pick, nullptr);
        Seconds(0.5f);
        // Fired directly, in place of walking up and pressing the key. The drop-off is fetched
        // only after this, once the pick-up is complete.
        pick->onInteractionCompleted.Invoke();
        DropInteractablePoint* drop = Orders()->CurrentDropInteractablePoint();
        ASSERT_NE(drop, nullptr);
        Seconds(0.5f);
        drop->onInteractionCompleted.Invoke();
        Frames(2);
        EXPECT_EQ(SaveSystem::OrdersCompleted(), delivery);
        // Each check below compares with this flag, so round 1 demands the cut-scene and round 2
        // demands its absence.
        const bool plays = delivery == 1;
        EXPECT_EQ(Shows("FirstDeliveryCutScene/Bars/Top/Caption text \"Your First Delivery!\""), plays) << delivery;
        EXPECT_EQ(Shows("FirstDeliveryCutScene/Bars/Skip button"), plays) << delivery;
        EXPECT_EQ(engine::VirtualCamera::Live() != courierRig, plays) << delivery;
        // Looks about 0.2 s before the cut-scene's end, and the 0.4 s that follow land about 0.2 s
        // after it, so both ending early and overrunning are caught.
        Seconds(content::kCutSceneSeconds - 0.2f);
        EXPECT_EQ(Shows("FirstDeliveryCutScene/Bars/Skip button"), plays) << delivery;
        Seconds(0.4f);
        EXPECT_EQ(Screen().find("FirstDeliveryCutScene/"), std::string::npos) << delivery;
        EXPECT_EQ(engine::VirtualCamera::Live(), courierRig) << delivery << ": the courier's camera again";
        Seconds(4);  // the payout and the customers' leaving
    }
}
