// The menu overlay and its tabs: opening from the HUD, tab selection, the cash and experience lines,
// closing with its interstitial, the store over the main-menu panel, and types with no panel or tab.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "menu_fixture.h"
#include "ui/Pictures.h"

namespace {

using engine::GameObject;

struct Menu : MenuFixture {};

// Follows one press of the HUD button through to the default tab: the overlay shows, the open
// event is raised, the profile panel becomes current and its tab takes the selected sprite.
TEST_F(Menu, TheHudButtonOpensTheProfileTabAndRaisesOpenOnceShown) {
    // Amounts below ten are padded to two digits, so 7 reads "$07" and 0 reads "00" in the header
    // checks further down.
    SaveSystem::SetTotalCash(7);
    SaveSystem::SetTotalXP(0);
    bool shownWhenRaised = false;
    int opened = 0;
    // The handler samples the overlay while the event is being raised. Looking at it after the
    // click could not tell whether the overlay was shown before the event or after it.
    menu->OnMenuOpen().AddFor(menu, [&] {
        ++opened;
        shownWhenRaised = menu->menuPanelObj->activeSelf();
    });
    EXPECT_FALSE(Active("HUD/Menu")) << "closed at the start";
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::None);
    // Taken after the set-up, so the difference holds just the sounds of this opening.
    const uint64_t clicks = Plays(&SoundManager::BtnClickSFX);
    OpenMenu();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shownWhenRaised);
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::UserPanel);
    EXPECT_TRUE(Active(std::string(kPanels) + "UserPanel"));
    EXPECT_EQ(TabSprite("ProfileTab"), content::kTabSelectedSprite);
    EXPECT_EQ(TabSprite("LeaderBoardTab"), content::kTabUnselectedSprite);
    EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), clicks + 2) << "the HUD button's and the tab's";
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/Cash/CashText text \"$07\""));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/XP/XPText/Text text \"00\""));
    EXPECT_TRUE(log.Contains("MenuTabBtn UserPanel=> SetSelectedState()"));
    // Every other panel was closed by the set-up.
    for (const char* p : {"LeaderBoard", "VehicleSelection", "WeatherSelection", "MainMenu", "Store", "PlayerCustomisation"})
        EXPECT_FALSE(Active(std::string(kPanels) + p)) << p;
}

// The rows run as one session: each starts from the panel that the row before it left open, so
// their order matters. The second row repeats the first to show that pressing the open tab makes
// no sound and asks for no interstitial.
TEST_F(Menu, TabsSwitchPanelsWithAClickAndTheOpenOneIsSilent) {
    OpenMenu();
    // What one tab press should lead to. The two counts are changes made by that press, not
    // running totals; of these tabs, just the weather one asks for an interstitial.
    struct Step {
        const char* tab;
        MainMenuPanelType current;
        const char* shown;  // the panel object that shows
        int clicks;         // tab click sounds
        int interstitials;
    } steps[] = {
        {"LeaderBoardTab", MainMenuPanelType::LeaderBoard, "LeaderBoard", 1, 0},
        {"LeaderBoardTab", MainMenuPanelType::LeaderBoard, "LeaderBoard", 0, 0},  // already open: nothing
        {"WeatherTab", MainMenuPanelType::WeatherSelection, "WeatherSelection", 1, 1},
        {"GarageTab", MainMenuPanelType::VehicleSelection, "VehicleSelection", 1, 0},
        {"MoreTab", MainMenuPanelType::MainMenu, "MainMenu", 1, 0},
        {"ProfileTab", MainMenuPanelType::UserPanel, "UserPanel", 1, 0},
    };
    // The five panels that have a tab. The store and the outfit panel are reached by buttons on
    // the main-menu panel, so they are left out.
    const char* panels[] = {"UserPanel", "LeaderBoard", "VehicleSelection", "WeatherSelection", "MainMenu"};
    for (const Step& s : steps) {
        // Both counters are read again before each press, which keeps one row's sounds and
        // requests out of the next row's result.
        const uint64_t clicks = Plays(&SoundManager::BtnClickSFX);
        const int asked = ads->interstitialRequests;
        ASSERT_TRUE(Click(std::string(kTabs) + s.tab)) << s.tab;
        EXPECT_EQ(menu->CurrentMainMenuPanelType(), s.current) << s.tab;
        // Checks every panel on each step, so a panel left open behind the new one fails as surely
        // as a new one that did not open.
        for (const char* p : panels) EXPECT_EQ(Active(std::string(kPanels) + p), std::string(p) == s.shown) << s.tab << " " << p;
        EXPECT_EQ(static_cast<int>(Plays(&SoundManager::BtnClickSFX) - clicks), s.clicks) << s.tab;
        EXPECT_EQ(ads->interstitialRequests - asked, s.interstitials) << s.tab;
        // Works out the tab from the expected panel type, with MoreTab as the last case for
        // MainMenu. A new row with a type not named here would be taken for MoreTab.
        const std::string selectedTab = s.current == MainMenuPanelType::UserPanel ? "ProfileTab"
                                        : s.current == MainMenuPanelType::LeaderBoard ? "LeaderBoardTab"
                                        : s.current == MainMenuPanelType::VehicleSelection ? "GarageTab"
                                        : s.current == MainMenuPanelType::WeatherSelection ? "WeatherTab"
                                                                                            : "MoreTab";
        // Comparing with selectedTab, a std::string, compares the characters and not the pointers.
        // Exactly one tab may carry the selected sprite after each press.
        for (const char* tab : {"ProfileTab", "LeaderBoardTab", "GarageTab", "WeatherTab", "MoreTab"})
            EXPECT_EQ(TabSprite(tab), tab == selectedTab ? content::kTabSelectedSprite : content::kTabUnselectedSprite)
                << s.tab << " " << tab;
    }
    // These words end the line logged for a type that has no panel, such as "no panel of type
    // LevelSelection is registered", so a tab pointing at a missing panel would show up here.
    EXPECT_EQ(CountLines("is registered"), 0) << "every tab has its panel";
}

// Runs the same open, switch and close at several tutorial steps. The menu must come back to its
// closed state each time, or the next pass could not open it from the HUD button.
TEST_F(Menu, ClosingHidesTheMenuAndAsksForAnInterstitialOnlyAfterTheTutorial) {
    // The boundary lies between 12 and 13: a close at 12 adds no request, a close at 13 adds one.
    // Steps 0, 5 and 20 check that the answer holds further away on both sides.
    struct Case {
        int tutorialStep;
        int interstitials;
    } cases[] = {{0, 0}, {5, 0}, {12, 0}, {13, 1}, {20, 1}};
    for (const Case& c : cases) {
        SaveSystem::SetCurrentTutorialStep(c.tutorialStep);
        OpenMenu();
        // Moves off the default tab, so the checks below show that closing hides whichever panel
        // is current and unselects its tab, not just the profile.
        ASSERT_TRUE(Click(std::string(kTabs) + "LeaderBoardTab"));
        bool hiddenWhenRaised = false;
        // Declared after the flag that its handler writes, so it is destroyed before the flag at
        // the end of each pass.
        engine::Subscription closed = menu->OnMenuClose().Add([&] { hiddenWhenRaised = !menu->menuPanelObj->activeSelf(); });
        // Read after the tab press, so that just the close is measured.
        const int asked = ads->interstitialRequests;
        const uint64_t backs = Plays(&SoundManager::backOrCancelBtnSFX);
        ASSERT_TRUE(Click("HUD/Menu/Card/Header/Close"));
        EXPECT_EQ(ads->interstitialRequests - asked, c.interstitials) << "step " << c.tutorialStep;
        EXPECT_TRUE(hiddenWhenRaised);
        EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), backs + 1);
        EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::None);
        EXPECT_FALSE(menu->menuPanelObj->activeSelf());
        // Asks for the panel's own flag, since with the overlay hidden every panel beneath it
        // would count as inactive in the hierarchy anyway.
        EXPECT_FALSE(Find(std::string(kPanels) + "LeaderBoard")->activeSelf());
        EXPECT_EQ(TabSprite("LeaderBoardTab"), content::kTabUnselectedSprite);
        EXPECT_EQ(Screen().find("HUD/Menu/"), std::string::npos) << "nothing of the menu on screen";
    }
    // A close with no panel current still plays the back sound.
    const uint64_t backs = Plays(&SoundManager::backOrCancelBtnSFX);
    menu->CloseMenu();
    // CloseMenu was called directly, without the frame that Click runs, and the sound is counted
    // only once the next frame has started it.
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), backs + 1);
}

// The menu listens to the wallet from opening to closing and no longer. The test counts handlers
// as well as reading the text, because a doubled handler would write the same text and stay
// unseen.
TEST_F(Menu, TheCashAndExperienceLinesFollowTheWalletOnlyWhileOpen) {
    // Other listeners may already be there, so the menu's own handler is measured as one more than
    // this count.
    const int heard = inventory->onCashValueChange.Count();
    OpenMenu();
    EXPECT_FALSE(Click(kMenuButton)) << "the open menu covers the HUD's button";
    // Called directly because the button can no longer be reached. A second subscription here
    // would leave one handler behind after the single close below.
    menu->OpenMenu();  // twice without a close: still one handler
    EXPECT_EQ(inventory->onCashValueChange.Count(), heard + 1);
    // From ten upwards no padding is added, so 120 reads "$120", while the 7 on the next line
    // still reads "07".
    inventory->SetCurrentCash(120);
    inventory->SetTotalXP(7);
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/Cash/CashText text \"$120\""));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/XP/XPText/Text text \"07\""));
    EXPECT_EQ(hud->headerCashTxt->text(), "$120") << "the HUD's header too";
    menu->CloseMenu();
    EXPECT_EQ(inventory->onCashValueChange.Count(), heard) << "the menu's handlers went with the close";
    // Unlike the cash count, this is an absolute number: one experience listener is expected to
    // remain once the menu has closed.
    EXPECT_EQ(inventory->onXPValueChange.Count(), 1);
    // Changes the wallet while nothing in the menu listens. The menu's line must keep its old
    // "$120" until the next opening reads the saved 5 and writes "$05".
    inventory->SetCurrentCash(5);
    EXPECT_EQ(menu->cashTxt->text(), "$120") << "closed: untouched";
    menu->OpenMenu();
    EXPECT_EQ(menu->cashTxt->text(), "$05") << "rewritten from the save when it opens";
}

// The store is laid over the main-menu panel without closing it, while the menu tracks a single
// current type. The steps below follow what that means for closing, reopening and going back.
TEST_F(Menu, TheStoreOpensOverTheMainMenuAndOnlyItCloses) {
    OpenMenu();
    ASSERT_TRUE(Click(std::string(kTabs) + "MoreTab"));
    // Read after the tab press and read again before the back button, so each difference covers
    // one action.
    int asked = ads->interstitialRequests;
    ASSERT_TRUE(Click(std::string(kPanels) + "MainMenu/StoreButton"));
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::Store);
    EXPECT_TRUE(Active(std::string(kPanels) + "Store"));
    EXPECT_TRUE(Find(std::string(kPanels) + "MainMenu")->activeSelf()) << "left open beneath";
    EXPECT_EQ(ads->interstitialRequests, asked + 1) << "the store's opening";
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/Store/Empty/Text text \"Nothing is for sale.\""));

    // Closing the menu closes the store only.
    menu->CloseMenu();
    // The store was the current type, so the close reached just that panel. The own flags are read
    // because the overlay above both is now hidden.
    EXPECT_FALSE(Find(std::string(kPanels) + "Store")->activeSelf());
    EXPECT_TRUE(Find(std::string(kPanels) + "MainMenu")->activeSelf());
    // Reopened, the profile shows; the stale panel stays beneath it, out of reach.
    OpenMenu();
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::UserPanel);
    std::string why;
    // Clicks at the place of the stale Exit button and gets back the object that was really hit.
    // The button is still active, so being covered is all that keeps it from taking the click.
    GameObject* hit = eng.ui().Click(Find(std::string(kPanels) + "MainMenu/Exit"), &why);
    EXPECT_NE(hit, Find(std::string(kPanels) + "MainMenu/Exit")) << "covered by the profile tab";
    // The second half of the proof: the confirmation that Exit would open has not appeared, so the
    // click did not get through by another way.
    EXPECT_FALSE(Find(std::string(kPanels) + "MainMenu/ExitPanel")->activeSelf());

    // The store's back button closes the store; the current type stays until the next selection.
    ASSERT_TRUE(Click(std::string(kTabs) + "MoreTab"));
    ASSERT_TRUE(Click(std::string(kPanels) + "MainMenu/StoreButton"));
    asked = ads->interstitialRequests;
    ASSERT_TRUE(Click(std::string(kPanels) + "Store/Back"));
    // Leaving the store by its own button asks for an interstitial, as opening it did.
    EXPECT_EQ(ads->interstitialRequests, asked + 1);
    EXPECT_FALSE(Find(std::string(kPanels) + "Store")->activeSelf());
    EXPECT_TRUE(Active(std::string(kPanels) + "MainMenu"));
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::Store);
}

// Walks through the panel's buttons in an order where each press depends on what the one before it
// left on screen.
TEST_F(Menu, TheMainMenuPanelsButtons) {
    OpenMenu();
    ASSERT_TRUE(Click(std::string(kTabs) + "MoreTab"));
    const std::string p = std::string(kPanels) + "MainMenu/";
    // Showing and dismissing the exit confirmation each ask for one interstitial. The last row
    // opens it again, because the Quit button pressed after the loop sits inside it.
    struct Step {
        const char* click;
        int interstitials;
        bool exitShown;
    } steps[] = {{"Exit", 1, true}, {"ExitPanel/Card/Stay", 1, false}, {"Exit", 1, true}};
    for (const Step& s : steps) {
        const int asked = ads->interstitialRequests;
        ASSERT_TRUE(Click(p + s.click)) << s.click;
        EXPECT_EQ(ads->interstitialRequests - asked, s.interstitials) << s.click;
        EXPECT_EQ(Active(p + "ExitPanel"), s.exitShown) << s.click;
    }
    // Three presses around the confirmation must not have asked the application to quit; just the
    // Quit button may do that.
    EXPECT_FALSE(engine::Application::quitRequested());
    ASSERT_TRUE(Click(p + "ExitPanel/Card/Quit"));
    EXPECT_TRUE(engine::Application::quitRequested());

    // No ad service answers here, so the video never pays and its thank-you stays hidden.
    Find(p + "ExitPanel")->SetActive(false);
    ASSERT_TRUE(Click(p + "WatchVideo"));
    // Gives the video request time to come to an end before the thank-you is looked for. A check
    // straight after the press could pass too early.
    Seconds(2);
    EXPECT_FALSE(Active(p + "VideoPanel"));

    ASSERT_TRUE(Click(p + "Play"));
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::PlayerCustomisation);
    // Play closes the panel it was pressed on, whereas the store button leaves it open beneath.
    // The panel's own flag tells the two apart even though another panel is now on top.
    EXPECT_FALSE(Find(std::string(kPanels) + "MainMenu")->activeSelf()) << "closed behind";
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/PlayerCustomisation/Empty/Text text \"Your courier has one outfit.\""));
}

// Sends the menu types that it cannot show and checks that each leaves one log line, with the
// leader board still current and visible. Staying on a panel that is not the default shows that
// nothing fell back to the profile.
TEST_F(Menu, TypesWithoutAPanelOrATabAreLoggedAndChangeNothing) {
    OpenMenu();
    ASSERT_TRUE(Click(std::string(kTabs) + "LeaderBoardTab"));
    // One way of asking for a missing panel and the exact line it should log. The call is a
    // std::function so that a row can later be given a lambda that captures something.
    struct Case {
        const char* what;
        std::function<void(MainMenuManager&)> call;
        const char* line;
    } cases[] = {
        {"open", [](MainMenuManager& m) { m.OpenPanel(MainMenuPanelType::LevelSelection, true); },
         "MainMenuManager => no panel of type LevelSelection is registered"},
        {"open over", [](MainMenuManager& m) { m.OpenPanel(MainMenuPanelType::DailyRewards, false); },
         "MainMenuManager => no panel of type DailyRewards is registered"},
        {"close", [](MainMenuManager& m) { m.ClosePanel(MainMenuPanelType::ModeSelection); },
         "MainMenuManager => no panel of type ModeSelection is registered"},
        {"weather back", [](MainMenuManager&) { /* opens ModeSelection, which this menu has no panel for */ },
         "MainMenuManager => no panel of type ModeSelection is registered"},
        {"out of range", [](MainMenuManager& m) { m.OpenPanel(static_cast<MainMenuPanelType>(42), true); },
         "MainMenuManager => no panel of type Unknown is registered"},
    };
    auto* weather = Panel<WeatherSelection>(MainMenuPanelType::WeatherSelection);
    // Fills in the "weather back" row by its position, so a row added or moved above it must
    // change this index as well.
    cases[3].call = [weather](MainMenuManager&) { weather->Back(); };
    for (const Case& c : cases) {
        // Compared with the count before the call because two rows share a line: closing
        // ModeSelection logs it once, and the weather panel's back button then takes it from one
        // to two.
        const int before = CountLines(c.line);
        c.call(*menu);
        EXPECT_EQ(CountLines(c.line), before + 1) << c.what;
        EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::LeaderBoard) << c.what;
        EXPECT_TRUE(Active(std::string(kPanels) + "LeaderBoard")) << c.what;
    }
    // Asking for an unregistered type gives null, so callers have to test the result before using
    // it.
    EXPECT_EQ(menu->GetPanelType(MainMenuPanelType::SettingsPanel), nullptr);

    // A type with a panel but no tab: the tab bar unselects the current tab and nothing opens.
    menu->OpenTab(MainMenuPanelType::Store);
    // The tab bar and the panels keep separate state. After this call the leader board is still
    // current and visible although its tab no longer looks selected.
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::LeaderBoard);
    EXPECT_TRUE(Active(std::string(kPanels) + "LeaderBoard"));
    EXPECT_EQ(TabSprite("LeaderBoardTab"), content::kTabUnselectedSprite);
}

// The default type is changed after the set-up and still takes effect, so it is read when the menu
// opens. With no tab for it, the overlay shows with no current panel.
TEST_F(Menu, ADefaultTypeWithoutATabOpensTheOverlayWithNoPanel) {
    menu->defaultMainMenuPanelType = MainMenuPanelType::LevelSelection;
    OpenMenu();
    EXPECT_TRUE(menu->menuPanelObj->activeSelf());
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::None);
    for (const char* p : {"UserPanel", "LeaderBoard", "WeatherSelection", "MainMenu"})
        EXPECT_FALSE(Active(std::string(kPanels) + p)) << p;
    // The empty overlay is not a dead end: a tab pressed from that state opens its panel as usual.
    ASSERT_TRUE(Click(std::string(kTabs) + "WeatherTab"));
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::WeatherSelection);
}

// The registry and the set-up on a menu made by hand.
struct MenuRegistry : GameFixture {
    // A panel that notes when it is set up, as its object's name and the frame number, for example
    // "A init 10". It then runs the base set-up, which closes the panel.
    struct Recorder : MainMenuPanelTypeBaseClass {
        std::vector<std::string>* calls = nullptr;
        void Initialize() override {
            calls->push_back(gameObject()->name() + " init " + std::to_string(engine::Time::frameCount()));
            MainMenuPanelTypeBaseClass::Initialize();
        }
    };
    // Shared by all the recorders through a pointer, so one list keeps the order of set-ups across
    // panels.
    std::vector<std::string> calls;
    // Must be set before Add is called without a parent, since Add reads its transform.
    GameObject* content = nullptr;
    Recorder* Add(const char* name, MainMenuPanelType type, bool autoInit, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, (parent ? parent : content)->transform());
        auto* p = go->AddComponent<Recorder>();
        p->calls = &calls;
        // The recorder's own object serves as its panel, so closing the panel switches off the
        // object that carries the component.
        p->panelObj = go;
        p->mainMenuPanelType = type;
        p->autoInitialize = autoInit;
        return p;
    }
};

TEST_F(MenuRegistry, DirectChildrenRegisterFirstOfATypeWinsAndAutoPanelsSetThemselvesUp) {
    // Holds back Awake until EndBuild. The menu registers its panels in Awake, and the panel
    // parent is assigned only after the component has been added; without this it would find that
    // field empty.
    engine::Runtime::Current().BeginBuild();
    GameObject* root = GameObject::Create("Menu");
    content = GameObject::Create("Panels", root->transform());
    Recorder* a = Add("A", MainMenuPanelType::UserPanel, false);
    Add("B", MainMenuPanelType::UserPanel, false);  // a second of the type
    Recorder* c = Add("C", MainMenuPanelType::LeaderBoard, true);
    GameObject* wrapper = GameObject::Create("Wrapper", content->transform());
    Add("Deep", MainMenuPanelType::Store, false, wrapper);  // not a direct child
    Recorder* d = Add("D", MainMenuPanelType::WeatherSelection, false);
    auto* tabs = GameObject::Create("Tabs", root->transform())->AddComponent<MenuTabHandler>();
    auto* menu = root->AddComponent<MainMenuManager>();
    menu->mainMenuPanelsContentTrans = content->transform();
    menu->menuTabHandler = tabs;
    engine::Runtime::Current().EndBuild();

    // Five recorders exist but three count: A, C and D. B repeats A's type, and Deep sits one
    // level down under Wrapper.
    EXPECT_EQ(menu->PanelCount(), 3);
    EXPECT_EQ(menu->GetPanelType(MainMenuPanelType::UserPanel), a);
    EXPECT_EQ(menu->GetPanelType(MainMenuPanelType::LeaderBoard), c);
    // Deep is the only panel with this type, so null shows that the search stops at direct
    // children.
    EXPECT_EQ(menu->GetPanelType(MainMenuPanelType::Store), nullptr);
    EXPECT_EQ(CountLines("MainMenuManager => Awake() a second panel of type UserPanel is ignored: B"), 1);

    // The menu sets up A and D one frame apart, in order; the auto panel C sets itself up at its
    // first frame, and only then.
    const uint64_t first = engine::Time::frameCount();
    // The coroutine runs at once up to its first wait, so A is set up in the starting frame. If
    // that frame is 10, the entries are "A init 10" and "D init 11"; C between them takes no frame
    // because the menu skips it.
    const engine::RoutineHandle setUp = menu->StartCoroutine(menu->Initialize());
    Frames(4);
    ASSERT_TRUE(setUp.done());
    std::vector<std::string> byMenu, byItself;
    // Splits the entries by the first letter of the name. C's own timing is left open, and the
    // size check below asks just that it ran once and not a second time through the menu.
    for (const std::string& call : calls) (call[0] == 'C' ? byItself : byMenu).push_back(call);
    EXPECT_EQ(byMenu, (std::vector<std::string>{"A init " + std::to_string(first), "D init " + std::to_string(first + 1)}));
    EXPECT_EQ(byItself.size(), 1u);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the base set-up closes the panel";
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

// A menu with no panel parent, tab handler or wallet should log what it lacks and carry on. The
// calls are made in a player's usual order, and the type stays None throughout.
TEST_F(MenuRegistry, AMenuWithoutItsPartsLogsAndStaysUsable) {
    // There is no build bracket here, so Awake runs as soon as the component is added and finds
    // its fields empty.
    auto* menu = GameObject::Create("Menu")->AddComponent<MainMenuManager>();
    EXPECT_EQ(CountLines("MainMenuManager => Awake() mainMenuPanelsContentTrans is missing"), 1);
    const engine::RoutineHandle setUp = menu->StartCoroutine(menu->Initialize());
    Frames(2);
    EXPECT_TRUE(setUp.done());
    menu->OpenMenu();
    menu->OpenTab(MainMenuPanelType::UserPanel);
    menu->CloseMenu();
    // This is the total over the set-up and the three calls, so logging the missing handler at one
    // more place changes the number.
    EXPECT_EQ(CountLines("menuTabHandler is missing"), 3);
    EXPECT_EQ(CountLines("MainMenuManager => OpenMenu() InventoryManager is missing"), 1);
    EXPECT_EQ(menu->CurrentMainMenuPanelType(), MainMenuPanelType::None);
}

struct BareHudMenu : GameFixture {};
TEST_F(BareHudMenu, AHudWithoutAMenuLogsItsButton) {
    // Made by hand without the content builder, so its menu reference was never filled.
    auto* hud = GameObject::Create("GameplayUIManager")->AddComponent<GameplayUIManager>();
    hud->OpenMenu();
    EXPECT_EQ(CountLines("GameplayUIManager => OpenMenu() mainMenuManager is missing"), 1);
}

// Measures the real layout rectangles at several window shapes instead of comparing pictures. Each
// listed part must lie inside the window and be large enough, and the buttons must not overlap.
TEST_F(Menu, TheMenuStaysOnScreenAndLegibleFromFourThirdsToUltraWide) {
    OpenMenu();
    // Each path is looked up and used without a null test, so a renamed object has to be renamed
    // here too.
    const std::vector<std::string> always = {
        "HUD/Menu/Card",
        "HUD/Menu/Card/Header/Cash",
        "HUD/Menu/Card/Header/XP",
        "HUD/Menu/Card/Header/Close",
        "HUD/Menu/Card/Tabs/ProfileTab",
        "HUD/Menu/Card/Tabs/LeaderBoardTab",
        "HUD/Menu/Card/Tabs/GarageTab",
        "HUD/Menu/Card/Tabs/WeatherTab",
        "HUD/Menu/Card/Tabs/MoreTab",
        "HUD/Menu/Card/Panels"};
    // Width over height runs from 1.33 at 1024x768 to about 2.39 at 3440x1440. Two sizes of the
    // same shape, such as 1280x720 and 1920x1080, check the scaling apart from the shape.
    struct Screen {
        float w, h;
    } screens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {1440, 1080}, {2560, 1080}, {3440, 1440}};
    for (const Screen& sc : screens) {
        eng.ui().SetScreenSize(sc.w, sc.h);
        // No frame runs inside this loop, so the layout is brought up to date by hand before the
        // rectangles are read.
        eng.ui().Layout();
        const std::string at = std::to_string(int(sc.w)) + "x" + std::to_string(int(sc.h));
        std::vector<engine::Rect> buttons;
        for (const std::string& path : always) {
            const engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_GE(r.min.x, 0) << path << " at " << at;
            EXPECT_GE(r.min.y, 0) << path << " at " << at;
            EXPECT_LE(r.max().x, sc.w) << path << " at " << at;
            EXPECT_LE(r.max().y, sc.h) << path << " at " << at;
            // The shorter side must reach 4% of the window's height, which is 28.8 pixels at 720
            // and 57.6 at 1440.
            EXPECT_GE(std::min(r.size.x, r.size.y), 0.04f * sc.h) << path << " at " << at << ": too small";
            // Picks the five tabs and the close button by their paths. Card, header lines and
            // panel area are left out, as the card naturally contains the buttons.
            if (path.find("Tab") != std::string::npos || path.find("Close") != std::string::npos) {
                // Each button is compared with those before it and then joins them, so every pair
                // is tested once.
                for (const engine::Rect& other : buttons)
                    EXPECT_TRUE(engine::Rect::Intersect(other, r).empty()) << path << " overlaps at " << at;
                buttons.push_back(r);
            }
        }
        // The smallest text of the menu (24 units) still reads at this size.
        EXPECT_GE(Find("HUD/Menu/Card/Panels/WeatherSelection")->GetComponent<engine::RectTransform>()->screenScale().y *
                      24,
                  14.0f)
            << at;
    }
}

}  // namespace
