// The menu through the whole game from its first scene, driven by clicks on UI paths: an achievement
// claimed and the night chosen, the game quit and started again on the same data directory.
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/GameplayManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "engine/core/prefs.h"
#include "engine/core/visual.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "tests/support/temp_dir.h"

namespace {

// Shared with GameFixture so that the waits and clicks here advance in the same time steps as the
// other scene tests.
constexpr float kDt = GameFixture::kDt;

// One launch of the game on the test's data directory; destroying it quits the game.
struct Launch {
    // Built from a store on the given file, so two launches given the same path see the same saved
    // values.
    engine::Engine eng;
    explicit Launch(const std::string& store) : eng(engine::Engine::ForTest(Options(store))) {}
    static engine::EngineOptions Options(const std::string& store) {
        engine::EngineOptions o;
        o.prefs = engine::MakeSqliteStore(store);
        return o;
    }
};

// The engine has to be destroyed and built again inside one test, so it sits behind a pointer, and
// only the static helpers of GameFixture are used.
struct MenuAcrossRestarts : ::testing::Test {
    ScopedTempDir dir{"courier-menu"};
    engine::LogCapture log;
    std::unique_ptr<Launch> game;

    MenuAcrossRestarts() {
        // Set once for both launches, so the sign-in count doesn't depend on the machine's date or
        // on midnight passing between them.
        engine::Clock::OverrideToday(engine::Date{2026, 12, 26});
        engine::Log::SetConsole(false);
    }
    ~MenuAcrossRestarts() override {
        // The game goes first, while its data directory and the fixed date are still in place;
        // members are destroyed only after this body.
        game.reset();
        GameFixture::PrepareRun(GameFixture::QuietServices());
        engine::Clock::OverrideToday(std::nullopt);
    }
    // Starts the game from "Consent" and plays until the gameplay scene is up and the panel gone.
    void Start() {
        engine::services::Settings s = GameFixture::QuietServices();
        s.dataDir = dir.path().string();
        GameFixture::PrepareRun(s);
        // The file name is the same on each call, so a second start opens what the first one
        // saved. Call Quit before starting again: the new Launch is built before the pointer lets
        // go of an old one.
        game = std::make_unique<Launch>(dir.File("prefs.db"));
        content::StartGame();
        game->eng.AdvanceUntil(
            [] {
                // Polled from the first scene on, when either instance may still be null.
                GameplayManager* g = GameplayManager::Instance();
                SceneLoadManager* panel = SceneLoadManager::Instance();
                return g && g->IsInitialize() && panel && !panel->panelShown();
            },
            20.0f, kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    }
    void Quit() { game.reset(); }
    std::string Screen() { return engine::DumpUI(game->eng.ui()); }
    // The added newline ties the match to the end of a dumped line, but its start is free: a path
    // without its first parts would match too.
    bool Shows(std::string_view line) { return Screen().find(std::string(line) + "\n") != std::string::npos; }
    // Time advances 0.1 s whether or not the click landed, so the next look at the screen comes
    // after the UI has reacted.
    bool Click(const std::string& path) {
        std::string why;
        const bool ok = game->eng.ui().ClickPath(path, &why);
        game->eng.Advance(0.1f, kDt);
        return ok;
    }
};

constexpr const char* kSignIn1 = "HUD/Menu/Card/Panels/UserPanel/Achievements/View/Content/SignIn1";

TEST_F(MenuAcrossRestarts, AClaimStaysClaimedAndTheNightChosenIsTheNextStartsLook) {
    ASSERT_TRUE(dir.ok());
    Start();
    EXPECT_FALSE(engine::DirectionalLight::current()->lampsLit) << "a new game starts by day";
    EXPECT_EQ(SaveSystem::TotalLogIn(), 1) << "the first day signed in";

    ASSERT_TRUE(Click("HUD/Controls/VehicleSelection"));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/Cash/CashText text \"$00\""));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/UserPanel/Profile/Name/Text text \"Brenzik\""));
    // Round the tabs: the leaderboard ranks the player, the garage shows the motorbike owned.
    ASSERT_TRUE(Click("HUD/Menu/Card/Tabs/LeaderBoardTab"));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/LeaderBoard/Rows/Hero/Name/Text text \"Brenzik\""));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/LeaderBoard/Rows/Hero/XP/Text text \"0\""));
    ASSERT_TRUE(Click("HUD/Menu/Card/Tabs/GarageTab"));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/VehicleSelection/Cards/Content/Bike/Owned/Label text \"OWNED\""));
    EXPECT_FALSE(Shows("HUD/Menu/Card/Panels/LeaderBoard/Rows/Hero/Name/Text text \"Brenzik\"")) << "closed";
    ASSERT_TRUE(Click("HUD/Menu/Card/Tabs/ProfileTab"));

    // The first day's achievement: claimed for its 20.
    EXPECT_TRUE(Shows(std::string(kSignIn1) + "/Unlocked/Claim/Label text \"Claim\""));
    ASSERT_TRUE(Click(std::string(kSignIn1) + "/Unlocked/Claim"));
    EXPECT_TRUE(Shows(std::string(kSignIn1) + "/Claimed/Label text \"Claimed\""));
    // 0 + 20, read from the menu's header and then from the HUD's own label, which are separate
    // texts.
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/Cash/CashText text \"$20\""));
    EXPECT_TRUE(Shows("HUD/Header/Cash/CashText text \"$20\""));

    ASSERT_TRUE(Click("HUD/Menu/Card/Tabs/WeatherTab"));
    ASSERT_TRUE(Click("HUD/Menu/Card/Panels/WeatherSelection/Night"));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/WeatherSelection/Night/Selected/Label/Text text \"Selected\""));
    EXPECT_FALSE(engine::DirectionalLight::current()->lampsLit) << "the look changes at the next start";
    ASSERT_TRUE(Click("HUD/Menu/Card/Header/Close"));
    // A search for the bare prefix, since Shows matches only up to a line's end and would miss the
    // menu's children.
    EXPECT_EQ(Screen().find("HUD/Menu/"), std::string::npos);
    // With the engine gone, what the second start shows has to come from the data directory.
    Quit();

    Start();
    const engine::DirectionalLight* sun = engine::DirectionalLight::current();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->lampsLit) << "the street lights are on";
    EXPECT_TRUE(sun->sky.has_value()) << "the night sky";
    EXPECT_EQ(SaveSystem::TotalCash(), 20);
    ASSERT_TRUE(Click("HUD/Controls/VehicleSelection"));
    EXPECT_TRUE(Shows(std::string(kSignIn1) + "/Claimed/Label text \"Claimed\""));
    EXPECT_EQ(Screen().find(std::string(kSignIn1) + "/Unlocked"), std::string::npos) << "nothing left to claim";
    // The click has to fail, and the cash stays 20 where a second claim would make it 40.
    EXPECT_FALSE(Click(std::string(kSignIn1) + "/Unlocked/Claim"));
    EXPECT_EQ(SaveSystem::TotalCash(), 20);
    EXPECT_TRUE(Shows("HUD/Menu/Card/Header/Cash/CashText text \"$20\""));
    ASSERT_TRUE(Click("HUD/Menu/Card/Tabs/WeatherTab"));
    EXPECT_TRUE(Shows("HUD/Menu/Card/Panels/WeatherSelection/Night/Selected/Label/Text text \"Selected\""));
    // Choosing the night also took the mark off the day.
    EXPECT_EQ(Screen().find("WeatherSelection/Day/Selected"), std::string::npos);
}

}  // namespace
