#pragma once
// The menu's other panels: the main-menu panel with its buttons, the store opened over it, and the
// panels and cards that have no behaviour of their own.
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

class MainMenu : public MainMenuPanelTypeBaseClass {
public:
    engine::Ref<engine::GameObject> exitPanal;
    engine::Ref<engine::GameObject> watchVideoToGetCoinPanal;

    void Initialize() override { MainMenuPanelTypeBaseClass::Initialize(); }
    void Open() override { MainMenuPanelTypeBaseClass::Open(); }
    void Close() override { MainMenuPanelTypeBaseClass::Close(); }

    // Button handlers.
    void PlayBtn();
    void StoreBtn();
    void ShowExit();
    void HideExit();
    void ShowDailyReward();
    void HideDailyReward() {}
    void QuitApplication();
    // A rewarded video; its reward shows the thank-you panel (no cash comes with it).
    void WatchVideoToGetCoin();
    void HideVideoToGetCoins();
    void MoreGames() {}
    void RateUs() {}
    void UpdateCoins() {}
};

class Store : public MainMenuPanelTypeBaseClass, public engine::Singleton<Store> {
public:
    void Initialize() override { Close(); }
    void Open() override;
    void Close() override { MainMenuPanelTypeBaseClass::Close(); }
    void BackBtn();

    void Awake() override { ClaimInstance(); }
};

// Panels with the base behaviour only.
class ChallengePanel : public MainMenuPanelTypeBaseClass {};
class MainMenuTypeSelectorPanel : public MainMenuPanelTypeBaseClass {};
// Its first frame does nothing, so it never initialises itself whatever autoInitialize says.
class WeaponSelection : public MainMenuPanelTypeBaseClass {
public:
    void Start() override {}
};

class ChallengePanelButton : public engine::Component {
public:
    int numberOfBoltsRequire = 10;
    int totalItemsToCollect = 120;
    engine::Ref<engine::Text> numberOfItemsCollectedTxt;
};

class PlayerCustomisationCostumeCard : public engine::Component {
public:
    engine::Ref<engine::GameObject> lockIMG, selectedIMG, tickIMGObj;
    void SetLockState(bool state);
    void SetSelectState(bool state);
    void SetCurrentItemUsing(bool state);
};

class PlayerCustomisationGunCard : public engine::Component {
public:
    engine::Ref<engine::GameObject> lockIMG, selectedIMGObj, tickIMGObj;
    // The lock shows while the item is locked.
    void SetUnlockState(bool state);
    void SetSelectedState(bool state);
    void SetCurrentItemUsing(bool state);
};

class ShopBtn : public engine::Component {};
