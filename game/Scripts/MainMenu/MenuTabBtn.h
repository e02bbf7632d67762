#pragma once
// One tab of the menu's tab bar: the panel it opens and its selected and unselected looks.
#include <string>

#include "Scripts/MainMenu/MainMenuPanelType.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class MenuTabBtn : public engine::Component {
public:
    MainMenuPanelType mainMenuPanelType = MainMenuPanelType::None;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> btnIMG;
    std::string selectedIMG, unSelectedIMG;  // sprite names

    MainMenuPanelType GetMainMenuPanelType() const { return mainMenuPanelType; }
    engine::Button* Button() const { return btn.get(); }
    engine::Image* BtnIMG() const { return btnIMG.get(); }
    const std::string& SelectedIMG() const { return selectedIMG; }
    const std::string& UnSelectedIMG() const { return unSelectedIMG; }

    void SetSelectedState();
    void SetUnSelectedState();
};
