/*
 * Gives the game's saved values typed getters and setters on top of the engine's Prefs store.
 * Nothing is cached here: each getter reads the store and falls back to its default until a value
 * has been written. Yes/no values go through GetFlag and SetFlag, which keep them as integers.
 * Some keys are put together at run time from a prefix and a number, and IsGameKey recognises
 * those by prefix.
 */
#include "Scripts/SaveSystem.h"

#include "engine/core/clock.h"
#include "engine/core/prefs.h"

using engine::Prefs;

float SaveSystem::MusicValue() {
    return Prefs::GetFloat(SaveKeys::MusicValue, 0.0f);
}
void SaveSystem::SetMusicValue(float v) {
    Prefs::SetFloat(SaveKeys::MusicValue, v);
}
float SaveSystem::SoundValue() {
    return Prefs::GetFloat(SaveKeys::SoundValue, 0.0f);
}
void SaveSystem::SetSoundValue(float v) {
    Prefs::SetFloat(SaveKeys::SoundValue, v);
}
int SaveSystem::CurrentEquipedVehicle() {
    return Prefs::GetInt(SaveKeys::CurrentEquipedVehicleIndex, 0);
}
void SaveSystem::SetCurrentEquipedVehicle(int v) {
    Prefs::SetInt(SaveKeys::CurrentEquipedVehicleIndex, v);
}
int SaveSystem::TotalLogIn() {
    return Prefs::GetInt(SaveKeys::TotalLogIn, 0);
}
void SaveSystem::SetTotalLogIn(int v) {
    Prefs::SetInt(SaveKeys::TotalLogIn, v);
}
std::string SaveSystem::LastLogInDate() {
    // The fallback is yesterday, worked out on each call and not saved, so a player with no stored
    // date never appears to have logged in today.
    return Prefs::GetString(SaveKeys::LastLogInDate, engine::Clock::Today().AddDays(-1).ToString());
}
void SaveSystem::SetLastLogInDate(std::string_view v) {
    Prefs::SetString(SaveKeys::LastLogInDate, v);
}
int SaveSystem::TotalCashEarn() {
    return Prefs::GetInt(SaveKeys::TotalCashEarn, 0);
}
void SaveSystem::SetTotalCashEarn(int v) {
    Prefs::SetInt(SaveKeys::TotalCashEarn, v);
}
int SaveSystem::TotalCash() {
    return Prefs::GetInt(SaveKeys::TotalCash, 0);
}
// Replaces the stored total without adding to it or checking its range. To pay out 50, a caller
// passes TotalCash() + 50.
void SaveSystem::SetTotalCash(int v) {
    Prefs::SetInt(SaveKeys::TotalCash, v);
}
int SaveSystem::TotalXP() {
    return Prefs::GetInt(SaveKeys::TotalXP, 0);
}
void SaveSystem::SetTotalXP(int v) {
    Prefs::SetInt(SaveKeys::TotalXP, v);
}
int SaveSystem::OrdersCompleted() {
    return Prefs::GetInt(SaveKeys::OrdersCompleted, 0);
}
void SaveSystem::SetOrdersCompleted(int v) {
    Prefs::SetInt(SaveKeys::OrdersCompleted, v);
}
int SaveSystem::CurrentTutorialStep() {
    return Prefs::GetInt(SaveKeys::CurrentTutorialStep, 0);
}
void SaveSystem::SetCurrentTutorialStep(int v) {
    Prefs::SetInt(SaveKeys::CurrentTutorialStep, v);
}
int SaveSystem::CurrentSelectedAvatar() {
    return Prefs::GetInt(SaveKeys::CurrentSelectedAvatar, 0);
}
void SaveSystem::SetCurrentSelectedAvatar(int v) {
    Prefs::SetInt(SaveKeys::CurrentSelectedAvatar, v);
}
int SaveSystem::CurrentWeatherType() {
    return Prefs::GetInt(SaveKeys::CurrentWeatherType, 0);
}
void SaveSystem::SetCurrentWeatherType(int v) {
    Prefs::SetInt(SaveKeys::CurrentWeatherType, v);
}

// Only a stored 1 counts as true. The default matters just while the key is absent: a stored 0
// reads false even when def is true.
bool SaveSystem::GetFlag(std::string_view key, bool def) {
    return Prefs::GetInt(key, def ? 1 : 0) == 1;
}
void SaveSystem::SetFlag(std::string_view key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

// Each sound type is on until the player's choice is saved. The type's name is itself the key, so
// renaming a type would lose the saved choice.
bool SaveSystem::GetAudioToggleValue(SoundTypeEnum t) {
    return GetFlag(SoundTypeName(t), true);
}
void SaveSystem::SetAudioToggleValue(SoundTypeEnum t, bool value) {
    SetFlag(SoundTypeName(t), value);
}

// The index is appended to a shared prefix, so vehicle 2 is stored under the prefix followed by
// "2". Vehicles with nothing saved read as locked, index 0 included.
bool SaveSystem::GetVehicleUnlockStatus(int vehicleIndex) {
    return GetFlag(std::string(SaveKeys::VehicleUnlock) + std::to_string(vehicleIndex), false);
}
void SaveSystem::SetVehicleUnlockStatus(int vehicleIndex, bool status) {
    SetFlag(std::string(SaveKeys::VehicleUnlock) + std::to_string(vehicleIndex), status);
}
// The caller supplies the whole key, so reading and writing must build it the same way; a counter
// never written reads 0.
int SaveSystem::GetWatchVideoToUnlockCounter(const std::string& key) {
    return Prefs::GetInt(key, 0);
}
void SaveSystem::SetWatchVideoToUnlockCounter(const std::string& key, int value) {
    Prefs::SetInt(key, value);
}

// Tells whether a key belongs to the game, by exact name, by sound type name or by prefix.
// Comparison is case-sensitive. A key added elsewhere has to be entered here too, or it will not
// be recognised.
bool SaveSystem::IsGameKey(std::string_view key) {
    namespace k = SaveKeys;
    static constexpr std::string_view kKeys[] = {
        k::MusicValue,    k::SoundValue,          k::CurrentEquipedVehicleIndex, k::TotalLogIn,
        k::LastLogInDate, k::TotalCash,           k::TotalCashEarn,              k::TotalXP,
        k::CurrentTutorialStep, k::CurrentSelectedAvatar, k::CurrentWeatherType, k::currentOrders,
        k::tut,           k::AdsPersonalized};
    // Prefixes cover families of keys, so a new vehicle number needs no entry of its own. A key
    // equal to the prefix matches as well, which is how the plain OrdersCompleted key is
    // recognised.
    static constexpr std::string_view kPrefixes[] = {k::VehicleUnlock, k::UnlockCurrentSelectedVehicle,
                                                     k::DailySignIn, k::OrdersCompleted};
    for (std::string_view known : kKeys)
        if (key == known) return true;
    // The types are spelled out one by one, so a new sound type must be added to this list for its
    // toggle key to count.
    for (SoundTypeEnum t : {SoundTypeEnum::Sound, SoundTypeEnum::Music, SoundTypeEnum::Vibration})
        if (key == SoundTypeName(t)) return true;
    for (std::string_view prefix : kPrefixes)
        if (key.starts_with(prefix)) return true;
    return false;
}
