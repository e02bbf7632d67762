/*
 * Turns tab clicks into panel changes and keeps the tabs' looks in step with them. The current
 * type is not stored here but read from MainMenuManager, so panels opened by other routes count
 * too.
 */
#include "Scripts/MainMenu/MenuTabHandler.h"

#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MainMenu/MenuTabBtn.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SoundManager.h"

MainMenuPanelType MenuTabHandler::CurrentMainMenuPanelType() const {
    MainMenuManager* menu = MainMenuManager::Instance();
    return menu ? menu->CurrentMainMenuPanelType() : MainMenuPanelType::None;
}

void MenuTabHandler::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    std::vector<MenuTabBtn*> tabs;
    gameObject()->GetComponentsInChildren<MenuTabBtn>(tabs, true);
    for (MenuTabBtn* tab : tabs) {
        const MainMenuPanelType type = tab->GetMainMenuPanelType();
        if (!TabFor(type)) mainMenuTabDict.emplace_back(type, tab);
        // The type is captured by value, so each click keeps its own tab's type after the loop
        // ends.
        if (engine::Button* b = tab->Button()) b->onClick.AddFor(this, [this, type] { MenuTabSelected(type); });
    }
}

MenuTabBtn* MenuTabHandler::TabFor(MainMenuPanelType type) const {
    for (const auto& [t, tab] : mainMenuTabDict)
        if (t == type) return tab.get();
    return nullptr;
}

void MenuTabHandler::MenuTabSelected(MainMenuPanelType type) {
    const MainMenuPanelType current = CurrentMainMenuPanelType();
    // Clicking the open tab does nothing, not even a sound. CloseMenu() sets the current type to
    // None, which lets the same tab be selected at the next opening.
    if (type == current) return;
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    MainMenuManager* menu = MainMenuManager::Instance();
    MenuTabBtn* next = TabFor(type);
    // A tab whose panel is not in the menu keeps everything as it is, so the looks match what shows.
    if (next && (!menu || !menu->GetPanelType(type))) return;
    if (MenuTabBtn* was = TabFor(current)) was->SetUnSelectedState();
    if (!next) return;
    next->SetSelectedState();
    // `menu` cannot be null here: a non-null `next` has already passed the check above.
    menu->OpenPanel(type, true);
}

void MenuTabHandler::CloseTab(MainMenuPanelType type) {
    SoundManager::PlayOnce(&SoundManager::backOrCancelBtnSFX);
    if (MenuTabBtn* tab = TabFor(type)) tab->SetUnSelectedState();
}
