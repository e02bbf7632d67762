#pragma once
// The in-game menu overlay inside the HUD: header with cash, experience and close, the tab bar and the
// panels (profile with achievements and the avatar and name editor, leaderboard, the garage
// (gameplay/Garage.h), weather, the main-menu panel with its store and customisation panels).
class GameplayUIManager;
class MainMenuManager;

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kMenuName = "Menu";
inline constexpr int kPlayerNameCharacterLimit = 16;

// Builds the overlay (inactive) under the HUD's root and the menu manager on that root; call inside
// the HUD's build, before the popups that draw over it.
MainMenuManager* BuildMenu(engine::GameObject* hudRoot, GameplayUIManager* hud);

}  // namespace content
