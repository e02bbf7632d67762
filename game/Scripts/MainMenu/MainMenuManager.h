#pragma once
// The in-game menu overlay: the registry of its panels by type, the current panel, the cash and
// experience lines while open, and the open and close events.
#include <utility>
#include <vector>

#include "Scripts/MainMenu/MainMenuPanelType.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

class MainMenuPanelTypeBaseClass;
class MenuTabHandler;

class MainMenuManager : public engine::Component, public engine::Singleton<MainMenuManager> {
public:
    engine::Ref<MenuTabHandler> menuTabHandler;
    // Its direct children carry the panels.
    engine::Ref<engine::Transform> mainMenuPanelsContentTrans;
    engine::Ref<engine::GameObject> menuPanelObj;
    engine::Ref<engine::Text> cashTxt;
    engine::Ref<engine::Text> xpTxt;
    MainMenuPanelType defaultMainMenuPanelType = MainMenuPanelType::UserPanel;

    MainMenuPanelType CurrentMainMenuPanelType() const { return currentMainMenuPanelType; }
    void SetCurrentMainMenuPanelType(MainMenuPanelType type) { currentMainMenuPanelType = type; }
    // Raised after the overlay opened and after it closed.
    engine::Event<>& OnMenuOpen() { return onOpenVehicleSelection; }
    engine::Event<>& OnMenuClose() { return onCloseVehicleSelection; }
    bool IsMenuOpen() const { return menuPanelObj && menuPanelObj->activeSelf(); }

    // Each panel's set-up a frame apart (those that set themselves up excepted), then the tab bar's.
    engine::Routine Initialize();
    void OpenMenu();
    void CloseMenu();
    // A type with no panel is logged and changes nothing.
    void OpenPanel(MainMenuPanelType mainMenuPanelType, bool closePreviousPanel);
    void ClosePanel(MainMenuPanelType mainMenuPanelType);
    void OpenTab(MainMenuPanelType mainMenuPanelType);
    // The registered panel of the type; none (logged) when there is none.
    MainMenuPanelTypeBaseClass* GetPanelType(MainMenuPanelType mainMenuPanelType) const;
    // The registered panels in registration order.
    int PanelCount() const { return static_cast<int>(mainMenuPanelTypeDict.size()); }

    void OnCashValueChange(int value, bool increased);
    void OnXPValueChange(int value);

    void Awake() override;
    void OnDestroy() override;

private:
    MainMenuPanelTypeBaseClass* Registered(MainMenuPanelType type) const;
    void AddWalletHandlers();
    void RemoveWalletHandlers();

    std::vector<std::pair<MainMenuPanelType, engine::Ref<MainMenuPanelTypeBaseClass>>> mainMenuPanelTypeDict;
    MainMenuPanelType currentMainMenuPanelType = MainMenuPanelType::None;
    engine::Event<> onOpenVehicleSelection;
    engine::Event<> onCloseVehicleSelection;
    bool walletHandlers_ = false;
};
