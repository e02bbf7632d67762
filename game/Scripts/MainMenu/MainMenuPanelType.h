#pragma once
// The menu's panel registry key.
enum class MainMenuPanelType {
    None = 0,
    UserPanel = 1,
    LeaderBoard = 2,
    VehicleSelection = 3,
    MainMenu = 4,
    DailyRewards = 5,
    Store = 6,
    SettingsPanel = 7,
    PlayerCustomisation = 8,
    ModeSelection = 9,
    WeatherSelection = 10,
    LevelSelection = 11,
};
inline constexpr int kMainMenuPanelTypeCount = 12;

// The value's name ("UserPanel"), or "Unknown" outside the enumeration.
const char* MainMenuPanelTypeName(MainMenuPanelType type);
