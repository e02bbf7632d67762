/*
 * Swaps the tab's sprite between its two looks and logs each change; which tab is selected is
 * decided by MenuTabHandler, not stored here.
 */
#include "Scripts/MainMenu/MenuTabBtn.h"

#include "Scripts/MyCustomLogs.h"

void MenuTabBtn::SetSelectedState() {
    MyCustomLogs::Log(std::string("MenuTabBtn ") + MainMenuPanelTypeName(mainMenuPanelType) + "=> SetSelectedState()");
    if (btnIMG) btnIMG->sprite = selectedIMG;
}

void MenuTabBtn::SetUnSelectedState() {
    MyCustomLogs::Log(std::string("MenuTabBtn ") + MainMenuPanelTypeName(mainMenuPanelType) +
                      "=> SetUnSelectedState()");
    if (btnIMG) btnIMG->sprite = unSelectedIMG;
}
