/*
 * Holds the button handlers of the main-menu panel and the store, and the state switches of two
 * item cards. Moves to another panel go through MainMenuManager, so its current type stays in
 * step, while pop-ups such as the exit panel are switched directly. Several handlers ask for an
 * interstitial first and carry on whatever comes of it.
 */
#include "Scripts/MainMenu/MenuPanels.h"

#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Services/AdsCaller.h"
#include "engine/core/runtime.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (go) go->SetActive(state);
}
void OpenMenuPanel(MainMenuPanelType type, bool closePrevious) {
    if (MainMenuManager* menu = MainMenuManager::Instance()) menu->OpenPanel(type, closePrevious);
    else MyCustomLogs::LogError("MainMenu => the menu is missing");
}
}  // namespace

// ---- main-menu panel ---------------------------------------------------------------------------

void MainMenu::PlayBtn() {
    OpenMenuPanel(MainMenuPanelType::PlayerCustomisation, true);
}

// Passing false keeps the main-menu panel showing underneath, whereas PlayBtn() passes true and
// replaces it.
void MainMenu::StoreBtn() {
    OpenMenuPanel(MainMenuPanelType::Store, false);
}

void MainMenu::ShowExit() {
    RequestMenuInterstitial("MainMenu => ShowExit()");
    SetActive(exitPanal, true);
}

void MainMenu::HideExit() {
    RequestMenuInterstitial("MainMenu => HideExit()");
    SetActive(exitPanal, false);
}

void MainMenu::ShowDailyReward() {
    RequestMenuInterstitial("MainMenu => ShowDailyReward()");
}

void MainMenu::QuitApplication() {
    engine::Application::Quit();
}

void MainMenu::WatchVideoToGetCoin() {
    AdsCaller* ads = AdsCaller::Instance();
    if (!ads) {
        MyCustomLogs::LogWarning("MainMenu => WatchVideoToGetCoin() AdsCaller is missing");
        return;
    }
    // The callback holds its own copy of the reference and not `this`, so it reads no member of
    // MainMenu when the reward arrives.
    engine::Ref<engine::GameObject> panel = watchVideoToGetCoinPanal;
    ads->ShowRewardedVideo([panel] { SetActive(panel, true); }, this);
}

void MainMenu::HideVideoToGetCoins() {
    SetActive(watchVideoToGetCoinPanal, false);
}

// ---- store -------------------------------------------------------------------------------------

void Store::Open() {
    RequestMenuInterstitial("Store => Open()");
    MainMenuPanelTypeBaseClass::Open();
}

void Store::BackBtn() {
    RequestMenuInterstitial("Store => BackBtn()");
    Close();
}

// ---- cards without callers ---------------------------------------------------------------------

void PlayerCustomisationCostumeCard::SetLockState(bool state) {
    SetActive(lockIMG, state);
}
void PlayerCustomisationCostumeCard::SetSelectState(bool state) {
    SetActive(selectedIMG, state);
}
void PlayerCustomisationCostumeCard::SetCurrentItemUsing(bool state) {
    SetActive(tickIMGObj, state);
}

// The argument is the reverse of the costume card's SetLockState(): true here hides the lock, true
// there shows it.
void PlayerCustomisationGunCard::SetUnlockState(bool state) {
    SetActive(lockIMG, !state);
}
void PlayerCustomisationGunCard::SetSelectedState(bool state) {
    SetActive(selectedIMGObj, state);
}
void PlayerCustomisationGunCard::SetCurrentItemUsing(bool state) {
    SetActive(tickIMGObj, state);
}
