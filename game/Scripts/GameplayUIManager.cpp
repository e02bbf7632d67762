/*
 * Runs the gameplay HUD: it turns inventory and order events into header text, timers, direction
 * lines and popups, and passes button presses on to the order, vehicle, ad and menu objects.
 * Initialize() has to run first, since it subscribes the handlers and collects the buttons that
 * later calls look up. The flags for waiting, an open offer and the phone in hand together decide
 * whether the new-order badge shows. A completed order's price reaches the wallet in small steps,
 * and a pause or teardown pays the remainder at once.
 */
#include "Scripts/GameplayUIManager.h"

#include <algorithm>
#include <cmath>

#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/RateUsHandler.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/SettingsManager.h"
#include "Scripts/SettingsPanel.h"
#include "Scripts/SoundManager.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/core/runtime.h"
#include "engine/ui/text_format.h"
#include "engine/ui/ui_tween.h"

namespace {

// Seconds, shared by the transition fade and the new-order badge.
constexpr float kTweenTime = 0.25f;

// Only the roster's current vehicle counts: sitting in another one gives false, and so does a
// missing roster.
bool PlayerDrivesTheRosterVehicle() {
    VehicleManager* roster = VehicleManager::Instance();
    VehicleBase* vehicle = roster ? roster->CurrentVehicleBase() : nullptr;
    return vehicle && vehicle->IsControlledByPlayer();
}

void Play(engine::Ref<engine::AudioSource> SoundManager::*field) {
    SoundManager::PlayOnce(field);
}

// An unset reference is skipped silently, so a scene that lacks one panel still gets the rest of a
// handler's work.
void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (go) go->SetActive(state);
}

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

// The live handler is asked first; the saved flag answers only when the scene has none.
bool TutorialDone() {
    TutorialHandler* tutorial = TutorialHandler::Instance();
    return tutorial ? tutorial->IsTutorialCompleted() : TutorialHandler::SavedCompleted();
}

}  // namespace

const char* InteractableBtnTypeName(InteractableBtnType type) {
    // The enum value is the index, so the names must stay in the enum's order. A name left out
    // would leave a null pointer at the end of the array.
    static constexpr const char* kNames[kInteractableBtnTypeCount] = {
        "JoyStick", "EnterVehicle", "PickNDrop",  "VehicleSelection", "BikeGas",      "BikeReverse",
        "Wheelie",  "CarGas",       "CarReverse", "ExitVehicle",      "Handbrake",    "LeftBtn",
        "RightBtn", "ResetVehicle", "CameraSwitch", "CheckNewOrder"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < kInteractableBtnTypeCount ? kNames[i] : "Unknown";
}

// ---- wallet ------------------------------------------------------------------------------------

int GameplayUIManager::CurrentCash() const {
    if (InventoryManager* inv = InventoryManager::Instance()) return inv->CurrentCash();
    return SaveSystem::TotalCash();
}
// The header text follows the inventory's change events, so the direct save path, used without an
// inventory, leaves it as it was.
void GameplayUIManager::SetCurrentCash(int value) {
    if (InventoryManager* inv = InventoryManager::Instance()) inv->SetCurrentCash(value);
    else SaveSystem::SetTotalCash(value);
}
int GameplayUIManager::TotalXP() const {
    if (InventoryManager* inv = InventoryManager::Instance()) return inv->TotalXP();
    return SaveSystem::TotalXP();
}
void GameplayUIManager::SetTotalXP(int value) {
    if (InventoryManager* inv = InventoryManager::Instance()) inv->SetTotalXP(value);
    else SaveSystem::SetTotalXP(value);
}
int GameplayUIManager::TotalCashEarn() const {
    if (InventoryManager* inv = InventoryManager::Instance()) return inv->TotalCashEarn();
    return SaveSystem::TotalCashEarn();
}
void GameplayUIManager::SetTotalCashEarn(int value) {
    if (InventoryManager* inv = InventoryManager::Instance()) inv->SetTotalCashEarn(value);
    else SaveSystem::SetTotalCashEarn(value);
}

// ---- set-up and teardown -------------------------------------------------------------------------

engine::Routine GameplayUIManager::Initialize() {
    AddHandlers();
    RegisterButtons();
    if (MainMenuManager* menu = mainMenuManager.get()) co_await menu->Initialize();
    else MyCustomLogs::LogError("GameplayUIManager => Initialize() mainMenuManager is missing");
    // Writes the values back unchanged so that the inventory's events, subscribed above, can fill
    // the header at the start.
    SetCurrentCash(CurrentCash());
    SetTotalXP(TotalXP());
    SetActive(orderTimerObj, false);
    // Started after RegisterButtons() because it loops over the buttons collected there; it then
    // runs beside this routine.
    StartCoroutine(UpdateBtnsAdIMGCoroutine());
    co_await engine::NextFrame{};
}

void GameplayUIManager::AddHandlers() {
    // A second Initialize() would otherwise subscribe every handler twice, and one completed order
    // would start two payout routines.
    if (handlersAdded_) return;
    handlersAdded_ = true;
    if (InventoryManager* inv = InventoryManager::Instance()) {
        // The first argument is the owner by which RemoveHandlers() finds the subscription again.
        // The lambdas hold a raw pointer to this component, so they must be gone before it is.
        inv->onCashValueChange.AddFor(this, [this](int v, bool up) { OnCashValueChange(v, up); });
        inv->onXPValueChange.AddFor(this, [this](int v) { OnXPValueChange(v); });
    } else {
        MyCustomLogs::LogError("GameplayUIManager => Initialize() InventoryManager is missing");
    }
    OrderManagementSystem* o = OrderManagementSystem::Instance();
    if (!o) {
        MyCustomLogs::LogError("GameplayUIManager => Initialize() OrderManagementSystem is missing");
        return;
    }
    o->onWaitForNewOrder.AddFor(this, [this] { OnWaitForNewOrder(); });
    o->onNewOrderAppear.AddFor(this, [this](OrderInfoSO* item) { OnNewOrderAppear(item); });
    o->onCheckNewOrder.AddFor(this, [this](bool inHand) { OnCheckNewOrder(inHand); });
    o->onOrderAccepted.AddFor(this, [this] { OnOrderAccepted(); });
    o->onOrderRejected.AddFor(this, [this] { OnOrderRejected(); });
    o->onNewOrderTimeOut.AddFor(this, [this] { OnNewOrderTimeOut(); });
    o->onOrderStart.AddFor(this, [this] { OnOrderStart(); });
    o->onNewOrderTimerUpdate.AddFor(this, [this](int m, int s) { OnNewOrderTimerUpdate(m, s); });
    o->onOrderStartTimerUpdate.AddFor(this, [this](int m, int s) { OnOrderStartTimerUpdate(m, s); });
    o->onOrderFailed.AddFor(this, [this] { OnOrderFailed(); });
    o->onOrderCompleted.AddFor(this, [this](int price) { OnOrderCompleted(price); });
}

// Each event subscribed in AddHandlers() needs its line here, or it would go on calling into a
// component that may be destroyed. Both managers are looked up again because either may already be
// gone when the scene is torn down.
void GameplayUIManager::RemoveHandlers() {
    if (InventoryManager* inv = InventoryManager::Instance()) {
        inv->onCashValueChange.RemoveOwner(this);
        inv->onXPValueChange.RemoveOwner(this);
    }
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) {
        o->onWaitForNewOrder.RemoveOwner(this);
        o->onNewOrderAppear.RemoveOwner(this);
        o->onCheckNewOrder.RemoveOwner(this);
        o->onOrderAccepted.RemoveOwner(this);
        o->onOrderRejected.RemoveOwner(this);
        o->onNewOrderTimeOut.RemoveOwner(this);
        o->onOrderStart.RemoveOwner(this);
        o->onNewOrderTimerUpdate.RemoveOwner(this);
        o->onOrderStartTimerUpdate.RemoveOwner(this);
        o->onOrderFailed.RemoveOwner(this);
        o->onOrderCompleted.RemoveOwner(this);
    }
}

void GameplayUIManager::OnDisable() {
    RemoveHandlers();
    // A payout cut short (scene left, game quit) is paid in full: its earnings are already counted.
    SettlePayout();
}

// When OnDisable() has already settled the payout, nothing is outstanding and this adds nothing.
void GameplayUIManager::OnDestroy() {
    SettlePayout();
}

void GameplayUIManager::OnApplicationPause(bool paused) {
    // The game may not come back from a pause; the payout's earnings are already saved.
    if (paused) SettlePayout();
}

void GameplayUIManager::RegisterButtons() {
    engine::Transform* root = interactiveBtnsParentTrans.get();
    if (!root) {
        MyCustomLogs::LogError("GameplayUIManager => Initialize() interactiveBtnsParentTrans is missing");
        return;
    }
    // Active objects only, in hierarchy order; the first button of a type wins.
    std::vector<engine::Transform*> stack{root};
    // A depth-first walk with its own stack instead of recursion.
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        // The children are not pushed yet, so an inactive parent takes its whole branch out of the
        // walk. A button that sits there is not registered, even if it is switched on later.
        if (!t->gameObject()->activeInHierarchy()) continue;
        if (auto* btn = t->gameObject()->GetComponent<InteractableBtn>()) {
            const InteractableBtnType type = btn->interactableBtnType;
            if (!RegisteredBtn(type)) interactableBtnDict.emplace_back(type, btn);
        }
        const auto& kids = t->children();
        // Pushed last to first, so that the first child is popped first. With children A, B and C
        // the walk takes A, then everything below A, then B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

// Null means that the type was never registered or that its button is gone; the callers treat both
// alike.
InteractableBtn* GameplayUIManager::RegisteredBtn(InteractableBtnType type) const {
    for (const auto& [t, btn] : interactableBtnDict)
        if (t == type) return btn.get();
    return nullptr;
}

// ---- buttons and groups ------------------------------------------------------------------------

void GameplayUIManager::SetScale(engine::Transform* t, bool state) {
    if (!t) return;
    // Hides by scale, not by deactivating: the object stays active, so its components keep running
    // and RegisterButtons() still finds it.
    const float s = state ? 1.0f : 0.0f;
    t->SetLocalScale(engine::Vec3(s, s, s));
}

engine::Transform* GameplayUIManager::GetInteractableBtnTrans(InteractableBtnType type) {
    if (InteractableBtn* btn = RegisteredBtn(type)) return btn->transform();
    // One bit for each type, so a missing button is logged once and not on every call.
    // VehicleSelection, at index 3 in the name table, uses 1 << 3, which is 8. A 32-bit mask
    // leaves room for the sixteen types named there.
    const uint32_t bit = 1u << static_cast<unsigned>(type);
    if (!(missingLogged_ & bit)) {
        missingLogged_ |= bit;
        MyCustomLogs::LogError(std::string("GameplayUIManager => no button of type ") +
                               InteractableBtnTypeName(type) + " is registered");
    }
    return nullptr;
}

void GameplayUIManager::SetInteractableBtn(InteractableBtnType type, bool state, bool) {
    SetScale(GetInteractableBtnTrans(type), state);
}
bool GameplayUIManager::InteractableBtnShown(InteractableBtnType type) const {
    InteractableBtn* btn = RegisteredBtn(type);
    // A button hidden by SetInteractableBtn() is still active at scale 0, and one under a hidden
    // parent still has scale 1, so both have to be tested.
    return btn && btn->transform()->localScale().x > 0 && btn->gameObject()->activeInHierarchy();
}
bool GameplayUIManager::TransitionPanelShown() const {
    return transitionPanelIMG && transitionPanelIMG->gameObject()->activeSelf();
}
void GameplayUIManager::SetCharacterControls(bool state) {
    SetScale(playerControlsTrans.get(), state);
}
void GameplayUIManager::SetVehicleControls(bool state) {
    SetScale(vehicleControlsTrans.get(), state);
}
void GameplayUIManager::SetBikeControls(bool state) {
    SetScale(bikeControlsTrans.get(), state);
}
void GameplayUIManager::SetCarControls(bool state) {
    SetScale(carControlsTrans.get(), state);
}

// ---- prompt, direction line, fade --------------------------------------------------------------

void GameplayUIManager::ShowPrompt(const std::string& str) {
    // While a prompt is up, a new one is dropped, not queued. Otherwise the two-second wait of the
    // first would hide the second too early.
    if (textPromptObj && textPromptObj->activeSelf()) return;
    Play(&SoundManager::appeaerDisappearSFX);
    StartCoroutine(ShowPromptAsync(str));
}

// Takes the text by value because a coroutine can outlive the call that started it, and
// ShowPrompt() is often handed a temporary.
engine::Routine GameplayUIManager::ShowPromptAsync(std::string str) {
    SetActive(textPromptObj, true);
    if (prompText) prompText->SetText(str);
    co_await engine::WaitForSeconds{2};
    SetActive(textPromptObj, false);
}

void GameplayUIManager::SetDirectionTxt(const std::string& str, bool state) {
    Play(&SoundManager::appeaerDisappearSFX);
    // The object is switched only on a real change, but the sound plays and the text is replaced
    // on every call.
    if (directionalTxtObj && directionalTxtObj->activeSelf() != state) directionalTxtObj->SetActive(state);
    if (directionalTxt) directionalTxt->SetText(str);
}

void GameplayUIManager::SetTransitionPanel(bool state, float delay) {
    MyCustomLogs::Log(std::string("SetTransitionPanel => state = ") + engine::BoolText(state));
    engine::Image* image = transitionPanelIMG.get();
    if (!image) return;
    // A newer fade replaces a pending one, which would otherwise reveal a vehicle swap or hide the
    // image half way through.
    fade_.Kill(false);
    // A fade-in needs the image active from the start. A fade-out leaves it active until the tween
    // ends, and the completion callback then switches it off.
    if (state) image->gameObject()->SetActive(true);
    // The callback may run after the delay and the fade, when the image could be gone, so it holds
    // a reference it can test instead of the raw pointer.
    engine::Ref<engine::Image> target(image);
    fade_ = engine::UITweens::Alpha(image, state ? 1.0f : 0.0f, kTweenTime);
    fade_.SetDelay(delay).OnComplete([target, state] {
        if (!state && target) target->gameObject()->SetActive(false);
    });
}

// ---- forwarding buttons --------------------------------------------------------------------------

void GameplayUIManager::ResetVehicle() {
    Play(&SoundManager::backOrCancelBtnSFX);
    MyCustomLogs::LogWarning("GameplayUIManager => ResetVehicle() there is no vehicle roster yet");
}
void GameplayUIManager::OpenSettingsPanel() {
    Play(&SoundManager::uiAppearSFX);
    if (SettingsPanel* panel = settingsPanel.get()) panel->OpenPanel();
    else MyCustomLogs::LogError("GameplayUIManager => OpenSettingsPanel() settingsPanel is missing");
}
void GameplayUIManager::CloseSettingsPanel() {
    Play(&SoundManager::backOrCancelBtnSFX);
}
void GameplayUIManager::OpenMenu() {
    Play(&SoundManager::BtnClickSFX);
    if (MainMenuManager* menu = mainMenuManager.get()) menu->OpenMenu();
    else MyCustomLogs::LogError("GameplayUIManager => OpenMenu() mainMenuManager is missing");
}

MainMenuManager* GameplayUIManager::GetMainMenuManager() const {
    return mainMenuManager.get();
}

void GameplayUIManager::SetReward(RewardType rewardType, int rewardValue) {
    if (rewardType != RewardType::Cash) return;
    // A reward never takes cash away, whatever the data says.
    if (rewardValue < 0) {
        MyCustomLogs::LogError("GameplayUIManager => SetReward() a negative reward is ignored");
        return;
    }
    // A reward raises both the cash to spend and the total earned, while spending lowers only the
    // first. With 500 in cash and 900 earned, a reward of 200 gives 700 and 1100.
    SetCurrentCash(SaveSystem::SaturatingAdd(CurrentCash(), rewardValue));
    SetTotalCashEarn(SaveSystem::SaturatingAdd(TotalCashEarn(), rewardValue));
}

// ---- rewarded offers and vehicle popups ----------------------------------------------------------

void GameplayUIManager::RequestRewardedVideo(const char* from, std::function<void()> onReward) {
    // Without the ad facade the reward is not granted: the callback is dropped and only a warning
    // is logged.
    AdsCaller* ads = AdsCaller::Instance();
    if (!ads) {
        MyCustomLogs::LogWarning(std::string("GameplayUIManager => ") + from + " AdsCaller is missing");
        return;
    }
    // A refused or unfinished video never calls back, so the popup simply stays open.
    ads->ShowRewardedVideo(std::move(onReward), this);
}

void GameplayUIManager::UpdateFuel(float fuelValue) {
    if (fuelFillIMG) fuelFillIMG->SetFillAmount(fuelValue);
}

void GameplayUIManager::ShowFuelRefillPanel() {
    // Asked on every physics step while the tank is empty and the throttle held: open once.
    if (!fuelRefillPanelObj || fuelRefillPanelObj->activeSelf()) return;
    Play(&SoundManager::uiAppearSFX);
    fuelRefillPanelObj->SetActive(true);
}

// Prefers the vehicle held by the enter and exit manager and falls back to the roster's current
// one. Null when neither has a vehicle.
VehicleBase* GameplayUIManager::RefillTarget() const {
    if (EnterExitVehicleManager* entry = EnterExitVehicleManager::Instance())
        if (VehicleBase* v = entry->CurrentVehicleBase()) return v;
    VehicleManager* roster = VehicleManager::Instance();
    return roster ? roster->CurrentVehicleBase() : nullptr;
}

// Paying with cash and watching a video both end here. The video path can bring a null vehicle, in
// which case the panel just closes.
void GameplayUIManager::RefillAndClose(VehicleBase* vehicle) {
    if (vehicle) vehicle->RefillFuel();
    SetActive(fuelRefillPanelObj, false);
}

void GameplayUIManager::RefillFuelWithCash(int cashValue) {
    Play(&SoundManager::BtnClickSFX);
    if (cashValue < 0) {
        MyCustomLogs::LogError("GameplayUIManager => RefillFuelWithCash() a negative price is refused");
        return;
    }
    // Exactly enough is enough: 50 in cash pays a price of 50 and leaves 0. A shortfall leaves the
    // panel open, so the video can still be chosen.
    if (CurrentCash() < cashValue) {
        ShowPrompt("Not Enough Cash!");
        return;
    }
    // Nothing to fill, nothing to pay.
    VehicleBase* vehicle = RefillTarget();
    if (!vehicle) {
        MyCustomLogs::LogError("GameplayUIManager => RefillFuelWithCash() there is no vehicle to refill");
        SetActive(fuelRefillPanelObj, false);
        return;
    }
    SetCurrentCash(CurrentCash() - cashValue);
    RefillAndClose(vehicle);
}

void GameplayUIManager::RefillWithRewardedVideo() {
    Play(&SoundManager::BtnClickSFX);
    // The vehicle is looked up when the reward arrives, not when the button is pressed, because it
    // may have changed or gone in between.
    RequestRewardedVideo("RefillWithRewardedVideo()", [this] { RefillAndClose(RefillTarget()); });
}

void GameplayUIManager::RefillFuelPanelCloseBtn() {
    Play(&SoundManager::backOrCancelBtnSFX);
    SetActive(fuelRefillPanelObj, false);
}

void GameplayUIManager::ShowRateUsPanel(int delay) {
    // A negative delay counts as none: -3 becomes 0 seconds.
    Invoke("ShowRateUsWithDelay", static_cast<float>(std::max(delay, 0)), [this] { ShowRateUsWithDelay(); });
}
void GameplayUIManager::ShowRateUsWithDelay() {
    Play(&SoundManager::uiAppearSFX);
    if (RateUsHandler* rateUs = rateUsHandler.get()) rateUs->Open();
    else MyCustomLogs::LogError("GameplayUIManager => ShowRateUsWithDelay() rateUsHandler is missing");
}
void GameplayUIManager::CloseRateUsPanel() {
    Play(&SoundManager::backOrCancelBtnSFX);
}

void GameplayUIManager::ShowOrderTimeOutPanel(GenderType genderType) {
    Play(&SoundManager::uiAppearSFX);
    // Giving up ends the loan of a temporary vehicle; the caution says so only then.
    VehicleManager* roster = VehicleManager::Instance();
    // Without a roster there is no loan to warn about, so the caution stays hidden. It is set on
    // every opening, which clears one left over from an earlier time-out.
    const bool caution = roster && !roster->IsUsingPermanentVehicle();
    if (genderType == GenderType::Female) {
        SetActive(femaleTimeOutPanelObj, true);
        SetActive(femaleTimeOutCautionTxtObj, caution);
    } else {
        SetActive(maleTimeOutPanelObj, true);
        SetActive(maleTimeOutCautionTxtObj, caution);
    }
}

bool GameplayUIManager::TimeOutPanelShown() const {
    return Shown(maleTimeOutPanelObj) || Shown(femaleTimeOutPanelObj);
}

void GameplayUIManager::CloseTimeOutPanels() {
    SetActive(maleTimeOutPanelObj, false);
    SetActive(femaleTimeOutPanelObj, false);
}

void GameplayUIManager::OrderTimeOutPanelRewardedAdBtn() {
    Play(&SoundManager::BtnClickSFX);
    RequestRewardedVideo("OrderTimeOutPanelRewardedAdBtn()", [this] {
        // Given up meanwhile: there is no order left to give time to.
        if (!TimeOutPanelShown()) return;
        // Closed before the time is added, so a repeated callback would stop at the test above and
        // not add another 60.
        CloseTimeOutPanels();
        if (OrderManagementSystem* o = OrderManagementSystem::Instance()) o->ExtendTimeForCurrentOrder(60);
    });
}

void GameplayUIManager::OrderTimeOutPanelOrderFailBtn() {
    Play(&SoundManager::backOrCancelBtnSFX);
    // No interstitial is requested until the tutorial is done; the order can be given up either
    // way.
    if (TutorialDone()) {
        if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowInterstitialAd();
        else MyCustomLogs::LogWarning("GameplayUIManager => OrderTimeOutPanelOrderFailBtn() AdsCaller is missing");
    }
    CloseTimeOutPanels();
    // A popup left open after the order ended (delivered meanwhile) fails nothing: a second failure
    // would start a second order loop.
    OrderManagementSystem* o = OrderManagementSystem::Instance();
    // A pick-up or drop point that is still set is taken as the sign of a running order.
    if (o && (o->CurrentPickUpInteractablePoint() || o->CurrentDropInteractablePoint())) o->OrderFailed();
}

void GameplayUIManager::SetGamePaused(bool paused) {
    // Sets a flag and nothing more: time is not stopped here, so code that should hold still has
    // to ask the gameplay manager.
    if (GameplayManager* g = GameplayManager::Instance()) g->SetIsPaused(paused);
}

void GameplayUIManager::ShowTryNewVehicleForNextOrderPanel(VehicleInfoSO* vehicleInfoSO) {
    // Has to come before the pause below, because a panel that never opened would have no button
    // to lift it.
    if (!vehicleInfoSO) {
        MyCustomLogs::LogError("GameplayUIManager => ShowTryNewVehicleForNextOrderPanel() no vehicle to offer");
        return;
    }
    Play(&SoundManager::uiAppearSFX);
    if (tryNewVehicleIMG) tryNewVehicleIMG->sprite = vehicleInfoSO->itemSprite;
    if (tryNewVehicleNameTxt)
        tryNewVehicleNameTxt->SetText("Would you like to ride the <b><color=green> " + vehicleInfoSO->vehicleName +
                                      " </color></b> for this order?\r\n<size=30><color=red>Note: This vehicle is "
                                      "available only for this order.</color></size>\r\n");
    SetActive(tryNewVehicleForNextPanelObj, true);
    // Every way of closing this panel has to lift the pause again, as the close button and the
    // completed video do. A video that is refused or broken off leaves the panel open and the game
    // paused.
    SetGamePaused(true);
}

void GameplayUIManager::TryNewVehicleCloseBtn() {
    Play(&SoundManager::backOrCancelBtnSFX);
    SetActive(tryNewVehicleForNextPanelObj, false);
    SetGamePaused(false);
}

void GameplayUIManager::TryNewVehicleRewardedVideoBtn() {
    Play(&SoundManager::BtnClickSFX);
    RequestRewardedVideo("TryNewVehicleRewardedVideoBtn()", [this] { TryNewVehicleRewardedAdCompleted(); });
}

void GameplayUIManager::TryNewVehicleRewardedAdCompleted() {
    // The loan lasts for one order: with none running it would stay until some later order ended.
    if (orderStarted) {
        if (VehicleManager* roster = VehicleManager::Instance()) roster->SpawnNewVehicleForNextOrder();
    } else {
        MyCustomLogs::LogWarning("GameplayUIManager => TryNewVehicleRewardedAdCompleted() no order is running");
    }
    // Reached without a running order as well, so the panel closes and the pause ends even when no
    // vehicle is lent.
    SetActive(tryNewVehicleForNextPanelObj, false);
    SetGamePaused(false);
}

void GameplayUIManager::ShowVehicleUnclockPanel(const std::string& vehicleSprite, const std::string& vehicleName,
                                                float fuelEfficiency) {
    Play(&SoundManager::uiAppearSFX);
    if (vehicleUnlockPanelVehicleIMG) vehicleUnlockPanelVehicleIMG->sprite = vehicleSprite;
    if (vehicleUnlockPanelVehicleNametxt)
        vehicleUnlockPanelVehicleNametxt->SetText(vehicleName + "\n" + engine::FloatText(fuelEfficiency) + "CC");
    SetActive(vehicleUnlockPanelObj, true);
}

void GameplayUIManager::CloseVehicleUnlockPanel() {
    Play(&SoundManager::backOrCancelBtnSFX);
    SetActive(vehicleUnlockPanelObj, false);
}

// ---- header and order display --------------------------------------------------------------------

void GameplayUIManager::OnCashValueChange(int value, bool) {
    if (headerCashTxt) headerCashTxt->SetText("$" + engine::Pad2(value));
}
void GameplayUIManager::OnXPValueChange(int value) {
    if (headerXPTxt) headerXPTxt->SetText(engine::Pad2(value));
}

void GameplayUIManager::OnWaitForNewOrder() {
    // Set before SetShowTimerTxt() reads it; while it is true, the badge stays closed whatever is
    // asked for.
    waitingForNewOrder = true;
    MyCustomLogs::Log("GameplayUIManager => OnWaitForNewOrder()");
    SetShowTimerTxt(false);
    SetDirectionTxt("Waiting For New Order", true);
}

void GameplayUIManager::OnNewOrderAppear(OrderInfoSO*) {
    // Both flags have to change before the SetShowTimerTxt(true) at the end, which would otherwise
    // work out to false and leave the badge closed.
    waitingForNewOrder = false;
    newOrderAppear = true;
    SetDirectionTxt("Accept Order", true);
    SetShowTimerTxt(true);
}

void GameplayUIManager::OnNewOrderTimerUpdate(int min, int sec) {
    if (newOrderTimerText) newOrderTimerText->SetText(engine::PadPair(min, sec));
}

void GameplayUIManager::OnCheckNewOrder(bool isInHand) {
    MyCustomLogs::Log("GameplayUIManager => OnCheckNewOrder()");
    MyCustomLogs::Log(std::string("isInHand = ") + engine::BoolText(isInHand));
    // Stored first, because the call below reads it. Taking the phone out closes the badge, and
    // putting it away opens it again only while an offer is still open.
    phoneHoldingInHand = isInHand;
    SetShowTimerTxt(!isInHand);
}

void GameplayUIManager::OnOrderAccepted() {}

void GameplayUIManager::OnOrderRejected() {
    // The offer is gone: without this the decline's put-away would grow the badge again for a frame.
    newOrderAppear = false;
    SetDirectionTxt("Waiting For New Order", true);
}

void GameplayUIManager::OnNewOrderTimeOut() {
    newOrderAppear = false;
    SetDirectionTxt("Waiting For New Order", true);
    SetShowTimerTxt(false);
}

void GameplayUIManager::OnOrderStart() {
    newOrderAppear = false;
    // From here on SetShowTimerTxt() also switches the order timer, until the order completes or
    // fails.
    orderStarted = true;
    SetActive(orderTimerObj, true);
}

void GameplayUIManager::OnOrderStartTimerUpdate(int min, int sec) {
    if (orderTimerText) orderTimerText->SetText(engine::PadPair(min, sec));
}

void GameplayUIManager::SetShowTimerTxt(bool value) {
    // A running order's timer gives way to the phone: hidden while it is in hand, back when it is
    // put away. This happens whichever value was passed.
    if (orderStarted) SetActive(orderTimerObj, !phoneHoldingInHand);
    // The argument is only a request. True is granted when the phone is away, no wait is on and an
    // offer is open; with the phone in hand the same call gives false.
    showTimerTxt = value && !phoneHoldingInHand && !waitingForNewOrder && newOrderAppear;
    MyCustomLogs::Log(std::string("showTimerTxt = ") + engine::BoolText(showTimerTxt));
    // Done before the rectangle is checked, so the button follows the offer even in a scene
    // without the badge graphic.
    if (newOrderBtn) newOrderBtn->interactable = showTimerTxt;
    engine::RectTransform* rt = newOrderTimerBGRectTrans.get();
    if (!rt) return;
    if (showTimerTxt) {
        Play(&SoundManager::appeaerDisappearSFX);
        // Showing has no early return as hiding has, so each granted request starts the opening
        // again from width 0.
        TweenBadge(0, newOrderTimerBGTargetWidth);
        badgeHiding_ = false;
        return;
    }
    // Already closed, or already closing (a time-out followed by the next wait hides twice).
    if (rt->sizeDelta.x == 0 || (badgeHiding_ && badge_.active())) return;
    Play(&SoundManager::appeaerDisappearSFX);
    TweenBadge(newOrderTimerBGTargetWidth, 0);
    // Stays true after the tween has ended, which is why the test above also asks whether the
    // tween is still active.
    badgeHiding_ = true;
}

void GameplayUIManager::TweenBadge(float from, float to) {
    engine::RectTransform* rt = newOrderTimerBGRectTrans.get();
    // The old tween has to stop first, or an opening and a closing one would both write the width.
    // The rectangle is not tested here because SetShowTimerTxt() returns early without it.
    badge_.Kill(false);
    engine::Ref<engine::RectTransform> target(rt);
    // Runs once right away for the starting width and then for each tween step. It holds a
    // reference it can test, since the rectangle may go away while the tween runs.
    auto set = [target](float w) {
        if (!target) return;
        target->sizeDelta.x = w;
        // Half the width, so a width of 200 puts x at 100. With a centred pivot the left edge then
        // stays in place and the badge grows to the right.
        target->anchoredPosition.x = w * 0.5f;
    };
    set(from);
    badge_ = engine::Tweens::Float(rt, from, to, kTweenTime, set);
    badge_.SetEase(engine::Ease::Linear);
}

// ---- result popups -------------------------------------------------------------------------------

void GameplayUIManager::OnOrderCompleted(int itemPrice) {
    // Cleared before the routine hides the timer; otherwise the next SetShowTimerTxt() with the
    // phone away would bring it back.
    orderStarted = false;
    StartCoroutine(OrderCompletedRoutine(itemPrice));
}

void GameplayUIManager::OnOrderFailed() {
    orderStarted = false;
    StartCoroutine(OrderFailedRoutine());
}

// Takes the total that should have been paid by now, not the amount to add. With a price of 100
// and 40 already paid, asking for 55 adds 15, asking for 30 adds nothing, and asking for 120 adds
// 60. A negative price swaps the bounds, because std::clamp needs the lower one first.
void GameplayUIManager::CreditPayout(int credited) {
    // Never back and never past the price: a payout settled early is not paid again by its routine.
    credited = payoutPrice_ >= 0 ? std::clamp(credited, payoutCredited_, payoutPrice_)
                                 : std::clamp(credited, payoutPrice_, payoutCredited_);
    const int delta = credited - payoutCredited_;
    // Recorded before the wallet changes, so if the cash event leads back into this method, the
    // same difference is not added twice.
    payoutCredited_ = credited;
    // Only the difference is added, so a change made meanwhile by a purchase or a reward stays.
    SetCurrentCash(SaveSystem::SaturatingAdd(CurrentCash(), delta));
}

void GameplayUIManager::SettlePayout() {
    if (PayoutOutstanding() != 0) CreditPayout(payoutPrice_);
}

engine::Routine GameplayUIManager::OrderCompletedRoutine(int itemPrice) {
    SettlePayout();  // a payout still counting is paid out before the next one starts
    // Price and paid amount are shared by all payout routines, so each takes a number and compares
    // it after its waits. If a second order completes while the first is still counting, the first
    // is settled, the number goes from 1 to 2, and the older routine stops at its next check.
    const uint64_t id = ++payoutId_;
    payoutPrice_ = itemPrice;
    payoutCredited_ = 0;
    SetActive(orderTimerObj, false);
    Play(&SoundManager::levelCompelteSFX);
    Play(&SoundManager::uiAppearSFX);
    if (orderCompletePanelCashTxt) orderCompletePanelCashTxt->SetText("+ $" + engine::Pad2(itemPrice));
    SetActive(orderCompletePanelObj, true);
    // The total earned takes the whole price at once while the cash follows bit by bit. That gap
    // is why OnDisable(), OnDestroy() and a pause all settle the payout.
    SetTotalCashEarn(SaveSystem::SaturatingAdd(TotalCashEarn(), itemPrice));
    co_await engine::WaitForSeconds{1};
    for (float t = 0; t < 1 && id == payoutId_; t += engine::Time::deltaTime()) {
        const float f = std::clamp(t, 0.0f, 1.0f);
        // The share is cut to whole units: a price of 75 at half a second gives 37.
        CreditPayout(static_cast<int>(std::trunc(f * static_cast<float>(itemPrice))));
        co_await engine::NextFrame{};
    }
    if (id != payoutId_) co_return;  // a newer payout took the popup over
    // The loop ends without ever asking for the full share, so this call pays what is left. It
    // adds nothing if a pause or teardown has already settled the payout.
    CreditPayout(itemPrice);
    co_await engine::WaitForSeconds{2};
    // A newer payout uses the same popup, so an older routine must not close it.
    if (id == payoutId_) SetActive(orderCompletePanelObj, false);
}

// A failed order moves no money here: the routine only hides the timer and shows its popup for
// three seconds.
engine::Routine GameplayUIManager::OrderFailedRoutine() {
    SettingsManager::VibrateIfOn();
    SetActive(orderTimerObj, false);
    Play(&SoundManager::uiAppearSFX);
    Play(&SoundManager::levelFailSFX);
    SetActive(orderFailedPanelObj, true);
    co_await engine::WaitForSeconds{3};
    SetActive(orderFailedPanelObj, false);
}

// ---- phone button and ad badges ------------------------------------------------------------------

void GameplayUIManager::CheckNewOrder() {
    // Refused before the flag is flipped, so a press outside the vehicle does not put it out of
    // step with the phone.
    if (!PlayerDrivesTheRosterVehicle()) {
        ShowPrompt("To See New Orders Sit In The Vehicle");
        return;
    }
    // Flipped here so that the order system can be told the wanted state. When it raises its
    // event, OnCheckNewOrder() stores the value that comes with it, so the order system has the
    // last word.
    phoneHoldingInHand = !phoneHoldingInHand;
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) o->CheckNewOrder(phoneHoldingInHand);
}

engine::Routine GameplayUIManager::UpdateBtnsAdIMGCoroutine() {
    // Checks on every frame while the component is enabled. Until the tutorial is done, an ad
    // badge switched on elsewhere is hidden again on the next pass; afterwards the loop leaves the
    // badges alone.
    while (isActiveAndEnabled()) {
        if (!TutorialDone())
            for (const auto& [type, btn] : interactableBtnDict)
                if (btn && btn->adIMGObj) btn->adIMGObj->SetActive(false);
        co_await engine::NextFrame{};
    }
}
