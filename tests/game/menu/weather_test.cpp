// The weather panel: its marks from the saved choice, a choice saved once, and values outside the
// weathers, saved or asked for.
#include <ostream>
#include <string>

#include "engine/core/prefs.h"
#include "menu_fixture.h"

namespace {

// A test stores its saved value first, then calls Initialise() and OpenWeather(), because the
// marks come from what is saved at set-up.
struct Weather : MenuFixture {
    Weather() : MenuFixture(false) {}
    WeatherSelection* W() { return Panel<WeatherSelection>(MainMenuPanelType::WeatherSelection); }
    // Joins the names of the lit marks with a plus, so two lit at once give "Day+Night" and no lit
    // mark gives "none". Comparing with a single name therefore also proves that the other mark is
    // off.
    std::string Marks() {
        std::string m;
        for (const char* b : {"Day", "Night"})
            if (Find(std::string(kPanels) + "WeatherSelection/" + b + "/Selected")->activeSelf()) m += m.empty() ? b : std::string("+") + b;
        return m.empty() ? "none" : m;
    }
    // A failed ASSERT_TRUE leaves just this helper, not the test that called it; the test's own
    // checks on the marks then fail as well.
    void OpenWeather() {
        OpenMenu();
        ASSERT_TRUE(Click(std::string(kTabs) + "WeatherTab"));
    }
};

// The marks a saved value gives at set-up, and a choice made from there.
struct SavedWeather {
    const char* name;
    // A plain int rather than WeatherType, so that a row can hold values outside the enumeration.
    int saved;
    const char* marks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SavedWeather.
void PrintTo(const SavedWeather& w, std::ostream* os) { *os << "saved " << w.saved; }
struct WeatherFromSave : Weather, ::testing::WithParamInterface<SavedWeather> {};

TEST_P(WeatherFromSave, TheSetUpMarksTheSavedChoiceAndNothingForValuesNoWeatherHas) {
    const SavedWeather c = GetParam();
    SaveSystem::SetCurrentWeatherType(c.saved);
    Initialise();
    OpenWeather();
    EXPECT_EQ(Marks(), c.marks);
    // Choosing overwrites whatever was saved.
    ASSERT_TRUE(Click(std::string(kPanels) + "WeatherSelection/Night"));
    EXPECT_EQ(SaveSystem::CurrentWeatherType(), 1);
    EXPECT_EQ(Marks(), "Night");
}
// The row's name becomes the test's suffix, which may hold only letters, digits and underscores;
// hence "MinusOne" and not "-1".
INSTANTIATE_TEST_SUITE_P(Saved, WeatherFromSave,
                         ::testing::Values(SavedWeather{"Day", 0, "Day"}, SavedWeather{"Night", 1, "Night"},
                                           SavedWeather{"Two", 2, "none"}, SavedWeather{"MinusOne", -1, "none"},
                                           SavedWeather{"IntMax", 2147483647, "none"}),
                         [](const ::testing::TestParamInfo<SavedWeather>& info) { return std::string(info.param.name); });

TEST_F(Weather, AChoiceIsSavedAndMovesTheMarkTheSavedOneDoesNothing) {
    Initialise();
    OpenWeather();
    EXPECT_EQ(Marks(), "Day");
    ASSERT_TRUE(Click(std::string(kPanels) + "WeatherSelection/Day"));
    // With nothing saved the weather already counts as Day, so reading the value could not tell a
    // write from no write. The missing key can.
    EXPECT_FALSE(engine::Prefs::HasKey("CurrentWeatherType")) << "the saved choice again: nothing written";
    EXPECT_EQ(Marks(), "Day");
    ASSERT_TRUE(Click(std::string(kPanels) + "WeatherSelection/Night"));
    // The fallback of -1 is no weather's value, so a missing key cannot pass for a saved choice.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentWeatherType", -1), 1);
    EXPECT_EQ(Marks(), "Night");
    ASSERT_TRUE(Click(std::string(kPanels) + "WeatherSelection/Day"));
    EXPECT_EQ(engine::Prefs::GetInt("CurrentWeatherType", -1), 0);
    EXPECT_EQ(Marks(), "Day");
}

TEST_F(Weather, AWeatherOutsideTheListIsRefused) {
    Initialise();
    OpenWeather();
    // 2 is the first value past Night, -1 the one before Day.
    for (int bad : {2, -1, 99}) {
        W()->WeatherTypeSelected(static_cast<WeatherType>(bad));
        EXPECT_EQ(CountLines("WeatherSelection => WeatherTypeSelected() weather " + std::to_string(bad) + " does not exist"), 1);
    }
    EXPECT_FALSE(engine::Prefs::HasKey("CurrentWeatherType"));
    EXPECT_EQ(Marks(), "Day");
}

TEST_F(Weather, EveryOpeningOfTheWeatherAndStorePanelsAsksForAnInterstitialEvenInTheTutorial) {
    SaveSystem::SetCurrentTutorialStep(2);
    Initialise();
    OpenMenu();
    struct Step {
        const char* click;
        int interstitials;
    } steps[] = {{"Tabs/WeatherTab", 1},        {"Tabs/ProfileTab", 0},           {"Tabs/WeatherTab", 1},
                 {"Tabs/MoreTab", 0},           {"Panels/MainMenu/StoreButton", 1}, {"Panels/Store/Back", 1},
                 {"Panels/MainMenu/StoreButton", 1}};
    for (const Step& s : steps) {
        // Read afresh before the click, so a step is judged by its own requests: the seven clicks
        // add 1, 0, 1, 0, 1, 1 and 1.
        const int asked = ads->interstitialRequests;
        ASSERT_TRUE(Click(std::string("HUD/Menu/Card/") + s.click)) << s.click;
        EXPECT_EQ(ads->interstitialRequests - asked, s.interstitials) << s.click;
    }
    const int asked = ads->interstitialRequests;
    menu->CloseMenu();
    EXPECT_EQ(ads->interstitialRequests, asked) << "the menu's close waits for the tutorial's end";
}

}  // namespace
