// The rate-us popup with its stars, the store review manager and the store page it opens.
#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/InAppReviewManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/RateUsHandler.h"
#include "Scripts/SoundManager.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Hud.h"
#include "gameplay/HudPopups.h"
#include "gameplay/Sounds.h"

namespace {

using engine::GameObject;
namespace plat = engine::platform;

// Builds the HUD with the managers and sounds around it, but no review manager; tests that want
// one call AddReviewManager. The helpers read the screen through its text dump and the sounds and
// review requests through running counts.
struct RateUs : GameFixture {
    // Star numbers from 1 to 5 are added to this path, while starBtnList counts from 0: Star1 is
    // entry 0.
    static constexpr const char* kStars = "HUD/RateUsPanel/Card/Stars/Star";
    GameplayUIManager* hud = nullptr;
    SoundManager* sound = nullptr;
    InAppReviewManager* review = nullptr;

    RateUs() {
        plat::SetLinksOpenBrowser(false);
        plat::SetStoreAppInstalled(false);
        GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        sound = content::BuildSoundManager();
        BuildHud();
    }
    // The store flag belongs to the platform layer and not to the fixture, so it would otherwise
    // stay set for the next test.
    ~RateUs() override { plat::SetStoreAppInstalled(false); }
    // Also called by tests that have destroyed the HUD and need a popup with empty, unlocked
    // stars. Initialize is a coroutine, so it is started by hand and given two frames.
    void BuildHud() {
        hud = content::BuildHud();
        hud->StartCoroutine(hud->Initialize());
        Frames(2);
    }
    void AddReviewManager() {
        review = GameObject::Create("InAppReviewManager")->AddComponent<InAppReviewManager>();
        review->applicationId = content::kApplicationId;
        Frames(1);
    }
    RateUsHandler* Popup() const { return hud->rateUsHandler.get(); }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    // The line break makes the match run to the end of the line: asking for "Star1 button" does
    // not match "Star1 button disabled".
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    bool Open() const { return Popup()->panelObj->activeSelf(); }
    bool Thanking() { return Shows("HUD/RateUsPanel/Card/Thanks/Text text \"Thank you for rating us!\""); }
    void Click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(eng.ui().ClickPath(path, &why)) << why;
    }
    void Star(int number) { Click(kStars + std::to_string(number)); }
    // The fill is the first child of the star's button, and its scale tells the state: 0 is empty,
    // 1 is filled, and it goes above 1 for a moment during the pop. k counts from 0.
    float Filled(int k) const { return Popup()->starBtnList[k]->transform()->GetChild(0)->localScale().x; }
    uint64_t Plays(engine::Ref<engine::AudioSource> SoundManager::*field) const { return (sound->*field)->playCount(); }
    // A running total over the services' life, so the tests compare it before and after where
    // earlier requests may exist.
    static int Reviews() { return engine::services::Services::Get().storeReview().requests(); }
    // Shows the popup as the tutorial's end does, without its wait.
    void ShowNow() {
        hud->ShowRateUsPanel(0);
        Frames(2);
    }
};

}  // namespace

// Plays the popup through once for each number of stars. From the press, the thanks come at about
// 0.5 s and the closing 2 s later, whichever star was pressed. Here chosen counts from 0, so 3 and
// 4 are the four and five stars that lead to a review request.
TEST_F(RateUs, EachStarPopsInItsStarsThanksAndOnlyFourOrFivePassTheRequestOn) {
    AddReviewManager();
    for (int chosen = 0; chosen < 5; ++chosen) {
        const std::string what = std::to_string(chosen + 1) + " stars";
        ShowNow();
        ASSERT_TRUE(Open()) << what;
        ASSERT_EQ(Popup()->starBtnList.size(), 5u);
        for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(Filled(k), 0) << what << ": empty at first";
        EXPECT_TRUE(Shows("HUD/RateUsPanel/Card/Description/Text text \"How many stars would you give us?\""));
        const uint64_t clicks = Plays(&SoundManager::BtnClickSFX), back = Plays(&SoundManager::backOrCancelBtnSFX);
        const int reviews = Reviews();
        Star(chosen + 1);
        Frames(1);
        EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), clicks + 1) << what;
        // All five buttons are checked, not just the pressed one, and after a single frame, while
        // the stars are still popping.
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(Shows(kStars + std::to_string(k) + " button disabled")) << what << ": locked from the first press";
        // Each star pops 0.1 s after the one before, overshooting on the way.
        float peak = 0;
        // The first star is sampled frame by frame because its overshoot lasts a moment and a
        // single look afterwards would see a scale of 1.
        for (float t = 0; t < 0.45f; t += kDt) {
            peak = std::max(peak, Filled(0));
            Frames(1);
        }
        EXPECT_GT(peak, 1.02f) << what;
        // About 0.45 s after the press, just before the thanks; the next 0.1 s carries the test
        // past them.
        EXPECT_FALSE(Thanking()) << what;
        Seconds(0.1f);
        EXPECT_TRUE(Thanking()) << what << ": half a second with five stars";
        EXPECT_EQ(Screen().find("HUD/RateUsPanel/Card/Description/"), std::string::npos);
        // Brings the time to about 2.45 s, shortly before the closing at 2.5 s. By now the stars
        // up to the chosen one are filled and the rest are still empty.
        Seconds(1.9f);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(Filled(k), k <= chosen ? 1.0f : 0.0f, 1e-4f) << what << " star " << k;
        EXPECT_TRUE(Open()) << what;
        // Even with four or five stars nothing is requested while the popup is open; the request
        // belongs to the closing.
        EXPECT_EQ(Reviews(), reviews);
        Seconds(0.2f);
        EXPECT_FALSE(Open()) << what << ": closed 2 s after the thanks";
        EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), back + 1) << what;
        // chosen > 2 means four stars or more. The difference is used because the requests of
        // earlier rounds remain in the total.
        EXPECT_EQ(Reviews() - reviews, chosen > 2 ? 1 : 0) << what;
        // The stars stay filled and locked: a fresh popup for the next case.
        GameObject::Destroy(hud->gameObject());
        // A frame for the old HUD to go before the next one is built.
        Frames(1);
        BuildHud();
    }
    EXPECT_TRUE(log.Contains("Store review: a review was requested"));
}

// The popup must not depend on the review manager: 2.6 s covers the 0.5 s to the thanks and the 2
// s to the closing, and the request is simply left out.
TEST_F(RateUs, WithoutAReviewManagerFiveStarsCloseTheSameWay) {
    ShowNow();
    Star(5);
    Seconds(2.6f);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Reviews(), 0);
}

TEST_F(RateUs, TheHudOpensItAfterItsDelayWithASoundAndNotAfterTheHudIsGone) {
    const uint64_t appear = Plays(&SoundManager::uiAppearSFX);
    hud->ShowRateUsPanel(3);
    // The delay of 3 s is bracketed: still closed at 2.9 s, open at 3.1 s.
    Seconds(2.9f);
    EXPECT_FALSE(Open());
    Seconds(0.2f);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
    EXPECT_TRUE(Shows("HUD/RateUsPanel/Card/Title/Text text \"Enjoying Courier?\""));

    // A second delayed call is left pending when the HUD is destroyed. Four seconds run past its 3
    // s, so a callback that outlived the HUD would fire here. The check goes through Instance
    // because hud no longer points to a live object.
    hud->ShowRateUsPanel(3);
    GameObject::Destroy(hud->gameObject());
    Seconds(4);
    EXPECT_EQ(GameplayUIManager::Instance(), nullptr) << "the delayed call went with the HUD";
}

TEST_F(RateUs, PressesAfterTheFirstRateNothingAndClosingMidWayAsksNothing) {
    AddReviewManager();
    ShowNow();
    Star(2);
    // At 0.05 s the second star, due 0.1 s after the first, has not popped, so the later presses
    // fall in the middle of the routine.
    Seconds(0.05f);
    Star(5);  // pressed on a locked star
    // This call goes around the disabled button, so the handler itself must turn down a second
    // rating.
    Popup()->ClickOnStar(4);
    Seconds(1);
    EXPECT_NEAR(Filled(1), 1, 1e-4f);
    EXPECT_FLOAT_EQ(Filled(4), 0) << "the later presses filled nothing";
    Seconds(2);
    EXPECT_FALSE(Open());
    // The first press counts: two stars ask for no review, although five were pressed later.
    EXPECT_EQ(Reviews(), 0);

    // A fresh popup, closed with its button while the thanks show: the routine goes with it.
    GameObject::Destroy(hud->gameObject());
    Frames(1);
    BuildHud();
    ShowNow();
    Star(5);
    // One second after the press the thanks are showing and the automatic closing at 2.5 s is
    // still ahead.
    Seconds(1);
    const uint64_t back = Plays(&SoundManager::backOrCancelBtnSFX);
    Click("HUD/RateUsPanel/Card/Close");
    Frames(1);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), back + 1);
    // Runs well past the moment when the routine would have closed the popup and passed the
    // request on. Closing by hand must end the routine, or there would be a second closing sound
    // and a request.
    Seconds(3);
    EXPECT_EQ(Reviews(), 0) << "no request after the popup was closed";
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), back + 1) << "and no second close";
    ShowNow();
    EXPECT_NEAR(Filled(4), 1, 1e-4f) << "opened again: the stars stay as rated";
    EXPECT_TRUE(Shows(std::string(kStars) + "1 button disabled"));
}

// The manager leaves its parent, since it must outlive the scene that holds it, and a later copy
// removes its own object. Each start line appearing once shows that the copy went before it began
// a review flow of its own.
TEST_F(RateUs, TheReviewManagerStartsOnceAndStaysForTheRun) {
    GameObject* holder = GameObject::Create("Holder");
    review = GameObject::Create("InAppReviewManager", holder->transform())->AddComponent<InAppReviewManager>();
    Frames(1);
    EXPECT_EQ(review->transform()->parent(), nullptr);
    EXPECT_TRUE(review->gameObject()->persistent());
    EXPECT_TRUE(review->isInitialized);
    GameObject::Create("Second")->AddComponent<InAppReviewManager>();
    Frames(1);
    EXPECT_EQ(InAppReviewManager::Instance(), review);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(CountLines("InAppReviewManager: Initializing review flow..."), 1);
    EXPECT_EQ(CountLines("InAppReviewManager: Review flow initialized successfully."), 1);
}

// With the store application present the link uses the store's own scheme, without it the web
// page. An identifier with characters such as a semicolon or spaces, a whole web address and an
// empty string must open nothing and leave a line in the log.
TEST_F(RateUs, TheStorePageOpensInTheStoreApplicationElseOnTheWebAndNeverFromABadIdentifier) {
    AddReviewManager();
    struct Case {
        bool storeApp;
        const char* id;
        const char* link;  // empty: nothing opened
    } cases[] = {
        {false, content::kApplicationId, "https://store.example/apps/details?id=org.courier.delivery"},
        {true, content::kApplicationId, "store://details?id=org.courier.delivery"},
        {true, "org.courier;rm -rf ~", ""},
        {false, "https://evil.example/x", ""},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        plat::SetStoreAppInstalled(c.storeApp);
        review->applicationId = c.id;
        log.Clear();
        // The count shows whether anything was opened in this case; the last link alone could
        // still be that of the case before.
        const int before = plat::openedLinkCount();
        review->OpenPlayStorePage();
        const bool opened = *c.link != '\0';
        EXPECT_EQ(plat::openedLinkCount() - before, opened ? 1 : 0) << c.id;
        if (opened) {
            EXPECT_EQ(plat::lastOpenedLink(), c.link) << c.id;
        }
        EXPECT_EQ(log.Contains("InAppReviewManager: Opened Play Store fallback page."), opened) << c.id;
        EXPECT_EQ(log.Contains("InAppReviewManager: the store page could not be opened"), !opened) << c.id;
    }

    // The popup's own button.
    plat::SetStoreAppInstalled(false);
    // The last case left an empty identifier, with which the popup's button would open nothing.
    review->applicationId = content::kApplicationId;
    ShowNow();
    Click("HUD/RateUsPanel/Card/StorePage");
    EXPECT_EQ(plat::lastOpenedLink(), "https://store.example/apps/details?id=org.courier.delivery");
}
