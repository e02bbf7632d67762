#pragma once
// Every saved key of the game, read and written straight through the preference store.
#include <climits>
#include <string>
#include <string_view>

#include "Scripts/SoundTypeEnum.h"

namespace SaveKeys {
inline constexpr std::string_view MusicValue = "MusicValue";
inline constexpr std::string_view SoundValue = "SoundValue";
inline constexpr std::string_view CurrentEquipedVehicleIndex = "CurrentEquipedVehicleIndex";
inline constexpr std::string_view VehicleUnlock = "VehicleUnlock";  // + vehicle index
inline constexpr std::string_view UnlockCurrentSelectedVehicle = "UnlockCurrentSelectedVehicle";  // + index
inline constexpr std::string_view TotalLogIn = "TotalLogIn";
inline constexpr std::string_view LastLogInDate = "LastLogInDate";
inline constexpr std::string_view TotalCash = "TotalCash";
inline constexpr std::string_view TotalCashEarn = "TotalCashEarn";
inline constexpr std::string_view TotalXP = "TotalXP";
inline constexpr std::string_view OrdersCompleted = "OrdersCompleted";
inline constexpr std::string_view CurrentTutorialStep = "CurrentTutorialStep";
inline constexpr std::string_view CurrentSelectedAvatar = "CurrentSelectedAvatar";
inline constexpr std::string_view CurrentWeatherType = "CurrentWeatherType";
inline constexpr std::string_view DailySignIn = "DailySignIn";  // + required count
inline constexpr std::string_view currentOrders = "currentOrders";
inline constexpr std::string_view tut = "tut";
inline constexpr std::string_view AdsPersonalized = "AdsPersonalized";
}  // namespace SaveKeys

class SaveSystem {
public:
    static float MusicValue();
    static void SetMusicValue(float v);
    static float SoundValue();
    static void SetSoundValue(float v);
    static int CurrentEquipedVehicle();
    static void SetCurrentEquipedVehicle(int v);
    static int TotalLogIn();
    static void SetTotalLogIn(int v);
    // Default: yesterday's local date, computed at each read.
    static std::string LastLogInDate();
    static void SetLastLogInDate(std::string_view v);
    static int TotalCashEarn();
    static void SetTotalCashEarn(int v);
    static int TotalCash();
    static void SetTotalCash(int v);
    static int TotalXP();
    static void SetTotalXP(int v);
    static int OrdersCompleted();
    static void SetOrdersCompleted(int v);
    static int CurrentTutorialStep();
    static void SetCurrentTutorialStep(int v);
    static int CurrentSelectedAvatar();
    static void SetCurrentSelectedAvatar(int v);
    static int CurrentWeatherType();
    static void SetCurrentWeatherType(int v);

    static bool GetAudioToggleValue(SoundTypeEnum soundEnumType);
    static void SetAudioToggleValue(SoundTypeEnum soundEnumType, bool value);
    static bool GetVehicleUnlockStatus(int vehicleIndex);
    static void SetVehicleUnlockStatus(int vehicleIndex, bool status);
    static int GetWatchVideoToUnlockCounter(const std::string& key);
    static void SetWatchVideoToUnlockCounter(const std::string& key, int value);

    // Whether a key belongs to the game's saved state: one of the keys above, a switch's name, or a
    // key built on one of the numbered prefixes. Keys made from scene data must not be one.
    static bool IsGameKey(std::string_view key);

    // Flags: stored 1 or 0; only a stored 1 reads as set.
    static bool GetFlag(std::string_view key, bool def);
    static void SetFlag(std::string_view key, bool value);
    // Saved counters come from a store the user can edit: adding saturates instead of wrapping.
    static int SaturatingAdd(int value, int add) {
        if (add > 0 && value > INT_MAX - add) return INT_MAX;
        if (add < 0 && value < INT_MIN - add) return INT_MIN;
        return value + add;
    }
};
