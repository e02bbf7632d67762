#pragma once
// The menu's tab bar: the tabs by the panel they open; a tab click selects its panel.
#include <utility>
#include <vector>

#include "Scripts/MainMenu/MainMenuPanelType.h"
#include "engine/core/object.h"

class MenuTabBtn;

class MenuTabHandler : public engine::Component {
public:
    // The menu's current type.
    MainMenuPanelType CurrentMainMenuPanelType() const;

    // Collects the tabs on this object and below (inactive ones too); the first of a type wins, and
    // every tab's click selects its type. Runs once.
    void Initialize();
    void MenuTabSelected(MainMenuPanelType mainMenuPanelType);
    // The back sound, and the type's tab unselected.
    void CloseTab(MainMenuPanelType mainMenuPanelType);
    // None when no tab of the type was collected.
    MenuTabBtn* TabFor(MainMenuPanelType type) const;

private:
    std::vector<std::pair<MainMenuPanelType, engine::Ref<MenuTabBtn>>> mainMenuTabDict;
    bool initialized_ = false;
};
