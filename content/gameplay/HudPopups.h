#pragma once
// The HUD's settings and rate-us popups, each a dimmed screen with a card, inactive until opened:
//   HUD/SettingsPanel/Card/Page/{Sound,Music}/{Slider,Toggle}, .../Vibration/Toggle, .../Close,
//   .../Links/{RateUs,Privacy,MoreGames,Quit}, HUD/SettingsPanel/Card/QuitConfirm/{Yes,No}
//   HUD/RateUsPanel/Card/Stars/Star1..Star5, .../StorePage, .../Close
class RateUsHandler;
class SettingsPanel;

namespace engine {
class GameObject;
}

namespace content {

// The game's identifier in the store and the maker's pages that the popups link to.
inline constexpr const char* kApplicationId = "org.courier.delivery";
inline constexpr const char* kPrivacyPolicyLink = "https://courier.example/privacy";
inline constexpr const char* kDeveloperPageLink = "https://store.example/apps/developer?id=Courier";

SettingsPanel* BuildSettingsPopup(engine::GameObject* hudRoot);
RateUsHandler* BuildRateUsPopup(engine::GameObject* hudRoot);

}  // namespace content
