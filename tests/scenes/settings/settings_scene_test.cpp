// The settings popup through a whole game: every setting changed by pressing the popup's UI, the game
// quit from the popup and started again on the same save, and every value back with the mixer set from it.
#include <memory>
#include <string>

#include "Scripts/GameplayManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/AppServicesManager.h"
#include "Scripts/SettingsManager.h"
#include "engine/core/prefs.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "gameplay/Sounds.h"
#include "tests/support/temp_dir.h"

namespace {

// One run of the game on a save file, from its first scene.
struct Launch {
    // The engine lives as long as the Launch, so destroying the Launch ends that run of the game.
    engine::Engine eng;
    explicit Launch(const std::string& store) : eng(engine::Engine::ForTest(Options(store))) { content::StartGame(); }
    static engine::EngineOptions Options(const std::string& store) {
        engine::EngineOptions o;
        // Settings go to a file rather than memory. A later Launch on the same path therefore
        // reads what an earlier one saved.
        o.prefs = engine::MakeSqliteStore(store);
        return o;
    }
};

// Plays two runs of the game in one process on one save file. The helpers work on the engine
// inside run, not on the fixture's own, and so may be called only between Start and run.reset().
struct SettingsAcrossRuns : GameFixture {
    static constexpr const char* kPage = "HUD/SettingsPanel/Card/Page/";
    // Declared before run and so destroyed after it: the engine using the save file goes first.
    ScopedTempDir dir{"courier-settings"};
    std::unique_ptr<Launch> run;

    // Starts the game and plays until the loading panel has gone.
    void Start() {
        // A new process would start its services afresh.
        engine::services::Services::Install(QuietServices());
        // These settings are static and would otherwise carry over from the first run into the
        // second.
        AdsCaller::ResetRemoteSettings();
        AppServicesManager::ClearDefaults();
        engine::platform::ResetPause();
        // The new Launch is built before the pointer lets go of an old one, so a finished run must
        // be reset before Start is called again, or two engines would be alive at once.
        run = std::make_unique<Launch>(dir.File("prefs.db"));
        Runtime().AdvanceUntil(
            [] {
                const GameplayManager* g = GameplayManager::Instance();
                const SceneLoadManager* panel = SceneLoadManager::Instance();
                return g && g->IsInitialize() && panel && !panel->panelShown();
            },
            30, kDt);
        ASSERT_NE(GameplayManager::Instance(), nullptr);
        ASSERT_FALSE(SceneLoadManager::Instance()->panelShown());
    }
    engine::Runtime& Runtime() { return run->eng.runtime(); }
    void Wait(float seconds) { Runtime().Advance(seconds, kDt); }
    // The point is given as fractions of the element's size, the middle by default. On a slider,
    // 0.25 across sets the value 0.25.
    void Click(const std::string& path, engine::Vec2 at = {0.5f, 0.5f}) {
        std::string why;
        EXPECT_TRUE(run->eng.ui().ClickPath(path, &why, at)) << why;
        Wait(0.1f);
    }
    std::string Screen() { return engine::DumpUI(run->eng.ui()); }
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    // Reads the switch from its visible label. "?" means neither label shows, as when the popup is
    // closed, and matches no expected value.
    std::string Switch(const char* row) {
        const std::string base = std::string(kPage) + row + "/Toggle/";
        if (Shows(base + "On/Text text \"ON\"")) return "ON";
        if (Shows(base + "Off/Text text \"OFF\"")) return "OFF";
        return "?";
    }
    float SliderValue(const char* row) {
        engine::GameObject* go = run->eng.ui().FindByPath(std::string(kPage) + row + "/Slider");
        // Slider values here run from 0 to 1, so -1 for a missing row can't pass as one.
        return go ? go->GetComponent<engine::Slider>()->value() : -1;
    }
    static float Db(const char* parameter) {
        // Far outside the mixer's levels, so a parameter that can't be read doesn't look like a
        // real volume.
        float v = 999;
        EXPECT_TRUE(content::GameMixer()->GetFloat(parameter, v));
        return v;
    }
};

}  // namespace

TEST_F(SettingsAcrossRuns, EverySettingChangedInThePopupIsBackAfterARestartAndTheMixerFollowsIt) {
    ASSERT_TRUE(dir.ok());
    Start();
    EXPECT_FLOAT_EQ(Db("Sound"), 0);
    EXPECT_FLOAT_EQ(Db("Music"), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    Click("HUD/Controls/Settings");
    EXPECT_FLOAT_EQ(SliderValue("Sound"), 1);
    ASSERT_TRUE(Shows("HUD/SettingsPanel/Card/Title/Text text \"Settings\""));
    EXPECT_EQ(Switch("Sound"), "ON");
    EXPECT_EQ(Switch("Music"), "ON");
    EXPECT_EQ(Switch("Vibration"), "ON");

    // Sound off, and then its level moved; music's level moved; vibration off.
    Click(std::string(kPage) + "Sound/Toggle");
    EXPECT_FLOAT_EQ(Db("Sound"), -80);
    Click(std::string(kPage) + "Sound/Slider", {0.25f, 0.5f});
    // The level runs in a straight line from -80 dB at 0 to 0 dB at 1, which is -80 * (1 - value):
    // 0.25 gives -60, and 0.75 for the music below gives -20.
    EXPECT_NEAR(Db("Sound"), -60, 0.1f) << "a slider sets its level even while its switch is off";
    Click(std::string(kPage) + "Music/Slider", {0.75f, 0.5f});
    EXPECT_NEAR(Db("Music"), -20, 0.1f);
    Click(std::string(kPage) + "Vibration/Toggle");
    // The vibration switch was pressed last and has had only the 0.1 s of Click; the labels get a
    // little longer before they are read.
    Wait(0.3f);
    EXPECT_EQ(Switch("Sound"), "OFF");
    EXPECT_EQ(Switch("Music"), "ON");
    EXPECT_EQ(Switch("Vibration"), "OFF");

    // Quit from the popup, after its question.
    Click(std::string(kPage) + "Links/Quit");
    ASSERT_TRUE(Shows("HUD/SettingsPanel/Card/QuitConfirm/Question/Text text \"Quit the game?\""));
    Click("HUD/SettingsPanel/Card/QuitConfirm/Yes");
    // Yes only raises this flag as far as the test sees; the engine is still there until the reset
    // below ends the run.
    EXPECT_TRUE(Runtime().quitRequested);
    run.reset();

    Start();
    // The level was saved although its switch was off, so switch and level are kept separately.
    EXPECT_NEAR(SaveSystem::SoundValue(), 0.25f, 1e-3f);
    EXPECT_NEAR(SaveSystem::MusicValue(), 0.75f, 1e-3f);
    EXPECT_FALSE(SettingsManager::GetAudioToggleValue(SoundTypeEnum::Sound));
    EXPECT_TRUE(SettingsManager::GetAudioToggleValue(SoundTypeEnum::Music));
    EXPECT_FALSE(SettingsManager::VibrationToggleValue());
    // After the start the switches decide the mixer; a level counts again once its slider moves.
    EXPECT_FLOAT_EQ(Db("Sound"), -80);
    // The saved music level of 0.75 would be -20 dB, but a switch that is on gives the full 0 dB
    // at start.
    EXPECT_FLOAT_EQ(Db("Music"), 0);
    Click("HUD/Controls/Settings");
    // The save still holds 0.25 here, while the slider stands at 0 because the sound is switched
    // off.
    EXPECT_FLOAT_EQ(SliderValue("Sound"), 0) << "the sliders show what is heard";
    EXPECT_FLOAT_EQ(SliderValue("Music"), 1);
    Wait(0.3f);
    EXPECT_EQ(Switch("Sound"), "OFF");
    EXPECT_EQ(Switch("Music"), "ON");
    EXPECT_EQ(Switch("Vibration"), "OFF");
    Click(std::string(kPage) + "Music/Slider", {0.5f, 0.5f});
    EXPECT_NEAR(Db("Music"), -40, 0.1f);
    Click(std::string(kPage) + "Sound/Toggle");
    EXPECT_FLOAT_EQ(Db("Sound"), 0);
    // Switching on replaces the saved 0.25 with full volume; it doesn't bring the earlier level
    // back.
    EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), 1);
    EXPECT_NEAR(SliderValue("Sound"), 1, 1e-4f) << "the slider shows the level the switch set";
    Click(std::string(kPage) + "Close");
    EXPECT_EQ(Screen().find("HUD/SettingsPanel"), std::string::npos);
    run.reset();
}
