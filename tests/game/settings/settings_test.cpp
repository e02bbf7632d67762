// The settings object, the settings popup and its switches: the saved levels and switches, the
// mixer's decibels, and what the popup shows and saves.
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/CustomToggle.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SettingsManager.h"
#include "Scripts/SettingsPanel.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/core/prefs.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Hud.h"
#include "gameplay/Sounds.h"

namespace {

using engine::GameObject;

// Values that a damaged save could hold. A NaN fails every ordered comparison, so limiting a level
// with plain less-than tests can let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares all four channels, alpha included, each within 1e-4, because the switch's colours are
// the result of an animation.
bool Near(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

// Holds the mixer apart from the settings object, so a test can end one object and start another
// on the same mixer, or put in a different mixer before StartSettings.
struct SettingsTest : GameFixture {
    std::shared_ptr<engine::AudioMixer> mixer = content::GameMixer();
    SettingsManager* settings = nullptr;

    // The settings object as the first scene makes it, through its first frame.
    SettingsManager* StartSettings(bool showLogs = true) {
        // The fields are set after AddComponent but before the frame, in which the object reads
        // the save and sets the mixer. Without that frame the mixer would not yet follow the saved
        // switches.
        settings = GameObject::Create("SettingsManager")->AddComponent<SettingsManager>();
        settings->audioMixer = mixer;
        settings->showLogs = showLogs;
        Frames(1);
        return settings;
    }
    // Does no harm when no settings object was started. Clearing the pointer also lets a later
    // check see that there is none.
    void EndSettings() {
        if (settings) GameObject::Destroy(settings->gameObject());
        settings = nullptr;
        Frames(1);
    }
    float Db(const char* parameter) const {
        // 999 lies far outside the -80 to 0 dB the tests expect, so a failed read cannot pass for
        // a real level.
        float v = 999;
        EXPECT_TRUE(mixer->GetFloat(parameter, v)) << parameter;
        return v;
    }
    // Writes through SaveSystem and not through SettingsManager, so the mixer does not change
    // until a settings object starts and reads the values.
    static void Save(float sound, float music, bool soundOn, bool musicOn) {
        SaveSystem::SetSoundValue(sound);
        SaveSystem::SetMusicValue(music);
        SaveSystem::SetAudioToggleValue(SoundTypeEnum::Sound, soundOn);
        SaveSystem::SetAudioToggleValue(SoundTypeEnum::Music, musicOn);
    }
};

}  // namespace

TEST_F(SettingsTest, FirstLaunchFixesTheFrameRateAndLeavesTheMixerAtFullLevel) {
    // Both settings are first put to values the start must change; otherwise the checks could pass
    // without it doing anything.
    engine::Application::SetTargetFrameRate(-1);
    MyCustomLogs::showLogs = false;
    StartSettings();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(MyCustomLogs::showLogs) << "the designer's log setting";
    EXPECT_FLOAT_EQ(Db("Sound"), 0);
    EXPECT_FLOAT_EQ(Db("Music"), 0);
    EXPECT_TRUE(engine::Prefs::HasKey("SoundValue")) << "each level is saved again at the start";
    // The two zeros mean opposite things. A saved level of 0 is the bottom of the scale, here the
    // value read when nothing was saved, while 0 dB in the mixer is full level. At the start the
    // switches set the mixer, and they are on by default.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("SoundValue", -1), 0);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MusicValue", -1), 0);
    for (SoundTypeEnum t : {SoundTypeEnum::Sound, SoundTypeEnum::Music, SoundTypeEnum::Vibration})
        EXPECT_TRUE(SettingsManager::GetAudioToggleValue(t)) << SoundTypeName(t);
    EXPECT_TRUE(SettingsManager::VibrationToggleValue());
}

// At the start a switch that is on gives 0 dB and one that is off gives -80 dB, whatever the
// level. The levels are just brought into 0 to 1 and saved again: 2 becomes 1, -1 and NaN become
// 0, and infinity becomes 1. In the second row a sound level of 0.5 with its switch off gives -80
// dB and stays saved as 0.5.
TEST_F(SettingsTest, AtTheStartTheSwitchesDecideTheMixerAndBadSavedLevelsAreMended) {
    struct Case {
        float sound, music;
        bool soundOn, musicOn;
        float soundDb, musicDb;
        float savedSound, savedMusic;
    } cases[] = {
        {0.5f, 0.25f, true, true, 0, 0, 0.5f, 0.25f},  // a saved level waits for its slider to move
        {0.5f, 0.25f, false, true, -80, 0, 0.5f, 0.25f},
        {1, 1, false, false, -80, -80, 1, 1},
        {0, 0, true, true, 0, 0, 0, 0},
        {kNaN, 2.0f, true, true, 0, 0, 0, 1},
        {-1, kInf, true, false, 0, -80, 0, 1},
        {-kInf, 1.0001f, false, true, -80, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Saved before the start, because the settings object reads these values in its first
        // frame.
        Save(c.sound, c.music, c.soundOn, c.musicOn);
        StartSettings();
        const std::string what = std::to_string(c.sound) + "/" + std::to_string(c.music);
        EXPECT_FLOAT_EQ(Db("Sound"), c.soundDb) << what;
        EXPECT_FLOAT_EQ(Db("Music"), c.musicDb) << what;
        EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), c.savedSound) << what;
        EXPECT_FLOAT_EQ(SaveSystem::MusicValue(), c.savedMusic) << what;
        // Each case needs its own start. With the old object still alive, the next one would be
        // the second of its kind and be removed.
        EndSettings();
    }
}

// The level is first held to 0 to 1, with NaN taken as 0, and then spread evenly over 80 dB: level
// * 80 - 80. So 0.25 gives 20 - 80 = -60 dB, and 1.5 is held to 1 and gives 0 dB. The held value
// is also the one that is saved.
TEST_F(SettingsTest, EachLevelIsSavedAndSetInDecibelsOnALinearScale) {
    struct Case {
        float level, dB, saved;
    } cases[] = {{0, -80, 0},       {0.25f, -60, 0.25f}, {0.5f, -40, 0.5f}, {0.75f, -20, 0.75f}, {1, 0, 1},
                 {-0.5f, -80, 0},   {1.5f, 0, 1},        {kNaN, -80, 0},    {kInf, 0, 1}};
    StartSettings();
    for (const Case& c : cases) {
        settings->OnSoundValueChange(c.level);
        EXPECT_FLOAT_EQ(Db("Sound"), c.dB) << c.level;
        EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), c.saved) << c.level;
        settings->OnMusicValueChange(c.level);
        EXPECT_FLOAT_EQ(Db("Music"), c.dB) << c.level;
        EXPECT_FLOAT_EQ(SaveSystem::MusicValue(), c.saved) << c.level;
    }
    // The last case left both levels at 1. Moving the sound alone to 0.5 takes it to -40 dB, and
    // the music must stay at 0 dB.
    settings->OnSoundValueChange(0.5f);
    EXPECT_FLOAT_EQ(Db("Music"), 0) << "the other parameter keeps its level";
    EXPECT_FLOAT_EQ(SettingsManager::LevelToDb(0.5f), -40);
}

// The rows run in order on one settings object, so each starts from what the row before left.
// Sound stays at 0.3, which is 0.3 * 80 - 80 = -56 dB, until its own switch is used.
TEST_F(SettingsTest, ASwitchSavesItsFlagAndSoundAndMusicAlsoTheirFullOrEmptyLevel) {
    struct Case {
        SoundTypeEnum type;
        bool value;
        float soundValue, musicValue;
        float soundDb, musicDb;
    } cases[] = {
        {SoundTypeEnum::Music, false, 0.3f, 0, -56, -80},
        {SoundTypeEnum::Music, true, 0.3f, 1, -56, 0},
        {SoundTypeEnum::Sound, false, 0, 1, -80, 0},
        {SoundTypeEnum::Sound, true, 1, 1, 0, 0},
        // Vibration has no level: only its flag changes.
        {SoundTypeEnum::Vibration, false, 1, 1, 0, 0},
        {SoundTypeEnum::Vibration, true, 1, 1, 0, 0},
    };
    StartSettings();
    settings->OnSoundValueChange(0.3f);
    // The 0.6 is lost at the first row: switching music off saves 0, and switching it on again
    // saves 1, not the earlier level.
    settings->OnMusicValueChange(0.6f);
    for (const Case& c : cases) {
        const std::string what = std::string(SoundTypeName(c.type)) + (c.value ? " on" : " off");
        settings->SetToggleValue(c.type, c.value);
        // The name of the type is also its key in the preferences. The default of -1 tells a flag
        // that was not written from one saved as off.
        EXPECT_EQ(engine::Prefs::GetInt(SoundTypeName(c.type), -1), c.value ? 1 : 0) << what;
        EXPECT_EQ(SettingsManager::GetAudioToggleValue(c.type), c.value) << what;
        EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), c.soundValue) << what;
        EXPECT_FLOAT_EQ(SaveSystem::MusicValue(), c.musicValue) << what;
        EXPECT_NEAR(Db("Sound"), c.soundDb, 1e-4f) << what;
        EXPECT_NEAR(Db("Music"), c.musicDb, 1e-4f) << what;
    }
    settings->SetToggleValue(SoundTypeEnum::Vibration, false);
    EXPECT_FALSE(SettingsManager::VibrationToggleValue());
}

// The object detaches from its parent before it is kept through scene loads. The parent stays an
// ordinary scene object, so a child left under it would go when the scene does.
TEST_F(SettingsTest, ASecondSettingsObjectGoesAndTheFirstLivesThroughSceneLoads) {
    engine::GameObject* parent = GameObject::Create("Holder");
    auto* first = GameObject::Create("SettingsManager", parent->transform())->AddComponent<SettingsManager>();
    first->audioMixer = mixer;
    first->showLogs = false;
    Frames(1);
    EXPECT_EQ(first->transform()->parent(), nullptr) << "detached from its parent";
    EXPECT_FALSE(MyCustomLogs::showLogs) << "the log switch follows the designer's setting";
    auto* second = GameObject::Create("Second")->AddComponent<SettingsManager>();
    second->audioMixer = mixer;
    Frames(1);
    EXPECT_EQ(SettingsManager::Instance(), first);
    // The later object removes itself, whole game object included, and Instance still gives the
    // first.
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    // The log switch is static and outlives the settings object that turned it off, so it is put
    // back on here.
    MyCustomLogs::showLogs = true;
    EXPECT_TRUE(first->gameObject()->persistent()) << "kept through scene loads";
    EXPECT_FALSE(parent->persistent());
}

TEST_F(SettingsTest, AMixerWithoutTheParametersIsNamedInTheLog) {
    // Swapped before StartSettings, which hands this member to the new object.
    mixer = engine::AudioMixer::Create("Bare");
    StartSettings();
    // Two lines for each parameter come from a single start, before any level is changed by hand.
    EXPECT_EQ(CountLines("SettingsManager => the mixer exposes no parameter Sound"), 2);
    EXPECT_EQ(CountLines("SettingsManager => the mixer exposes no parameter Music"), 2);
    // With no mixer at all there is a different line, and the level must still reach the save,
    // since saving does not depend on the mixer.
    settings->audioMixer.reset();
    settings->OnSoundValueChange(0.5f);
    EXPECT_EQ(CountLines("SettingsManager => audioMixer is missing"), 1);
    EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), 0.5f) << "the level is still saved";
}

// ---- the popup ------------------------------------------------------------------------------------

namespace {

// The HUD with its settings popup, the sounds and the settings object of the first scene.
struct SettingsPopup : SettingsTest {
    // Adds the HUD and sounds to the settings fixture. The settings object is started first, so
    // the popup finds it when opened; passing false leaves it out, for the test of the popup on
    // its own.
    GameplayUIManager* hud = nullptr;
    SoundManager* sound = nullptr;
    // Ends with a slash, so a row name such as "Sound" can follow directly.
    static constexpr const char* kPage = "HUD/SettingsPanel/Card/Page/";

    explicit SettingsPopup(bool withSettings = true) {
        if (withSettings) StartSettings();
        GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        sound = content::BuildSoundManager();
        hud = content::BuildHud();
        hud->StartCoroutine(hud->Initialize());
        Frames(2);
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool Shows(const std::string& line) { return Screen().find(line + "\n") != std::string::npos; }
    // The point is given as a share of the element's size, with the middle as default. On a slider
    // it picks the value: 0.25 across sets a quarter.
    void Click(const std::string& path, engine::Vec2 at = {0.5f, 0.5f}) {
        std::string why;
        EXPECT_TRUE(eng.ui().ClickPath(path, &why, at)) << why;
    }
    uint64_t Plays(engine::Ref<engine::AudioSource> SoundManager::*field) const { return (sound->*field)->playCount(); }
    SettingsPanel* Panel() const { return hud->settingsPanel.get(); }
    // Gives null when the row is not found, which is why the callers assert on the result before
    // using it.
    CustomToggle* Switch(const char* row) {
        GameObject* go = eng.ui().FindByPath(std::string(kPage) + row + "/Toggle");
        return go ? go->GetComponent<CustomToggle>() : nullptr;
    }
    // "ON" or "OFF", as the switch shows it.
    std::string SwitchText(const char* row) {
        // Reads the switch from the screen dump and not from its fields, so it reports what a
        // player sees. A question mark means that neither label is on screen, as when the popup is
        // closed.
        const std::string base = std::string(kPage) + row + "/Toggle/";
        if (Shows(base + "On/Text text \"ON\"")) return "ON";
        if (Shows(base + "Off/Text text \"OFF\"")) return "OFF";
        return "?";
    }
    // Calls the HUD directly instead of pressing its button, then gives the popup a frame.
    void Open() {
        hud->OpenSettingsPanel();
        Frames(1);
    }
};

}  // namespace

// Follows the popup through opening, slider moves, switches, closing and opening again. Each
// change must reach the save and, for sound and music, the mixer, and the controls must then show
// the result.
TEST_F(SettingsPopup, OpensFromTheHudShowingTheLevelsHeardAndForwardsEachChange) {
    EXPECT_EQ(Screen().find("SettingsPanel"), std::string::npos) << "hidden until opened";
    const uint64_t appear = Plays(&SoundManager::uiAppearSFX), clicks = Plays(&SoundManager::BtnClickSFX);
    Click("HUD/Controls/Settings");
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
    ASSERT_TRUE(Panel()->panelObj->activeSelf());
    EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), 0);
    // The sliders take their value from the mixer, which stands at 0 dB and so at 1, and not from
    // the saved 0.
    EXPECT_FLOAT_EQ(Panel()->soundSlider->value(), 1) << "a first launch plays at full level, whatever is saved";
    EXPECT_FLOAT_EQ(Panel()->musicSlider->value(), 1);
    // Hidden directly, without the Close button, so that the levels change while the popup is not
    // showing and the next opening has to read them afresh.
    Panel()->panelObj->SetActive(false);
    settings->OnSoundValueChange(0.3f);
    settings->OnMusicValueChange(0.8f);
    Open();
    EXPECT_NEAR(Panel()->soundSlider->value(), 0.3f, 1e-5f);
    EXPECT_NEAR(Panel()->musicSlider->value(), 0.8f, 1e-5f);
    // Opening moves the sliders by code. If that counted as a change by the player, each opening
    // would click and save the levels again.
    EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), clicks) << "showing the levels is no change";
    EXPECT_EQ(SwitchText("Sound"), "ON");
    EXPECT_EQ(SwitchText("Vibration"), "ON");

    // A slider press: one click, the level saved and set.
    Click(std::string(kPage) + "Sound/Slider", {0.25f, 0.5f});
    Frames(1);
    EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), clicks + 1);
    EXPECT_NEAR(SaveSystem::SoundValue(), 0.25f, 1e-3f);
    // The slider may miss 0.25 by up to 0.001, which on a scale of 80 dB is 0.08 dB, hence the
    // tolerance of 0.1.
    EXPECT_NEAR(Db("Sound"), -60, 0.1f);
    Click(std::string(kPage) + "Music/Slider", {0.75f, 0.5f});
    EXPECT_NEAR(SaveSystem::MusicValue(), 0.75f, 1e-3f);
    EXPECT_NEAR(Db("Music"), -20, 0.1f);

    // A switch: stored first, then the switch follows what is stored; the slider shows the new level.
    Click(std::string(kPage) + "Music/Toggle");
    EXPECT_EQ(engine::Prefs::GetInt("Music", -1), 0);
    // The switch replaces the 0.75 set with the slider a moment ago. The slider must drop to 0
    // with it, or it would show a level that is no longer heard.
    EXPECT_FLOAT_EQ(SaveSystem::MusicValue(), 0);
    EXPECT_FLOAT_EQ(Db("Music"), -80);
    EXPECT_FLOAT_EQ(Panel()->musicSlider->value(), 0);
    EXPECT_EQ(SwitchText("Music"), "OFF");
    CustomToggle* music = Switch("Music");
    ASSERT_NE(music, nullptr);
    // Long enough for the switch's animation to end, so the knob's place and the colours can be
    // compared with their final values.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(music->toggleImgTrans->anchoredPosition.x, -music->toggleXLimit);
    // With a limit of 0 the on and off places would be the same and the check above would prove
    // nothing.
    EXPECT_GT(music->toggleXLimit, 0);
    EXPECT_TRUE(Near(music->toggleBGIMG->color, music->bgOffColor));
    EXPECT_TRUE(Near(music->toggleIMG->color, music->toggleOffColor));
    Click(std::string(kPage) + "Vibration/Toggle");
    EXPECT_FALSE(SettingsManager::VibrationToggleValue());
    EXPECT_NEAR(Db("Sound"), -60, 0.1f) << "vibration leaves the mixer alone";

    const uint64_t back = Plays(&SoundManager::backOrCancelBtnSFX);
    Click(std::string(kPage) + "Close");
    Frames(1);
    EXPECT_FALSE(Panel()->panelObj->activeSelf());
    EXPECT_GT(Plays(&SoundManager::backOrCancelBtnSFX), back);
    EXPECT_EQ(Screen().find("SettingsPanel"), std::string::npos);

    // Opened again it shows what is saved now.
    Open();
    // The second opening finds the level of the slider press, and the switches come from the saved
    // flags.
    EXPECT_NEAR(Panel()->soundSlider->value(), 0.25f, 1e-3f);
    EXPECT_EQ(SwitchText("Music"), "OFF");
    EXPECT_EQ(SwitchText("Vibration"), "OFF");
    EXPECT_EQ(SwitchText("Sound"), "ON");
}

TEST_F(SettingsPopup, TwoQuickPressesEachRestartTheAnimationTowardsTheStoredState) {
    Open();
    CustomToggle* sound = Switch("Sound");
    ASSERT_NE(sound, nullptr);
    Seconds(0.3f);
    ASSERT_FLOAT_EQ(sound->toggleImgTrans->anchoredPosition.x, sound->toggleXLimit);
    Click(std::string(kPage) + "Sound/Toggle");
    Seconds(0.1f);
    const float midway = sound->toggleImgTrans->anchoredPosition.x;
    // Strictly between both ends: the animation has begun and is not yet over, which the second
    // press needs.
    EXPECT_LT(midway, sound->toggleXLimit);
    EXPECT_GT(midway, -sound->toggleXLimit);
    Click(std::string(kPage) + "Sound/Toggle");
    EXPECT_TRUE(SettingsManager::GetAudioToggleValue(SoundTypeEnum::Sound));
    // Switching off and on again ends at full level, as each switch saves 0 or 1.
    EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), 1);
    Seconds(0.1f);
    EXPECT_GT(sound->toggleImgTrans->anchoredPosition.x, midway) << "turned back from where it was";
    // Now 0.3 s after the second press, the same wait that let the first animation finish.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(sound->toggleImgTrans->anchoredPosition.x, sound->toggleXLimit);
    EXPECT_TRUE(Near(sound->toggleBGIMG->color, sound->bgOnColor));
    EXPECT_FLOAT_EQ(Db("Sound"), 0);
}

namespace {
// A fixture type of its own, because the base constructor decides whether a settings object is
// started.
struct PopupWithoutSettings : SettingsPopup {
    PopupWithoutSettings() : SettingsPopup(false) {}
};
}  // namespace

// Without a settings object the popup can show the saved values but has nobody to pass changes to.
// It must then leave one log line for each attempt and write nothing.
TEST_F(PopupWithoutSettings, ReadsTheSaveAndChangesNothing) {
    // Written after the HUD was built but before the popup opens, which is when the values are
    // read.
    SaveSystem::SetAudioToggleValue(SoundTypeEnum::Music, false);
    SaveSystem::SetSoundValue(0.4f);
    Open();
    EXPECT_EQ(SwitchText("Music"), "OFF") << "the switches read the save itself";
    // There is no settings object to give the level heard, so the slider falls back to the saved
    // 0.4.
    EXPECT_FLOAT_EQ(Panel()->soundSlider->value(), 0.4f);
    Click(std::string(kPage) + "Music/Toggle");
    Click(std::string(kPage) + "Sound/Slider", {0.9f, 0.5f});
    EXPECT_EQ(CountLines("SettingsPanel => SetToggleValue() there is no SettingsManager"), 1);
    EXPECT_EQ(CountLines("SettingsPanel => OnSoundValueChange() there is no SettingsManager"), 1);
    EXPECT_FALSE(SettingsManager::GetAudioToggleValue(SoundTypeEnum::Music));
    EXPECT_FLOAT_EQ(SaveSystem::SoundValue(), 0.4f);
    // Waits out any animation: a switch that moved on the press itself would by now show "ON"
    // while the save still says off.
    Seconds(0.3f);
    EXPECT_EQ(SwitchText("Music"), "OFF") << "the switch stays with what is stored";
}

TEST_F(SettingsPopup, TheOrderFailedPopupVibratesOnlyWhileTheSwitchIsOn) {
    // Both states use the same HUD, so a second failed order must be able to vibrate or stay still
    // by the flag of that moment.
    for (bool on : {true, false}) {
        settings->SetToggleValue(SoundTypeEnum::Vibration, on);
        // The platform keeps a running count, so each round looks at the difference.
        const int before = engine::platform::vibrationCount();
        hud->OnOrderFailed();
        Seconds(3.2f);
        EXPECT_EQ(engine::platform::vibrationCount() - before, on ? 1 : 0) << (on ? "on" : "off");
    }
}

// Both conditions are needed: a saved switch that is on does nothing while no settings object
// exists.
TEST_F(SettingsTest, AVehicleCrashVibratesOnlyWithTheSettingsObjectAndItsSwitchOn) {
    auto* bike = GameObject::Create("Bike")->AddComponent<VehicleBase>();
    struct Case {
        bool settingsObject, vibration;
        int vibrations;
    } cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 0}};
    // The order of the cases matters. The one without a settings object comes first, since the
    // object started for the second case stays for the third.
    for (const Case& c : cases) {
        // The flag is written straight to the save, so the third case also shows that the crash
        // reads the switch anew each time and not just when the settings object starts.
        SaveSystem::SetAudioToggleValue(SoundTypeEnum::Vibration, c.vibration);
        if (c.settingsObject && !settings) StartSettings();
        const int before = engine::platform::vibrationCount();
        bike->TakeDamage(10, engine::Vec3(0), NatureElementType::Solid, 2);
        EXPECT_EQ(engine::platform::vibrationCount() - before, c.vibrations)
            << c.settingsObject << " " << c.vibration;
    }
    // All three crashes were handled, so the two without vibration were not simply ignored.
    EXPECT_EQ(CountLines("Vehicle Taking Damage"), 3);
}
