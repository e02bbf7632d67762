/*
 * Declares the settings, state and events of the order loop and the calls that move it on. After
 * Initialize, NewOrderAppear makes an offer, OrderAccepted or OrderRejected answers it, and the
 * private handlers carry an accepted order from pick-up to payout. Other code follows along
 * through the public events, which the accessors return by reference. The countdown routines watch
 * the two cancel flags, so code that starts or ends an order has to keep those in step.
 */
#pragma once
#include <functional>
#include <vector>

#include "Scripts/DataAssets/OrderInfoSO.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"

// The order loop: wait, offer, accept, count down, pick up, deliver, fail.
class OrderManagementSystem : public engine::Component, public engine::Singleton<OrderManagementSystem> {
public:
    // Designer settings.
    const engine::Template* pickUpInteractablePoint = nullptr;
    // Its objects need a DropInteractablePoint component, or the order fails right after the
    // pick-up.
    const engine::Template* dropInteractablePoint = nullptr;
    // Raw pointers that this class does not delete. A null entry is allowed: drawing it logs an
    // error and restarts the wait.
    std::vector<OrderInfoSO*> orderInfoSOList;
    // The root counts as a delivery area itself, beside its active descendants.
    engine::Ref<engine::Transform> deliveryPointParentTrans;
    // In seconds; time spent paused is not counted.
    int orderCompleteDuration = 120;
    // The two tutorial places replace the distance-based choice until the tutorial is completed. A
    // null one rejects or fails the order.
    engine::Ref<engine::Transform> tutorialPickUpTargetPointTrans;
    engine::Ref<engine::Transform> tutorialDropTargetPointTrans;
    // Seconds an offer stands before it times out.
    float popUpDuration = 10;
    // Both limits are inclusive and measured from the player. They are a preference: with no area
    // between them, one outside is used.
    float minSearchingArea = 10;
    float maxSearchingArea = 100;

    // Run-time state.
    OrderInfoSO* currentOrderInfoSO = nullptr;
    // The area used last, passed over in the next choice unless no other is left.
    engine::Ref<engine::Transform> pickNDropPosTrans;
    // Set from acceptance until the pick-up is done; the drop-off reference then takes over until
    // delivery. While either is set, OrderAccepted() refuses.
    engine::Ref<PickUpInteractablePoint> currentPickUpInteractablePoint;
    engine::Ref<DropInteractablePoint> currentDropInteractablePoint;
    // Filled by Initialize; delivering to an area does not remove it.
    std::vector<engine::Ref<engine::Transform>> areasRemainedToDeliverList;
    // While a cancel flag is up, its countdown ends at the next check with no time-out action.
    bool cancelTimerForNewOrder = false;
    bool cancelTimerForCurrentOrder = false;
    engine::Vec3 searchingPos{0};

    engine::Event<> onWaitForNewOrder;
    engine::Event<OrderInfoSO*> onNewOrderAppear;
    // Sends false once an offer is accepted or rejected; CheckNewOrder passes on its caller's
    // value.
    engine::Event<bool> onCheckNewOrder;
    engine::Event<> onOrderAccepted;
    engine::Event<> onOrderRejected;
    engine::Event<> onNewOrderTimeOut;
    engine::Event<> onOrderStart;
    // Both timer events carry the minutes and seconds left: 75 seconds arrive as 1, 15.
    engine::Event<int, int> onNewOrderTimerUpdate;
    engine::Event<int, int> onOrderStartTimerUpdate;
    engine::Event<> onOrderFailed;
    // Carries the price of the delivered item.
    engine::Event<int> onOrderCompleted;
    engine::Event<PickUpInteractablePoint*> onChoosePickUpInteractablePoint;
    engine::Event<DropInteractablePoint*> onChooseDropInteractablePoint;

    // The events by their property names (read and replace).
    engine::Event<>& OnWaitForNewOrder() { return onWaitForNewOrder; }
    engine::Event<OrderInfoSO*>& OnNewOrderAppear() { return onNewOrderAppear; }
    engine::Event<bool>& OnCheckNewOrder() { return onCheckNewOrder; }
    engine::Event<>& OnOrderAccepted() { return onOrderAccepted; }
    engine::Event<>& OnOrderRejected() { return onOrderRejected; }
    engine::Event<>& OnNewOrderTimeOut() { return onNewOrderTimeOut; }
    engine::Event<>& OnOrderStart() { return onOrderStart; }
    engine::Event<int, int>& OnNewOrderTimerUpdate() { return onNewOrderTimerUpdate; }
    engine::Event<int, int>& OnOrderStartTimerUpdate() { return onOrderStartTimerUpdate; }
    engine::Event<>& OnOrderFailed() { return onOrderFailed; }
    engine::Event<int>& OnOrderCompleted() { return onOrderCompleted; }
    engine::Event<PickUpInteractablePoint*>& OnChoosePickUpInteractablePoint() {
        return onChoosePickUpInteractablePoint;
    }
    engine::Event<DropInteractablePoint*>& OnChooseDropInteractablePoint() {
        return onChooseDropInteractablePoint;
    }

    PickUpInteractablePoint* CurrentPickUpInteractablePoint() const {
        return currentPickUpInteractablePoint.get();
    }
    DropInteractablePoint* CurrentDropInteractablePoint() const { return currentDropInteractablePoint.get(); }
    int TotalXP() const;
    void SetTotalXP(int value);

    engine::Routine Initialize();
    void CheckNewOrder(bool isInHand);
    void OrderAccepted();
    void OrderRejected();
    void NewOrderAppear();
    void UpdateNewOrderInfo(float newOrderExpireDuration,
                            std::function<void(int, int)> onNewOrderExpireUpdate);
    void OrderStart(int orderCompletedDuration);
    void OrderFailed();
    void ExtendTimeForCurrentOrder(int extendedTime);
    void NewOrderTimeOut();

    // True from an offer until it is accepted, declined or times out.
    bool IsOfferStanding() const { return offerStanding_; }
    // Area choice from a transform; exposed for the area tests.
    engine::Transform* GetTargetDestination(engine::Transform* targetPosTrans);

    void Awake() override;

private:
    int OrdersCompleted() const;
    void SetOrdersCompleted(int value);
    void WaitForNewOrder();
    void OnPickUpInteractionCompleted();
    void OnDropInteractionCompleted();
    void BuildAreaList();
    void RejectWithoutOffer(const char* why);
    bool TutorialCompleted() const;
    int SavedTutorialStep() const;
    engine::Transform* PlayerTransform() const;
    engine::Routine WaitRoutine();
    // The event is taken by value so that the coroutine owns it; a reference could dangle across
    // the one-second waits.
    engine::Routine NewOrderCountdown(float duration, engine::Event<int, int> ticks);
    engine::Routine OrderCountdown(int duration);

    bool offerStanding_ = false;
};
