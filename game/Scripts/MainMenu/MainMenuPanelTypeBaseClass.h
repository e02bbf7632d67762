#pragma once
// Base of every panel of the in-game menu: shown and hidden through its root object.
#include <string_view>

#include "Scripts/MainMenu/MainMenuPanelType.h"
#include "engine/core/object.h"

// An interstitial asked of the ad facade for one of the menu's buttons (its own policy decides);
// `from` names the caller in the warning logged when there is no facade.
void RequestMenuInterstitial(std::string_view from);

class MainMenuPanelTypeBaseClass : public engine::Component {
public:
    engine::Ref<engine::GameObject> panelObj;
    MainMenuPanelType mainMenuPanelType = MainMenuPanelType::MainMenu;
    // Set: the panel initialises itself at its first frame instead of in the menu's set-up.
    bool autoInitialize = false;

    MainMenuPanelType GetMainMenuPanelType() const { return mainMenuPanelType; }
    bool AutoInitialize() const { return autoInitialize; }

    // Overrides call these for the showing and hiding of panelObj.
    virtual void Initialize() { Close(); }
    virtual void Open();
    virtual void Close();

    void Start() override;
};
