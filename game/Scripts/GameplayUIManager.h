#pragma once
// The gameplay scene's heads-up display: the registry of on-screen buttons, the control groups, the
// prompt and direction lines, the fade, the header cash and experience, the order countdowns with the
// new-order badge, the completed and failed popups, and the offers paid by rewarded videos.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/DataAssets/AchievementTypeSO/RewardType.h"
#include "Scripts/InteractableBtnType.h"
#include "Scripts/NPCBase/GenderType.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"

class MainMenuManager;
class OrderInfoSO;
class RateUsHandler;
class SettingsPanel;
class VehicleBase;
class VehicleInfoSO;
class VehicleSelection;

// Marks an on-screen button with its registry key; it has no behaviour of its own.
class InteractableBtn : public engine::Component {
public:
    InteractableBtnType interactableBtnType = InteractableBtnType::JoyStick;
    bool showAdOnClick = false;
    engine::Ref<engine::GameObject> adIMGObj;  // optional ad badge

    InteractableBtnType GetInteractableBtnType() const { return interactableBtnType; }
    bool ShowAdOnClick() const { return showAdOnClick; }
    engine::GameObject* AdIMGObj() const { return adIMGObj.get(); }
};

class GameplayUIManager : public engine::Component, public engine::Singleton<GameplayUIManager> {
public:
    // Scene references.
    engine::Ref<engine::Image> transitionPanelIMG;
    engine::Ref<engine::RectTransform> newOrderTimerBGRectTrans;
    float newOrderTimerBGTargetWidth = 250;
    engine::Ref<engine::Text> newOrderTimerText;
    engine::Ref<engine::Button> newOrderBtn;
    engine::Ref<engine::GameObject> orderTimerObj;
    engine::Ref<engine::Text> orderTimerText;
    engine::Ref<engine::GameObject> textPromptObj;
    engine::Ref<engine::Text> prompText;
    engine::Ref<engine::GameObject> directionalTxtObj;
    engine::Ref<engine::Text> directionalTxt;
    engine::Ref<engine::Text> headerCashTxt;
    engine::Ref<engine::Text> headerXPTxt;
    engine::Ref<engine::GameObject> orderCompletePanelObj;
    engine::Ref<engine::Text> orderCompletePanelCashTxt;
    engine::Ref<engine::GameObject> orderFailedPanelObj;
    engine::Ref<engine::Transform> interactiveBtnsParentTrans;
    engine::Ref<engine::Transform> playerControlsTrans;
    engine::Ref<engine::Transform> vehicleControlsTrans;
    engine::Ref<engine::Transform> bikeControlsTrans;
    engine::Ref<engine::Transform> carControlsTrans;
    engine::Ref<engine::Image> ExitButttton;
    engine::Color exitButtonRestColor = engine::Color::White();  // what the customer points' flash returns it to
    engine::Ref<engine::Text> Pickup;
    engine::Ref<engine::Text> DropOff;
    engine::Ref<SettingsPanel> settingsPanel;
    engine::Ref<RateUsHandler> rateUsHandler;
    engine::Ref<VehicleSelection> vehicleSelection;  // the menu's garage panel; its set-up spawns the equipped vehicle
    engine::Ref<engine::Image> fuelFillIMG;
    engine::Ref<engine::GameObject> fuelRefillPanelObj;
    engine::Ref<engine::Image> vehicleUnlockPanelVehicleIMG;
    engine::Ref<engine::GameObject> vehicleUnlockPanelObj;
    engine::Ref<engine::Text> vehicleUnlockPanelVehicleNametxt;
    engine::Ref<engine::GameObject> maleTimeOutPanelObj;
    engine::Ref<engine::GameObject> maleTimeOutCautionTxtObj;
    engine::Ref<engine::GameObject> femaleTimeOutPanelObj;
    engine::Ref<engine::GameObject> femaleTimeOutCautionTxtObj;
    engine::Ref<engine::GameObject> tryNewVehicleForNextPanelObj;
    engine::Ref<engine::Image> tryNewVehicleIMG;
    engine::Ref<engine::Text> tryNewVehicleNameTxt;
    engine::Ref<MainMenuManager> mainMenuManager;

    // Run-time state (all start false).
    bool showTimerTxt = false;
    bool phoneHoldingInHand = false;
    bool waitingForNewOrder = false;
    bool newOrderAppear = false;
    bool orderStarted = false;

    // Wallet values through the inventory (writing cash or experience saves and raises its event).
    int CurrentCash() const;
    void SetCurrentCash(int value);
    int TotalXP() const;
    void SetTotalXP(int value);
    int TotalCashEarn() const;
    void SetTotalCashEarn(int value);

    MainMenuManager* GetMainMenuManager() const;
    // An achievement's reward: cash is added to the wallet and to the lifetime earnings.
    void SetReward(RewardType rewardType, int rewardValue);

    bool ShowTimerTxt() const { return showTimerTxt; }
    void SetShowTimerTxt(bool value);

    // Start-up: handlers, button registry, the menu's set-up, header values, ad-badge loop.
    engine::Routine Initialize();

    // Shows (scale one) or hides (scale zero) the registered button of a type; the last argument is unused.
    void SetInteractableBtn(InteractableBtnType interactableBtnType, bool state, bool showRewardedVideo = false);
    // None (logged) when no button of that type is registered.
    engine::Transform* GetInteractableBtnTrans(InteractableBtnType interactableBtnType);
    InteractableBtn* RegisteredBtn(InteractableBtnType type) const;
    void SetCharacterControls(bool state);
    void SetVehicleControls(bool state);
    void SetBikeControls(bool state);
    void SetCarControls(bool state);

    // A prompt line for 2 s; dropped while one shows.
    void ShowPrompt(const std::string& str);
    void SetDirectionTxt(const std::string& str, bool state);
    // Fades the full-screen image in (true) or out (false) over 0.25 s after delay seconds.
    void SetTransitionPanel(bool state, float delay);

    // Button handlers bound in the scene.
    void CheckNewOrder();
    void ResetVehicle();
    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void OpenMenu();

    // The rate-us popup, opened `delay` seconds (game time) after the call; the tutorial asks for it at its end.
    void ShowRateUsPanel(int delay);
    void ShowRateUsWithDelay();
    void CloseRateUsPanel();
    // The fuel gauge and the out-of-fuel popup (refill for cash or a rewarded video).
    void UpdateFuel(float fuelValue);
    void ShowFuelRefillPanel();
    void RefillFuelWithCash(int cashValue);
    void RefillWithRewardedVideo();
    void RefillFuelPanelCloseBtn();
    // The order time-out popup of the customer's gender: a rewarded video buys 60 s more, giving up fails the order.
    void ShowOrderTimeOutPanel(GenderType genderType);
    void OrderTimeOutPanelRewardedAdBtn();
    void OrderTimeOutPanelOrderFailBtn();
    // The offer of a locked vehicle for the order that starts; the order countdown holds while it is open.
    void ShowTryNewVehicleForNextOrderPanel(VehicleInfoSO* vehicleInfoSO);
    void TryNewVehicleCloseBtn();
    void TryNewVehicleRewardedVideoBtn();
    void TryNewVehicleRewardedAdCompleted();
    // The garage's popup for a vehicle just unlocked.
    void ShowVehicleUnclockPanel(const std::string& vehicleSprite, const std::string& vehicleName, float fuelEfficiency);
    void CloseVehicleUnlockPanel();

    // Read-only views of the real state for callers and tests.
    bool InteractableBtnShown(InteractableBtnType type) const;
    bool TransitionPanelShown() const;
    bool PromptShowing() const { return textPromptObj && textPromptObj->activeSelf(); }
    std::string PromptText() const { return prompText ? std::string(prompText->text()) : std::string(); }

    // Handlers of the inventory and order-system events.
    void OnCashValueChange(int value, bool increased);
    void OnXPValueChange(int value);
    void OnWaitForNewOrder();
    void OnNewOrderAppear(OrderInfoSO* orderInfo);
    void OnNewOrderTimerUpdate(int min, int sec);
    void OnCheckNewOrder(bool isInHand);
    void OnOrderAccepted();
    void OnOrderRejected();
    void OnNewOrderTimeOut();
    void OnOrderStart();
    void OnOrderStartTimerUpdate(int min, int sec);
    void OnOrderCompleted(int itemPrice);
    void OnOrderFailed();

    // Cash of a completed order still to be counted onto the wallet.
    int PayoutOutstanding() const { return payoutPrice_ - payoutCredited_; }

    void Awake() override { ClaimInstance(); }
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // A rewarded video from the ad facade; onReward runs only once it is earned and while this HUD lives.
    void RequestRewardedVideo(const char* from, std::function<void()> onReward);
    // The vehicle a refill fills: the one at the player's enter point, else the roster's current one.
    VehicleBase* RefillTarget() const;
    void RefillAndClose(VehicleBase* vehicle);
    bool TimeOutPanelShown() const;
    void CloseTimeOutPanels();
    void SetGamePaused(bool paused);
    void AddHandlers();
    void RemoveHandlers();
    void RegisterButtons();
    void SetScale(engine::Transform* t, bool state);
    void TweenBadge(float from, float to);
    // Moves the wallet on to `credited` of the running payout, by the difference only.
    void CreditPayout(int credited);
    void SettlePayout();
    engine::Routine ShowPromptAsync(std::string str);
    engine::Routine UpdateBtnsAdIMGCoroutine();
    engine::Routine OrderCompletedRoutine(int itemPrice);
    engine::Routine OrderFailedRoutine();

    std::vector<std::pair<InteractableBtnType, engine::Ref<InteractableBtn>>> interactableBtnDict;
    uint32_t missingLogged_ = 0;  // one bit per button type
    bool handlersAdded_ = false;
    bool badgeHiding_ = false;
    int payoutPrice_ = 0, payoutCredited_ = 0;
    uint64_t payoutId_ = 0;  // the payout now counting; older routines stand down
    engine::TweenRef fade_;
    engine::TweenRef badge_;
};
