/*
 * Keeps the menu's panels in a list keyed by type and drives the overlay's opening, switching and
 * closing. Awake() fills the list from the content object's children, and Initialize(), a routine,
 * then sets the panels up before the tab bar. A tab click arrives through MenuTabHandler, which
 * calls back into OpenPanel(), and that is where the current type moves on. Cash and experience
 * labels follow InventoryManager's events only between OpenMenu() and CloseMenu().
 */
#include "Scripts/MainMenu/MainMenuManager.h"

#include <string>

#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "Scripts/MainMenu/MenuTabHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/TutorialHandler.h"
#include "engine/ui/text_format.h"

void MainMenuManager::Awake() {
    ClaimInstance();
    engine::Transform* content = mainMenuPanelsContentTrans.get();
    if (!content) {
        MyCustomLogs::LogError("MainMenuManager => Awake() mainMenuPanelsContentTrans is missing");
        return;
    }
    // Direct children only; the first panel of a type wins.
    for (engine::Transform* child : content->children()) {
        auto* panel = child->gameObject()->GetComponent<MainMenuPanelTypeBaseClass>();
        if (!panel) continue;
        const MainMenuPanelType type = panel->GetMainMenuPanelType();
        if (Registered(type)) {
            MyCustomLogs::LogError(std::string("MainMenuManager => Awake() a second panel of type ") +
                                   MainMenuPanelTypeName(type) + " is ignored: " + child->gameObject()->name());
            continue;
        }
        mainMenuPanelTypeDict.emplace_back(type, panel);
    }
}

void MainMenuManager::OnDestroy() {
    RemoveWalletHandlers();
}

engine::Routine MainMenuManager::Initialize() {
    // A copy: a panel's set-up may not change the registry, but it must not pull it from under the loop.
    const auto panels = mainMenuPanelTypeDict;
    for (const auto& [type, ref] : panels) {
        MainMenuPanelTypeBaseClass* panel = ref.get();
        // A panel with autoInitialize set runs Initialize() from its own Start(), so running it
        // here too would set it up twice. A skipped panel uses up no frame.
        if (!panel || panel->AutoInitialize()) continue;
        panel->Initialize();
        co_await engine::NextFrame{};
    }
    if (MenuTabHandler* tabs = menuTabHandler.get()) tabs->Initialize();
    else MyCustomLogs::LogError("MainMenuManager => Initialize() menuTabHandler is missing");
    co_await engine::NextFrame{};
}

// The silent lookup, for callers to whom a missing panel is normal: the duplicate check in
// Awake(), and the current type, which is None while no panel has been opened. GetPanelType() adds
// the error log.
MainMenuPanelTypeBaseClass* MainMenuManager::Registered(MainMenuPanelType type) const {
    for (const auto& [t, panel] : mainMenuPanelTypeDict)
        if (t == type) return panel.get();
    return nullptr;
}

MainMenuPanelTypeBaseClass* MainMenuManager::GetPanelType(MainMenuPanelType type) const {
    MainMenuPanelTypeBaseClass* panel = Registered(type);
    if (!panel)
        MyCustomLogs::LogError(std::string("MainMenuManager => no panel of type ") + MainMenuPanelTypeName(type) +
                               " is registered");
    return panel;
}

void MainMenuManager::AddWalletHandlers() {
    // Once however often the menu opens: a second copy would outlive the close.
    if (walletHandlers_) return;
    InventoryManager* inv = InventoryManager::Instance();
    if (!inv) {
        MyCustomLogs::LogError("MainMenuManager => OpenMenu() InventoryManager is missing");
        return;
    }
    // Set only once the inventory is found, so an opening without it leaves the flag false and the
    // next opening tries again.
    walletHandlers_ = true;
    inv->onCashValueChange.AddFor(this, [this](int v, bool up) { OnCashValueChange(v, up); });
    inv->onXPValueChange.AddFor(this, [this](int v) { OnXPValueChange(v); });
}

void MainMenuManager::RemoveWalletHandlers() {
    if (!walletHandlers_) return;
    walletHandlers_ = false;
    if (InventoryManager* inv = InventoryManager::Instance()) {
        inv->onCashValueChange.RemoveOwner(this);
        inv->onXPValueChange.RemoveOwner(this);
    }
}

void MainMenuManager::OnCashValueChange(int value, bool) {
    if (cashTxt) cashTxt->SetText("$" + engine::Pad2(value));
}

void MainMenuManager::OnXPValueChange(int value) {
    if (xpTxt) xpTxt->SetText(engine::Pad2(value));
}

void MainMenuManager::OpenMenu() {
    AddWalletHandlers();
    // The events report only later changes, so both labels are first filled from the save.
    OnXPValueChange(SaveSystem::TotalXP());
    OnCashValueChange(SaveSystem::TotalCash(), false);
    if (MenuTabHandler* tabs = menuTabHandler.get()) tabs->MenuTabSelected(defaultMainMenuPanelType);
    else MyCustomLogs::LogError("MainMenuManager => OpenMenu() menuTabHandler is missing");
    if (menuPanelObj) menuPanelObj->SetActive(true);
    onOpenVehicleSelection.Invoke();
}

void MainMenuManager::CloseMenu() {
    RemoveWalletHandlers();
    TutorialHandler* tutorial = TutorialHandler::Instance();
    // Without a live TutorialHandler the saved flag answers instead, so the ad request still waits
    // for the tutorial to be completed.
    const bool tutorialDone = tutorial ? tutorial->IsTutorialCompleted() : TutorialHandler::SavedCompleted();
    if (tutorialDone) RequestMenuInterstitial("MainMenuManager => CloseMenu()");
    if (MenuTabHandler* tabs = menuTabHandler.get()) tabs->CloseTab(currentMainMenuPanelType);
    if (MainMenuPanelTypeBaseClass* panel = Registered(currentMainMenuPanelType)) panel->Close();
    // Reset last, because the tab and the panel above are both found by this value. Without the
    // reset, the next OpenMenu() would select a type equal to the current one, and
    // MenuTabSelected() would return without opening anything.
    currentMainMenuPanelType = MainMenuPanelType::None;
    if (menuPanelObj) menuPanelObj->SetActive(false);
    onCloseVehicleSelection.Invoke();
}

void MainMenuManager::OpenPanel(MainMenuPanelType type, bool closePreviousPanel) {
    MainMenuPanelTypeBaseClass* next = GetPanelType(type);
    if (!next) return;
    // With false the previous panel stays visible under the new one, as when the store opens over
    // the main menu. Either way only the new type is remembered as current, so CloseMenu() closes
    // that one.
    if (closePreviousPanel)
        if (MainMenuPanelTypeBaseClass* previous = Registered(currentMainMenuPanelType)) previous->Close();
    currentMainMenuPanelType = type;
    next->Open();
}

void MainMenuManager::ClosePanel(MainMenuPanelType type) {
    if (MainMenuPanelTypeBaseClass* panel = GetPanelType(type)) panel->Close();
}

void MainMenuManager::OpenTab(MainMenuPanelType type) {
    if (MenuTabHandler* tabs = menuTabHandler.get()) tabs->MenuTabSelected(type);
    else MyCustomLogs::LogError("MainMenuManager => OpenTab() menuTabHandler is missing");
}
