/*
 * Exercises the saved values against the preference store that the fixture provides. The tests
 * read through SaveSystem and check through Prefs, or the other way round, so a value cached
 * between the two would show up as a mismatch. Defaults are supplied at the read and leave the
 * store untouched. The saturating add is plain arithmetic and is tested without the fixture.
 */
#include <climits>
#include <functional>

#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"
#include "game_fixture.h"

using engine::Prefs;

namespace {
struct SaveTest : GameFixture {};
}  // namespace

TEST_F(SaveTest, FirstLaunchReadsEveryDefault) {
    // Every read is widened to double so ints, floats and flags fit one table; the expected values
    // are 0 and 1, which a double holds exactly, so plain equality works. The three toggles start
    // on, a vehicle starts locked.
    struct Case {
        const char* what;
        std::function<double()> read;
        double expected;
    };
    const Case cases[] = {
        {"MusicValue", [] { return SaveSystem::MusicValue(); }, 0},
        {"SoundValue", [] { return SaveSystem::SoundValue(); }, 0},
        {"Sound", [] { return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Sound) ? 1 : 0; }, 1},
        {"Music", [] { return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Music) ? 1 : 0; }, 1},
        {"Vibration", [] { return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Vibration) ? 1 : 0; }, 1},
        {"CurrentEquipedVehicleIndex", [] { return SaveSystem::CurrentEquipedVehicle(); }, 0},
        {"VehicleUnlock0", [] { return SaveSystem::GetVehicleUnlockStatus(0) ? 1 : 0; }, 0},
        {"UnlockCurrentSelectedVehicle2",
         [] { return SaveSystem::GetWatchVideoToUnlockCounter("UnlockCurrentSelectedVehicle2"); }, 0},
        {"TotalLogIn", [] { return SaveSystem::TotalLogIn(); }, 0},
        {"TotalCash", [] { return SaveSystem::TotalCash(); }, 0},
        {"TotalCashEarn", [] { return SaveSystem::TotalCashEarn(); }, 0},
        {"TotalXP", [] { return SaveSystem::TotalXP(); }, 0},
        {"OrdersCompleted", [] { return SaveSystem::OrdersCompleted(); }, 0},
        {"CurrentTutorialStep", [] { return SaveSystem::CurrentTutorialStep(); }, 0},
        {"CurrentSelectedAvatar", [] { return SaveSystem::CurrentSelectedAvatar(); }, 0},
        {"CurrentWeatherType", [] { return SaveSystem::CurrentWeatherType(); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    // The fixture's today is 2026-12-26. A default of yesterday makes the very first start count
    // as a new login day.
    EXPECT_EQ(SaveSystem::LastLogInDate(), "2026-12-25") << "yesterday, computed at the read";
    // Moving today to 1 January crosses a month and a year, and the default follows to 31
    // December. Had the first read stored its result, the second would still give 2026-12-25.
    engine::Clock::OverrideToday(engine::Date{2027, 1, 1});
    EXPECT_EQ(SaveSystem::LastLogInDate(), "2026-12-31");
    EXPECT_TRUE(Prefs::Store().List().empty()) << "reading writes nothing";
    EXPECT_FALSE(Prefs::HasKey("currentOrders"));
    EXPECT_FALSE(Prefs::HasKey("tut"));
}

TEST_F(SaveTest, FlagsCountOnlyAStoredOne) {
    struct Case {
        const char* key;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };
    const Case cases[] = {
        {"Sound", [] { return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Sound); },
         [](bool v) { SaveSystem::SetAudioToggleValue(SoundTypeEnum::Sound, v); }},
        {"Vibration", [] { return SaveSystem::GetAudioToggleValue(SoundTypeEnum::Vibration); },
         [](bool v) { SaveSystem::SetAudioToggleValue(SoundTypeEnum::Vibration, v); }},
        {"VehicleUnlock3", [] { return SaveSystem::GetVehicleUnlockStatus(3); },
         [](bool v) { SaveSystem::SetVehicleUnlockStatus(3, v); }},
        {"VehicleUnlock-1", [] { return SaveSystem::GetVehicleUnlockStatus(-1); },
         [](bool v) { SaveSystem::SetVehicleUnlockStatus(-1, v); }},
    };
    for (const Case& c : cases) {
        // A check for "not zero" would take 2 as on; the flag must equal 1.
        Prefs::SetInt(c.key, 2);
        EXPECT_FALSE(c.read()) << c.key << " holding 2";
        c.write(true);
        // The fallback of -5 tells a missing key from a stored 0 or 1.
        EXPECT_EQ(Prefs::GetInt(c.key, -5), 1) << c.key;
        EXPECT_TRUE(c.read()) << c.key;
        c.write(false);
        EXPECT_EQ(Prefs::GetInt(c.key, -5), 0) << c.key;
        EXPECT_FALSE(c.read()) << c.key;
    }
}

TEST_F(SaveTest, ValuesGoStraightToTheStoreUnderTheirKeys) {
    SaveSystem::SetTotalXP(40);
    SaveSystem::SetOrdersCompleted(3);
    SaveSystem::SetLastLogInDate("2026-01-02");
    SaveSystem::SetMusicValue(0.25f);
    EXPECT_EQ(Prefs::GetInt("TotalXP"), 40);
    EXPECT_EQ(Prefs::GetInt("OrdersCompleted"), 3);
    EXPECT_EQ(Prefs::GetString("LastLogInDate"), "2026-01-02");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicValue"), 0.25f);
    // Written from outside (another Part writing the same key): the next read sees it.
    Prefs::SetInt("TotalXP", 70);
    // SaveSystem keeps no copy of its own: 40 was set through it, yet the 70 written through Prefs
    // is what it returns.
    EXPECT_EQ(SaveSystem::TotalXP(), 70);
    // The delivery counter and an order achievement's claimed flag are different keys.
    Prefs::SetInt("OrdersCompleted10", 1);
    EXPECT_EQ(SaveSystem::OrdersCompleted(), 3);
}

TEST(SaveCounters, SaturatingAdd) {
    struct Case {
        int value, add, expected;
    };
    // Results that pass either end of int stay at that end: INT_MAX - 5 plus 10 would be 5 too
    // high and gives INT_MAX. Sums within range are exact, as -3 + 10 = 7. Plain signed overflow
    // would be undefined behaviour.
    const Case cases[] = {{0, 1, 1},   {INT_MAX, 1, INT_MAX},  {INT_MAX - 5, 10, INT_MAX},
                          {-3, 10, 7}, {INT_MIN, -1, INT_MIN}, {100, 10, 110}};
    for (const Case& c : cases) EXPECT_EQ(SaveSystem::SaturatingAdd(c.value, c.add), c.expected) << c.value;
}
