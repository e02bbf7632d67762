/*
 * Gives menu panels their default showing and hiding through panelObj, and holds two helpers
 * shared by the menu code: the ad request and the type names.
 */
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"

#include <string>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/Services/AdsCaller.h"

void RequestMenuInterstitial(std::string_view from) {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowInterstitialAd();
    else MyCustomLogs::LogWarning(std::string(from) + " AdsCaller is missing");
}

const char* MainMenuPanelTypeName(MainMenuPanelType type) {
    // Indexed by the enumeration's value, so the order must match it: Store is 6 and reads
    // kNames[6]. A new type needs its entry here and a larger kMainMenuPanelTypeCount.
    static constexpr const char* kNames[kMainMenuPanelTypeCount] = {
        "None",  "UserPanel",     "LeaderBoard",         "VehicleSelection", "MainMenu",         "DailyRewards",
        "Store", "SettingsPanel", "PlayerCustomisation", "ModeSelection",    "WeatherSelection", "LevelSelection"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < kMainMenuPanelTypeCount ? kNames[i] : "Unknown";
}

void MainMenuPanelTypeBaseClass::Open() {
    if (panelObj) panelObj->SetActive(true);
}

void MainMenuPanelTypeBaseClass::Close() {
    if (panelObj) panelObj->SetActive(false);
}

void MainMenuPanelTypeBaseClass::Start() {
    if (autoInitialize) Initialize();
}
