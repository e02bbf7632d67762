// The menu kit: fake loading bars, scene hops, highlight groups and the menu button handler.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MenuKit/FakeLoading.h"
#include "MenuKit/HighlighterHandler.h"
#include "MenuKit/NextSceneWithLoading.h"
#include "MenuKit/PanelsHandler.h"
#include "Scripts/InteractableItemBase/NextScene.h"
#include "Scripts/NewBehaviourScript.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "gameplay/Sounds.h"
#include "tests/game/services/services_fixture.h"

namespace {

using engine::GameObject;

// A kit bar with its fill and text under a panel of its own.
template <class Bar>
Bar* MakeBar(const char* name, float seconds, bool active = true) {
    // The object stays inactive while it is wired, so the bar has its fill, text and time before
    // it first becomes active. With active set to false the caller gets it back still hidden and
    // can set more fields, such as NextPanel, before the bar begins to run.
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* bar = go->AddComponent<Bar>();
    bar->loadingBar = GameObject::Create("Fill", go->transform())->AddComponent<engine::Image>();
    bar->loadingText = GameObject::Create("Text", go->transform())->AddComponent<engine::Text>();
    bar->loadingTime = seconds;
    if (active) go->SetActive(true);
    return bar;
}

// Installs the services but does not start them: a test that needs ads calls AdsUp, and one that
// doesn't runs with no AdsCaller at all. The consent region is "other" here in place of the "eea"
// that Live sets.
struct MenuKit : ServicesFixture {
    std::vector<std::string> built;  // scenes built, by name
    MenuKit() {
        svc::Settings s = Live();
        s.consentRegion = "other";
        Install(s);
        // Each scene builder just notes its name, so a test can read which scene a hop loaded. The
        // order gives the build indices: Zero is 0, One is 1, Two is 2. The builders keep a
        // pointer to this fixture, so they must not run after it is gone.
        for (const char* name : {"Zero", "One", "Two"})
            engine::SceneManager::Register(name, [this, name] { built.emplace_back(name); });
        // Links are still recorded for lastOpenedLink, but no browser is started on the machine
        // that runs the tests.
        engine::platform::SetLinksOpenBrowser(false);
    }
    // The ads running, past the launch's app-open ad.
    void AdsUp() {
        // StartAds runs one frame and then 3 + 0.5 + 1.2 = 4.7 s. The wait after it uses real time
        // because a full-screen ad holds the game's time still. Closing that ad and running two
        // frames gives the tests a game that moves again.
        StartAds();
        RealSeconds(3.1f);
        Net().CloseFullScreen();
        Frames(2);
    }
    // Counts what the network has on screen now, not what was asked for; banners of other formats
    // are left out.
    int MediumRectanglesUp() const {
        std::vector<svc::Ad*> v;
        Net().VisibleBanners(v);
        int n = 0;
        for (svc::Ad* ad : v) n += ad->format() == svc::AdFormat::MediumRectangle;
        return n;
    }
};

}  // namespace

// The fractions in eighths are exact in binary, so they make true ties: 0.125 gives 12.5 and
// rounds down to 12, while 0.375 gives 37.5 and rounds up to 38. Ratios outside 0 to 1 are held to
// that range, and a NaN reads as 0%.
TEST(LoadingLine, WholePercentagesWithHalvesToTheEvenNeighbour) {
    struct Case {
        float ratio;
        const char* text;
    } cases[] = {{0, "Loading... 0%"},      {0.125f, "Loading... 12%"}, {0.375f, "Loading... 38%"},
                 {0.625f, "Loading... 62%"}, {0.875f, "Loading... 88%"}, {0.5f, "Loading... 50%"},
                 {1, "Loading... 100%"},    {1.3f, "Loading... 100%"},  {-0.2f, "Loading... 0%"},
                 {std::numeric_limits<float>::quiet_NaN(), "Loading... 0%"}};
    for (const Case& c : cases) EXPECT_EQ(TimedLoadingBar::LoadingLine(c.ratio), c.text) << c.ratio;
}

// Follows one bar of 1 s through its whole run: it fills on scaled time, holds at full for 0.1 s,
// then shows NextPanel and hides its own object. The waits are chosen to land just before and just
// after each of these steps.
TEST_F(MenuKit, AFakeBarFillsOnGameTimeThenOpensItsPanelAndHidesItself) {
    GameObject* next = GameObject::Create("Next");
    next->SetActive(false);
    // Created hidden, so that NextPanel is set before the bar starts.
    auto* bar = MakeBar<FakeLoading>("FakeLoading", 1.0f, false);
    bar->NextPanel = next;
    bar->gameObject()->SetActive(true);
    EXPECT_LT(bar->loadingBar->fillAmount(), 0.02f) << "from nothing";
    Seconds(0.5f);
    EXPECT_NEAR(bar->loadingBar->fillAmount(), 0.5f, 0.02f);
    // With a time scale of 0 the two seconds below add nothing to the fill. The scale must go back
    // to 1 afterwards, or the bar would stand still for the rest of the test.
    engine::Time::SetTimeScale(0);
    const float held = bar->loadingBar->fillAmount();
    Seconds(2);
    EXPECT_FLOAT_EQ(bar->loadingBar->fillAmount(), held) << "stands still with the game's time";
    engine::Time::SetTimeScale(1);
    // The bar has now had 0.5 + 0.52 = 1.02 s of game time, a little more than its 1 s, so this
    // also covers the overrun of the last frame.
    Seconds(0.52f);
    EXPECT_FLOAT_EQ(bar->loadingBar->fillAmount(), 1);
    EXPECT_EQ(bar->loadingText->text(), "Loading... 100%") << "never past 100 when the last frame runs over";
    EXPECT_FALSE(next->activeSelf()) << "full for 0.1 s first";
    // Now about 0.14 s past full, beyond the 0.1 s hold.
    Seconds(0.12f);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->loadingText->text(), "Loading... 100%");

    // No time to fill: full at once.
    for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The bar hid itself at the end of the previous run and its panel is open, so both are put
        // back before the next loading time is tried.
        next->SetActive(false);
        bar->loadingTime = t;
        bar->gameObject()->SetActive(true);
        // Checked without running a frame: a time of zero, below zero or NaN must fill the bar on
        // activation itself and must not end in a division that leaves the fill undefined.
        EXPECT_FLOAT_EQ(bar->loadingBar->fillAmount(), 1) << t;
        Seconds(0.12f);
        EXPECT_TRUE(next->activeSelf()) << t;
    }
}

// The rectangle banner follows the bar's active state, and the bar keeps no progress while hidden.
// Equal waits of 1.2 s after each activation must therefore reach the same fill.
TEST_F(MenuKit, AFakeBarShowsTheRectangleBannerWhileUpAndStartsAgainFromNothing) {
    AdsUp();
    auto* bar = MakeBar<FakeLoading>("FakeLoading", 5.0f);
    // 1.2 s is longer than the fixture's ad load of 1 s, and on a bar of 5 s it gives a fill of
    // about 1.2 / 5 = 0.24.
    Seconds(1.2f);
    EXPECT_EQ(MediumRectanglesUp(), 1);
    const float reached = bar->loadingBar->fillAmount();
    EXPECT_GT(reached, 0.2f);
    bar->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(MediumRectanglesUp(), 0) << "hidden with the bar";
    // This second passes while the bar is hidden. If it counted, the fill would be about 0.2
    // higher after the next activation.
    Seconds(1);
    bar->gameObject()->SetActive(true);
    EXPECT_LT(bar->loadingBar->fillAmount(), 0.01f) << "from the start again";
    Seconds(1.2f);
    EXPECT_EQ(MediumRectanglesUp(), 1);
    EXPECT_NEAR(bar->loadingBar->fillAmount(), reached, 0.02f);
}

// The services are installed but their tree is not built, so AdsCaller has no instance. The bar
// and the panel handler must do their own work all the same and ask the network for nothing.
TEST_F(MenuKit, WithoutTheAdFacadeTheKitSkipsItsAds) {
    auto* bar = MakeBar<FakeLoading>("FakeLoading", 0.2f);
    auto* menu = GameObject::Create("Menu")->AddComponent<PanelsHandler>();
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    Frames(1);
    // The premise of the test: with an instance present, the calls below would take the other
    // path.
    ASSERT_EQ(AdsCaller::Instance(), nullptr);
    menu->OpenPanelWithAd(panel);
    menu->ShowInterstitial();
    bar->gameObject()->SetActive(false);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(Net().requests().empty());
}

TEST_F(MenuKit, SceneHopsLoadByBuildIndexWithoutTheLoadingPanel) {
    // The indices are set on components that are already active, so these cases also need the
    // index to be read when the load begins and not on activation. A bar of 0.5 s holds for 0.1 s
    // more, so it loads between 0.55 and 0.65 s; a hop of 2 s loads between 1.9 and 2.1 s.
    struct Case {
        const char* what;
        std::function<void()> make;
        float before, after;  // seconds with nothing loaded yet, then the load done
        const char* scene;
    } cases[] = {
        {"bar with a chosen index", [] { MakeBar<NextSceneWithLoading>("Bar", 0.5f)->sceneIndexToLoad = 2; }, 0.55f,
         0.1f, "Two"},
        {"bar with the default index", [] { MakeBar<NextSceneWithLoading>("Bar", 0.5f); }, 0.55f, 0.1f, "One"},
        {"bar of the first index", [] { MakeBar<NextScene>("Bar", 0.5f); }, 0.55f, 0.1f, "One"},
        {"hop after 2 s", [] { GameObject::Create("Hop")->AddComponent<NewBehaviourScript>()->SceneNo = 2; }, 1.9f,
         0.2f, "Two"},
        {"hop with the default number", [] { GameObject::Create("Hop")->AddComponent<NewBehaviourScript>(); }, 1.9f,
         0.2f, "Zero"},
    };
    for (const Case& c : cases) {
        // The list is shared by the cases; without this the check for "nothing loaded yet" would
        // find the scene of the case before.
        built.clear();
        c.make();
        Seconds(c.before);
        EXPECT_TRUE(built.empty()) << c.what;
        Seconds(c.after);
        EXPECT_EQ(built, std::vector<std::string>{c.scene}) << c.what;
        // No loading panel manager came up on the way, so the hop went straight to the scene.
        EXPECT_EQ(SceneLoadManager::Instance(), nullptr) << c.what;
    }
}

TEST_F(MenuKit, AHighlightGroupRemembersItsChoiceUnderItsNameButNeverUnderAGameKey) {
    // The group is filled with its three children while inactive, because it picks the highlight
    // to show when it becomes active. Its object's name matters: it is the key under which the
    // choice is saved.
    auto group = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* g = go->AddComponent<HighlighterHandler>();
        for (int i = 0; i < 3; ++i) g->AllHighs.emplace_back(GameObject::Create("High" + std::to_string(i), go->transform()));
        go->SetActive(true);
        return g;
    };
    // One digit for each highlight in order, so "001" means that just the third is shown.
    auto shown = [](const HighlighterHandler* g) {
        std::string s;
        for (const auto& h : g->AllHighs) s += h->activeSelf() ? '1' : '0';
        return s;
    };
    HighlighterHandler* a = group("VehicleColours");
    EXPECT_EQ(shown(a), "100") << "the first by default";
    a->SetHigh(2);
    EXPECT_EQ(shown(a), "001");
    EXPECT_EQ(engine::Prefs::GetInt("VehicleColours", -1), 2);
    HighlighterHandler* b = group("VehicleColours");
    EXPECT_EQ(shown(b), "001") << "a group of the same name shares the choice";
    engine::Prefs::SetInt("VehicleColours", 7);
    // A group reads its saved choice on activation, so it is switched off and on to make it see
    // the 7. With indices 0 to 2 in the group, nothing matches and nothing is lit.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(shown(b), "000") << "a saved choice outside the group shows none";

    // Real values are stored first, so that a group writing over them would show up in the checks
    // at the end.
    SaveSystem::SetTotalCash(500);
    SaveSystem::SetVehicleUnlockStatus(3, true);
    // The names cover plain keys and keys that end in a number, and one that has no saved value
    // yet. The group must neither write nor read them: had it read TotalCash it would have taken
    // 500 as its index and shown "000" instead of "100".
    for (const char* key : {"TotalCash", "VehicleUnlock3", "Sound", "OrdersCompleted10"}) {
        // Cleared for each key, so a warning left by the previous one cannot satisfy the check.
        log.Clear();
        HighlighterHandler* bad = group(key);
        EXPECT_EQ(shown(bad), "100") << key;
        bad->SetHigh(1);
        EXPECT_EQ(shown(bad), "010") << key << ": still shows the choice";
        EXPECT_TRUE(log.Contains("is a saved key of the game; its choice is not saved")) << key;
    }
    EXPECT_EQ(SaveSystem::TotalCash(), 500);
    EXPECT_TRUE(SaveSystem::GetVehicleUnlockStatus(3));
    EXPECT_TRUE(SaveSystem::GetAudioToggleValue(SoundTypeEnum::Sound));
    EXPECT_FALSE(engine::Prefs::HasKey("OrdersCompleted10"));
}

// One menu is wired by hand and then driven through its methods. The root is inactive until the
// fields are set, since the handler shows FirstPanel and fills the cash texts when it starts.
TEST_F(MenuKit, TheMenuButtonsOpenPanelsPlayTheirSoundsAndFollowTheirLinks) {
    SaveSystem::SetTotalCash(123);
    GameObject* root = GameObject::Create("Menu");
    root->SetActive(false);
    auto* menu = root->AddComponent<PanelsHandler>();
    auto* source = root->AddComponent<engine::AudioSource>();
    menu->Source = source;
    menu->BtnSfx = content::SoundClipFor("BtnClickSFX");
    menu->BackSfx = content::SoundClipFor("backOrCancelBtnSFX");
    menu->applicationId = "org.courier.delivery";
    menu->privacyPolicyLink = "https://courier.example/privacy";
    menu->developerPageLink = "https://store.example/apps/developer?id=Courier";
    std::vector<GameObject*> panels;
    for (const char* name : {"Main", "Shop", "Options"}) {
        panels.push_back(GameObject::Create(name));
        panels.back()->SetActive(false);
        menu->AllPanels.emplace_back(panels.back());
    }
    menu->FirstPanel = panels[0];
    menu->CashTxt = {GameObject::Create("Cash1")->AddComponent<engine::Text>(),
                     GameObject::Create("Cash2")->AddComponent<engine::Text>()};
    root->SetActive(true);
    Frames(1);
    EXPECT_TRUE(panels[0]->activeSelf());
    for (const auto& t : menu->CashTxt) EXPECT_EQ(t->text(), "123");

    // Taken after the start, so just the two calls below are counted. Both sounds share one
    // source, whose clip is swapped before each play.
    const uint64_t plays = source->playCount();
    menu->OpenPanel(panels[1]);
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_EQ(source->clip, menu->BtnSfx);
    menu->PlayBackSfx();
    EXPECT_EQ(source->clip, menu->BackSfx);
    EXPECT_EQ(source->playCount(), plays + 2);

    // Without a fake loading bar the panel opens straight away, with a line.
    menu->OpenPanelWithLoading(panels[2]);
    EXPECT_TRUE(panels[2]->activeSelf());
    EXPECT_TRUE(log.Contains("PanelsHandler => OpenPanelWithLoading() there is no FakeLoading"));
    // Going back shows FirstPanel and hides the others, including the two opened by separate calls
    // above.
    menu->BackToMainMenu();
    EXPECT_TRUE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());
    EXPECT_FALSE(panels[2]->activeSelf());

    // The buttons are held as member pointers so that one loop can press them. RateUs builds its
    // address from applicationId, while the other two open their link fields as they are.
    struct Link {
        void (PanelsHandler::*button)();
        const char* address;
    } links[] = {{&PanelsHandler::RateUs, "https://store.example/apps/details?id=org.courier.delivery"},
                 {&PanelsHandler::Privacy, "https://courier.example/privacy"},
                 {&PanelsHandler::MoreGames, "https://store.example/apps/developer?id=Courier"}};
    for (const Link& l : links) {
        (menu->*l.button)();
        EXPECT_EQ(engine::platform::lastOpenedLink(), l.address);
        EXPECT_TRUE(log.Contains(std::string("OpenLink: ") + l.address));
    }
    // Checked before the exit button, to show that none of the earlier buttons asked to quit. The
    // request is just a flag here, so the test goes on running.
    EXPECT_FALSE(engine::Application::quitRequested());
    menu->ExitYes();
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The loading path hands the panel to the bar, which opens it when it has filled and held. The ad
// path opens the panel at once and does not wait for the ad.
TEST_F(MenuKit, APanelOpenedWithLoadingWaitsForTheBarAndOneWithAnAdAsksForAnInterstitial) {
    AdsUp();
    auto* bar = MakeBar<FakeLoading>("FakeLoading", 1.0f, false);
    auto* menu = GameObject::Create("Menu")->AddComponent<PanelsHandler>();
    menu->FakeLoadingObj = bar->gameObject();
    GameObject* panel = GameObject::Create("Shop");
    panel->SetActive(false);
    Frames(1);
    // The handler finds the bar through FakeLoadingObj in its first frame, even though that object
    // is inactive.
    ASSERT_EQ(menu->fakeLoading.get(), bar);
    menu->OpenPanelWithLoading(panel);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    // At 1.0 s the bar is at most full and still in its 0.1 s hold; at 1.2 s the panel must be
    // open.
    Seconds(1.0f);
    EXPECT_FALSE(panel->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());

    // Requests are counted, not ads shown, so the result does not hang on whether an interstitial
    // is ready.
    const int asked = Ads()->interstitialRequests;
    panel->SetActive(false);
    menu->OpenPanelWithAd(panel);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Ads()->interstitialRequests, asked + 1);
    menu->ShowInterstitial();
    EXPECT_EQ(Ads()->interstitialRequests, asked + 2);
}
