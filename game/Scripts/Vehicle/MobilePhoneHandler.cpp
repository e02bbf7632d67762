/*
 * Keeps a vehicle's order phone in step with the order system: its events switch the screen
 * between the waiting panel and the filled card, and the button handlers send the player's answers
 * back to it. Start finds the vehicle before it subscribes, and later enables and disables only
 * repeat the subscribing and the undoing. Since events raised while the phone was off are missed,
 * subscribing is followed by a refresh that reads the present state. One flag, phoneHoldingInHand,
 * decides where the phone is parented and, with the camera view, whether the screen takes presses.
 */
#include "Scripts/Vehicle/MobilePhoneHandler.h"

#include <string>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/DataAssets/OrderInfoSO.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/core/prefs.h"
#include "engine/ui/text_format.h"

using engine::Transform;

engine::Transform* MobilePhoneHandler::PhoneHoldingPosTrans() const {
    CameraSwitcher* s = CameraSwitcher::Instance();
    return s ? s->PhoneHoldingPosTrans() : nullptr;
}

void MobilePhoneHandler::Start() {
    if (engine::Canvas* c = canvas.get()) {
        c->renderMode = engine::RenderMode::WorldSpace;
        CameraSwitcher* s = CameraSwitcher::Instance();
        c->worldCamera = s ? s->mainCamera.get() : nullptr;
    }
    // Must come before AddListeners, which hooks the camera view event of this vehicle. OnEnable
    // does nothing until isInitialize is set, so the first subscription is the one made here.
    vehicleBase = gameObject()->GetComponentInParent<VehicleBase>();
    SetPhoneHoldingInHand(false);
    isInitialize = true;
    SetOutline(false);
    AddListeners();
    Refresh();
}

void MobilePhoneHandler::OnEnable() {
    if (!isInitialize) return;
    AddListeners();
    Refresh();
}

void MobilePhoneHandler::OnDisable() {
    if (!isInitialize) return;
    // Listeners go first, so no event can lift the phone again once it is back. The snap matters
    // because a held phone is parented under the camera's anchor and would otherwise stay there
    // without its vehicle.
    RemoveListeners();
    SnapToStand();
}

void MobilePhoneHandler::OnDestroy() {
    RemoveListeners();
    SnapToStand();
}

void MobilePhoneHandler::AddListeners() {
    // Lets Start and OnEnable both call this without registering the handlers twice, which would
    // run each of them twice per event.
    if (listening_) return;
    listening_ = true;
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) {
        o->onWaitForNewOrder.AddFor(this, [this] {
            MyCustomLogs::Log("MobilePhoneHandler => OnWaitForNewOrder()");
            ShowWaiting();
        });
        o->onNewOrderAppear.AddFor(this, [this](OrderInfoSO* item) { FillCard(item); });
        o->onCheckNewOrder.AddFor(this, [this](bool isInHand) {
            MyCustomLogs::Log("MobileHandler=> OnCheckNewOrder()");
            SetPhoneHoldingInHand(isInHand);
        });
        o->onOrderRejected.AddFor(this, [this] { ShowWaiting(); });
        // Only the buttons go. The card stays up so the item and the countdown remain readable
        // while the order runs.
        o->onOrderStart.AddFor(this, [this] {
            if (acceptBtnObj) acceptBtnObj->SetActive(false);
            if (declinebtnObj) declinebtnObj->SetActive(false);
        });
        // The offer's countdown and the running order's countdown share one text field.
        o->onNewOrderTimerUpdate.AddFor(this, [this](int m, int s) { SetTimerText(m, s); });
        o->onOrderStartTimerUpdate.AddFor(this, [this](int m, int s) { SetTimerText(m, s); });
        o->onOrderFailed.AddFor(this, [this] { SetOutline(false); });
    }
    if (VehicleBase* v = vehicleBase.get())
        v->onCameraViewChange.AddFor(this, [this](bool firstPerson) {
            // Kept in a field because ScreenButtonUsable also reads it when the phone changes
            // hands, not just when the view changes.
            isFirstPersonView = firstPerson;
            SetScreenButtonUsable();
        });
    if (ControlsInputManager* hub = ControlsInputManager::Instance())
        hub->onExitVehicle.AddFor(this, [this](const engine::CallbackContext& ctx) {
            // The exit action can only put the phone away here, never raise it: CheckNewOrder
            // toggles, and the test admits only a held phone.
            if (ctx.started() && phoneHoldingInHand) CheckNewOrder();
        });
}

void MobilePhoneHandler::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) {
        o->onWaitForNewOrder.RemoveOwner(this);
        o->onNewOrderAppear.RemoveOwner(this);
        o->onCheckNewOrder.RemoveOwner(this);
        o->onOrderRejected.RemoveOwner(this);
        o->onOrderStart.RemoveOwner(this);
        o->onNewOrderTimerUpdate.RemoveOwner(this);
        o->onOrderStartTimerUpdate.RemoveOwner(this);
        o->onOrderFailed.RemoveOwner(this);
    }
    if (VehicleBase* v = vehicleBase.get()) v->onCameraViewChange.RemoveOwner(this);
    if (ControlsInputManager* hub = ControlsInputManager::Instance()) hub->onExitVehicle.RemoveOwner(this);
}

// ---- buttons --------------------------------------------------------------------------------------

void MobilePhoneHandler::CheckNewOrder() {
    // The toggle comes first so the order system is told the new state: from the stand, false
    // becomes true and true is passed on.
    SetPhoneHoldingInHand(!phoneHoldingInHand);
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) o->CheckNewOrder(phoneHoldingInHand);
}

void MobilePhoneHandler::AcceptOrder() {
    MyCustomLogs::Log("MobileHandler => AcceptOrder()");
    OrderManagementSystem* o = OrderManagementSystem::Instance();
    // A card left over from an offer that is gone must not count an order or ask for an ad.
    if (!o || !o->IsOfferStanding()) {
        MyCustomLogs::LogWarning("MobileHandler => AcceptOrder() no order is offered");
        return;
    }
    acceptOrderCount = SaveSystem::SaturatingAdd(acceptOrderCount, 1);
    if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowInterstitialAd();
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // The running count comes from the analytics manager when there is one, otherwise from the
    // saved preference. With 4 before, 5 is written to the preference in both cases, and to the
    // manager and its progression event if it exists.
    const int before = analytics ? analytics->CurrentOrders : engine::Prefs::GetInt(SaveKeys::currentOrders);
    const int count = SaveSystem::SaturatingAdd(before, 1);
    if (analytics) analytics->CurrentOrders = count;
    engine::Prefs::SetInt(SaveKeys::currentOrders, count);
    if (analytics) analytics->ProgressionEventOrdersMode(ProgressionStatus::Start, "pickup", count);
    // Comes last, after the counting and the event, so those steps run while the offer checked at
    // the top is still the current one.
    o->OrderAccepted();
}

void MobilePhoneHandler::DeclineOrder() {
    MyCustomLogs::Log("DeclineOrder");
    if (OrderManagementSystem* o = OrderManagementSystem::Instance()) o->OrderRejected();
}

// ---- the screen -----------------------------------------------------------------------------------

void MobilePhoneHandler::SetOutline(bool on) {
    if (OutlineEffect* o = outlineEffect.get()) o->SetEnabled(on);
}

void MobilePhoneHandler::ShowWaiting() {
    // FillCard switches the outline on for an offer, so going back to waiting has to switch it
    // off.
    SetOutline(false);
    if (waitingForOrderPanelObj) waitingForOrderPanelObj->SetActive(true);
    if (itemInfoPanelObj) itemInfoPanelObj->SetActive(false);
}

void MobilePhoneHandler::SetTimerText(int min, int sec) {
    if (newOrderTimerTxt) newOrderTimerTxt->SetText(engine::PadPair(min, sec));
}

void MobilePhoneHandler::FillCard(const OrderInfoSO* item) {
    // A null item leaves the screen exactly as it was. Otherwise the outline and both buttons are
    // switched on, so a caller that shows a running order must hide the buttons afterwards.
    if (!item) return;
    SetOutline(true);
    if (waitingForOrderPanelObj) waitingForOrderPanelObj->SetActive(false);
    if (itemImage) itemImage->sprite = item->itemSprite;
    if (itemNameTxt) itemNameTxt->SetText(item->itemName);
    if (itemPriceTxt) itemPriceTxt->SetText("Price: " + engine::Pad2(item->itemPrice) + "$");
    // Clears the time left over from the previous card until the next timer event writes the real
    // one.
    SetTimerText(0, 0);
    if (acceptBtnObj) acceptBtnObj->SetActive(true);
    if (declinebtnObj) declinebtnObj->SetActive(true);
    // The first child of each slot is shown while the slot's index is below the rating. With five
    // slots and a rating of 3, slots 0, 1 and 2 show theirs and slots 3 and 4 hide it. A slot
    // without children is skipped.
    if (Transform* stars = itemRateParentTrans.get())
        for (int i = 0; i < stars->childCount(); ++i) {
            Transform* slot = stars->GetChild(i);
            if (slot->childCount() > 0) slot->GetChild(0)->gameObject()->SetActive(i < item->itemRating);
        }
    if (itemInfoPanelObj) itemInfoPanelObj->SetActive(true);
}

void MobilePhoneHandler::Refresh() {
    OrderManagementSystem* o = OrderManagementSystem::Instance();
    if (!o) return;
    // A standing offer is tested before a running order, because only the offer keeps its buttons.
    if (o->IsOfferStanding() && o->currentOrderInfoSO) {
        FillCard(o->currentOrderInfoSO);
        return;
    }
    if (o->CurrentPickUpInteractablePoint() || o->CurrentDropInteractablePoint()) {
        // An order runs: its card without the buttons; the countdown comes with the next tick.
        FillCard(o->currentOrderInfoSO);
        if (acceptBtnObj) acceptBtnObj->SetActive(false);
        if (declinebtnObj) declinebtnObj->SetActive(false);
        return;
    }
    ShowWaiting();
}

// ---- stand and hand -------------------------------------------------------------------------------

void MobilePhoneHandler::SetScreenButtonUsable() {
    if (engine::Button* b = touchScreenBtn.get()) b->interactable = ScreenButtonUsable();
}

void MobilePhoneHandler::SetPhoneHoldingInHand(bool value) {
    phoneHoldingInHand = value;
    Transform* phone = mobilePhoneTrans.get();
    Transform* hand = PhoneHoldingPosTrans();
    if (phone) {
        // Without a hand anchor the phone stays under this object and goes to the stand pose,
        // although phoneHoldingInHand is still true. Reparenting keeps the world pose, so the move
        // starts from where the phone is seen now.
        Transform* parent = value && hand ? hand : transform();
        phone->SetParent(parent, true);
        // A toggle within the half second of the last move would otherwise leave two tweens
        // pulling the same phone to different places.
        move_.Kill();
        turn_.Kill();
        const Transform* stand = phoneStandPosTrans.get();
        const bool inHand = value && hand;
        // The targets are local to the new parent: zero under the hand, the stand's own local pose
        // on the stand. The latter fits only while the stand is a direct child of this object, as
        // the phone then is.
        move_ = engine::Tweens::MoveLocal(phone, inHand || !stand ? engine::Vec3(0) : stand->localPosition(),
                                          kMoveSeconds);
        turn_ = engine::Tweens::RotateLocal(
            phone, inHand || !stand ? engine::Quat(1, 0, 0, 0) : stand->localRotation(), kMoveSeconds);
    }
    SetScreenButtonUsable();
}

void MobilePhoneHandler::SnapToStand() {
    Transform* phone = mobilePhoneTrans.get();
    if (!phone) return;
    // A tween still running would overwrite the pose set below.
    move_.Kill();
    turn_.Kill();
    phoneHoldingInHand = false;
    if (phone->parent() != transform()) phone->SetParent(transform(), false);
    if (const Transform* stand = phoneStandPosTrans.get()) {
        phone->SetLocalPosition(stand->localPosition());
        phone->SetLocalRotation(stand->localRotation());
    }
}
