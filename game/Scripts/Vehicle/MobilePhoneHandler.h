#pragma once
// The order phone mounted in a vehicle: its world-space screen shows the waiting panel or the
// current offer's card with accept and decline; it moves between its stand and the hand anchor of
// the camera. Every enabled phone follows the order system, so each vehicle shows the same state.
#include "Scripts/InteractableItemBase/OutlineEffect.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/input/input_action.h"
#include "engine/ui/ui.h"

class VehicleBase;
class OrderInfoSO;

class MobilePhoneHandler : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.5f;

    // Designer references.
    engine::Ref<engine::Transform> mobilePhoneTrans;
    engine::Ref<engine::Transform> phoneStandPosTrans;
    engine::Ref<engine::Button> touchScreenBtn;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<OutlineEffect> outlineEffect;
    engine::Ref<engine::GameObject> itemInfoPanelObj;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> itemNameTxt;
    engine::Ref<engine::Text> itemPriceTxt;
    engine::Ref<engine::Text> newOrderTimerTxt;
    engine::Ref<engine::Transform> itemRateParentTrans;
    engine::Ref<engine::GameObject> acceptBtnObj;
    engine::Ref<engine::GameObject> declinebtnObj;
    engine::Ref<engine::GameObject> waitingForOrderPanelObj;

    // Run-time state.
    bool phoneHoldingInHand = false;
    bool isInitialize = false;
    bool isFirstPersonView = false;
    engine::Ref<VehicleBase> vehicleBase;
    int acceptOrderCount = 0;

    bool PhoneHoldingInHand() const { return phoneHoldingInHand; }
    // The camera switcher's phone anchor, or none.
    engine::Transform* PhoneHoldingPosTrans() const;
    // Whether the screen's own button takes presses now.
    bool ScreenButtonUsable() const { return phoneHoldingInHand || isFirstPersonView; }

    // Bound to the screen's buttons.
    void CheckNewOrder();
    void AcceptOrder();
    void DeclineOrder();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetPhoneHoldingInHand(bool value);
    void SetScreenButtonUsable();
    void AddListeners();
    void RemoveListeners();
    void ShowWaiting();
    void FillCard(const OrderInfoSO* item);
    void SetTimerText(int min, int sec);
    void SetOutline(bool on);
    // Shows what the order system stands at now (a phone enabled mid-offer or mid-order).
    void Refresh();
    // Back on its stand at once, without the move (the vehicle is leaving the scene).
    void SnapToStand();
    bool listening_ = false;
    engine::TweenRef move_, turn_;
};
