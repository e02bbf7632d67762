/*
 * Runs the delivery loop through coroutines and events. WaitForNewOrder raises both cancel flags,
 * waits, then has NewOrderAppear make an offer. Accepting it places a pick-up point and starts the
 * order countdown; the finished pick-up leads to a drop-off point, and the finished drop-off to
 * the payout. Rejection, offer time-out, failure and completion all return to WaitForNewOrder.
 * Countdowns are not stopped by handle but read their cancel flag at each step, so that flag must
 * be down before one starts. Initialize comes first, as it registers the point templates and
 * collects the areas.
 */
#include "Scripts/OrderManagementSystem.h"

#include <cmath>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/TutorialHandler.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"

using engine::Transform;

namespace {
// These three helpers do nothing when their singleton is absent, so the loop runs without a map or
// HUD.
void HideRoute() {
    if (MiniMapHandler* m = MiniMapHandler::Instance()) m->HideRoute();
}
void ShowRoute(Transform* area) {
    if (MiniMapHandler* m = MiniMapHandler::Instance()) m->ShowRoute(area);
}
void SetDirection(const char* text) {
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetDirectionTxt(text, true);
}
}  // namespace

void OrderManagementSystem::Awake() {
    ClaimInstance();
}

int OrderManagementSystem::OrdersCompleted() const {
    return SaveSystem::OrdersCompleted();
}
void OrderManagementSystem::SetOrdersCompleted(int value) {
    SaveSystem::SetOrdersCompleted(value);
}
int OrderManagementSystem::TotalXP() const {
    return SaveSystem::TotalXP();
}
void OrderManagementSystem::SetTotalXP(int value) {
    // Listeners hear the new total before it is saved; one that reads TotalXP() here still gets
    // the old value.
    if (InventoryManager* inv = InventoryManager::Instance()) inv->onXPValueChange.Invoke(value);
    SaveSystem::SetTotalXP(value);
}

bool OrderManagementSystem::TutorialCompleted() const {
    if (TutorialHandler* t = TutorialHandler::Instance()) return t->IsTutorialCompleted();
    return TutorialHandler::SavedCompleted();
}

int OrderManagementSystem::SavedTutorialStep() const {
    if (TutorialHandler* t = TutorialHandler::Instance()) return t->CurrentTutorialStep();
    return SaveSystem::CurrentTutorialStep();
}

Transform* OrderManagementSystem::PlayerTransform() const {
    // A null result makes GetTargetDestination return null as well, which ends in a rejected or
    // failed order.
    if (MyCharacterController* p = MyCharacterController::Instance()) return p->transform();
    if (engine::GameObject* go = engine::GameObject::FindWithTag("Player")) return go->transform();
    return nullptr;
}

engine::Routine OrderManagementSystem::Initialize() {
    // A missing pool is logged but does not stop the loop: offers still appear, and accepting one
    // ends in RejectWithoutOffer.
    if (PoolSystemManager* pool = PoolSystemManager::Instance()) {
        pool->RegisterObject(pickUpInteractablePoint, 1, nullptr);
        pool->RegisterObject(dropInteractablePoint, 1, nullptr);
    } else {
        MyCustomLogs::LogError("OrderSystemManager=> Initialize() PoolSystemManager is missing");
    }
    BuildAreaList();
    WaitForNewOrder();
    co_await engine::NextFrame{};
}

void OrderManagementSystem::BuildAreaList() {
    areasRemainedToDeliverList.clear();
    Transform* root = deliveryPointParentTrans.get();
    if (!root) {
        MyCustomLogs::LogError("OrderSystemManager=> Initialize() deliveryPointParentTrans is missing");
        return;
    }
    // The root itself, then every active descendant depth first.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        areasRemainedToDeliverList.emplace_back(t);
        const auto& kids = t->children();
        // Pushing in reverse makes the stack pop the children in their own order. An inactive
        // child is left out with its whole subtree, and activity is read just at this moment, so
        // an area switched on later does not join the list.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->gameObject()->activeInHierarchy()) stack.push_back(*it);
    }
}

void OrderManagementSystem::WaitForNewOrder() {
    MyCustomLogs::Log("OrderSystemManager=> WaitForNewOrder()");
    StartCoroutine(WaitRoutine());
}

engine::Routine OrderManagementSystem::WaitRoutine() {
    // Both flags go up first, so a countdown left from the previous offer or order ends without
    // its time-out action.
    cancelTimerForNewOrder = true;
    cancelTimerForCurrentOrder = true;
    HideRoute();
    co_await engine::WaitUntil([] {
        GameplayManager* g = GameplayManager::Instance();
        return g && g->IsInitialize();
    });
    onWaitForNewOrder.Invoke();
    co_await engine::WaitForSeconds{5};
    // The step is read afresh at each check, so the offer is held back until the tutorial reaches
    // step 3.
    co_await engine::WaitUntil([this] { return SavedTutorialStep() > 2; });
    NewOrderAppear();
    co_await engine::NextFrame{};
}

void OrderManagementSystem::NewOrderAppear() {
    const int count = static_cast<int>(orderInfoSOList.size());
    // The index relies on Range leaving out its upper bound. An empty list and a null entry both
    // give a null item.
    OrderInfoSO* item = count > 0 ? orderInfoSOList[engine::Random::Range(0, count)] : nullptr;
    if (!item) {
        MyCustomLogs::LogError("OrderSystemManager=> NewOrderAppear() no order item to offer");
        // Going back through the full wait spaces out the retries, and the next draw may hit a
        // usable entry.
        WaitForNewOrder();
        return;
    }
    currentOrderInfoSO = item;
    offerStanding_ = true;
    onNewOrderAppear.Invoke(item);
    // Lowered before the countdown starts, since a countdown that finds it raised ends at its
    // first check.
    cancelTimerForNewOrder = false;
    StartCoroutine(NewOrderCountdown(popUpDuration, onNewOrderTimerUpdate.Snapshot()));
}

void OrderManagementSystem::UpdateNewOrderInfo(float newOrderExpireDuration,
                                               std::function<void(int, int)> onNewOrderExpireUpdate) {
    cancelTimerForNewOrder = false;
    engine::Event<int, int> ticks;
    // An empty std::function would throw when called, so it is left out; the countdown then ticks
    // unheard but can still time the offer out.
    if (onNewOrderExpireUpdate) ticks.AddForever(std::move(onNewOrderExpireUpdate));
    StartCoroutine(NewOrderCountdown(newOrderExpireDuration, std::move(ticks)));
}

engine::Routine OrderManagementSystem::NewOrderCountdown(float duration, engine::Event<int, int> ticks) {
    // A duration of 10 sends 10 down to 1 and times out at i = 10. A duration of 2.5 sends 2, 1, 0
    // and times out at i = 3, because the loop compares with the unrounded value.
    const int whole = static_cast<int>(duration);
    for (int i = 0;; ++i) {
        if (static_cast<float>(i) >= duration || cancelTimerForNewOrder) {
            // A cancelled countdown leaves quietly: whoever raised the flag has already moved the
            // loop on.
            if (!cancelTimerForNewOrder) NewOrderTimeOut();
            co_return;
        }
        const int r = whole - i;
        ticks.Invoke(r / 60, r % 60);
        co_await engine::WaitForSeconds{1};
    }
}

void OrderManagementSystem::NewOrderTimeOut() {
    // Lowered before the event, so a listener that tries to accept or reject the expired offer is
    // turned away.
    offerStanding_ = false;
    onNewOrderTimeOut.Invoke();
    WaitForNewOrder();
}

void OrderManagementSystem::CheckNewOrder(bool isInHand) {
    onCheckNewOrder.Invoke(isInHand);
}

void OrderManagementSystem::OrderRejected() {
    // A stale phone card can still be pressed; with no offer standing there is nothing to decline.
    if (!offerStanding_) {
        MyCustomLogs::LogWarning("OrderSystemManager=> OrderRejected() no order is offered");
        return;
    }
    offerStanding_ = false;
    onOrderRejected.Invoke();
    onCheckNewOrder.Invoke(false);
    WaitForNewOrder();
}

// The way out for an accept that fails part-way. OrderAccepted has already lowered offerStanding_,
// so OrderRejected() would return early; this raises the same two events and restarts the wait.
void OrderManagementSystem::RejectWithoutOffer(const char* why) {
    MyCustomLogs::LogError(std::string("OrderSystemManager=> OrderAccepted() ") + why);
    onOrderRejected.Invoke();
    onCheckNewOrder.Invoke(false);
    WaitForNewOrder();
}

void OrderManagementSystem::OrderAccepted() {
    // Accepting without a standing offer would start a second order over the live one.
    if (!offerStanding_ || currentPickUpInteractablePoint || currentDropInteractablePoint) {
        MyCustomLogs::LogWarning("OrderSystemManager=> OrderAccepted() no order is offered");
        return;
    }
    offerStanding_ = false;
    // Until the tutorial is completed the pick-up place is fixed; afterwards it is chosen by
    // distance from the player.
    Transform* area =
        TutorialCompleted() ? GetTargetDestination(PlayerTransform()) : tutorialPickUpTargetPointTrans.get();
    if (!area) return RejectWithoutOffer("no pick-up area to choose");
    // Remembered so that the drop-off choice passes over this area while another one is left.
    pickNDropPosTrans = area;
    PoolSystemManager* pool = PoolSystemManager::Instance();
    engine::GameObject* go =
        pool ? pool->GetPooledObject(pickUpInteractablePoint, area->position(), area->rotation()) : nullptr;
    auto* point = go ? go->GetComponent<PickUpInteractablePoint>() : nullptr;
    if (!point) {
        // A pooled object without the needed component goes back to its pool instead of staying in
        // the scene.
        if (go)
            if (auto* marker = go->GetComponent<ObjectToPool>()) marker->ReturnToPool();
        return RejectWithoutOffer("no pick-up point");
    }
    currentPickUpInteractablePoint = point;
    // Paired with RemoveOwner(this) on completion and failure; without that, a pooled point used
    // again would call the handler twice.
    point->onInteractionCompleted.AddFor(this, [this] { OnPickUpInteractionCompleted(); });
    onChoosePickUpInteractablePoint.Invoke(point);
    ShowRoute(area);
    onOrderAccepted.Invoke();
    OrderStart(orderCompleteDuration);
    SetDirection("Pick Order From Customer");
    onCheckNewOrder.Invoke(false);
}

void OrderManagementSystem::OrderStart(int orderCompletedDuration) {
    // Stops the offer countdown from timing out an accepted offer. The other flag has been up
    // since WaitRoutine and must come down before the order countdown starts.
    cancelTimerForNewOrder = true;
    cancelTimerForCurrentOrder = false;
    StartCoroutine(OrderCountdown(orderCompletedDuration));
    onOrderStart.Invoke();
}

engine::Routine OrderManagementSystem::OrderCountdown(int d) {
    for (int i = 0;; ++i) {
        if (i >= d || cancelTimerForCurrentOrder) {
            // Running out just shows the panel: the points stay set and OrderFailed() is not
            // called from here. The gender comes from the pick-up point, then the drop-off point,
            // and is Male when neither has one.
            if (!cancelTimerForCurrentOrder) {
                GenderType gender = GenderType::Male;
                if (auto* p = currentPickUpInteractablePoint.get(); p && p->CustomerGender())
                    gender = *p->CustomerGender();
                else if (auto* dp = currentDropInteractablePoint.get(); dp && dp->CustomerGender())
                    gender = *dp->CustomerGender();
                if (GameplayUIManager* hud = GameplayUIManager::Instance())
                    hud->ShowOrderTimeOutPanel(gender);
            }
            co_return;
        }
        // An order of 120 sends 2, 0 first and 0, 1 last; zero itself is not sent.
        onOrderStartTimerUpdate.Invoke((d - i) / 60, (d - i) % 60);
        // A pause holds the count here, and a full second still follows it. One that begins during
        // the wait below is noticed at the next tick. If the manager disappears, the count goes
        // on.
        if (GameplayManager* g = GameplayManager::Instance(); g && g->IsPaused())
            co_await engine::WaitUntil([] {
                GameplayManager* gm = GameplayManager::Instance();
                return !gm || !gm->IsPaused();
            });
        co_await engine::WaitForSeconds{1};
    }
}

void OrderManagementSystem::ExtendTimeForCurrentOrder(int extendedTime) {
    // Counts extendedTime from its full value, not added to what was left. The cancel flag is left
    // as it is, so after a cancelled order this ends at its first check.
    StartCoroutine(OrderCountdown(extendedTime));
}

// The countdown begun at acceptance runs on through this change, so pick-up and delivery share one
// time limit.
void OrderManagementSystem::OnPickUpInteractionCompleted() {
    if (PickUpInteractablePoint* p = currentPickUpInteractablePoint.get())
        p->onInteractionCompleted.RemoveOwner(this);
    currentPickUpInteractablePoint.reset();
    HideRoute();
    SetDirection("Deliver Order");
    Transform* area =
        TutorialCompleted() ? GetTargetDestination(PlayerTransform()) : tutorialDropTargetPointTrans.get();
    // Replaced just when an area was found; otherwise the pick-up area stays the one to avoid next
    // time.
    if (area) pickNDropPosTrans = area;
    PoolSystemManager* pool = PoolSystemManager::Instance();
    engine::GameObject* go =
        (area && pool) ? pool->GetPooledObject(dropInteractablePoint, area->position(), area->rotation())
                       : nullptr;
    auto* point = go ? go->GetComponent<DropInteractablePoint>() : nullptr;
    if (!point) {
        // With nowhere to deliver the order cannot go on; failing it puts everything back.
        MyCustomLogs::LogError(
            "OrderSystemManager=> OnPickUpInteractionCompleted() no drop-off area or point");
        if (go)
            if (auto* marker = go->GetComponent<ObjectToPool>()) marker->ReturnToPool();
        OrderFailed();
        return;
    }
    currentDropInteractablePoint = point;
    point->onInteractionCompleted.AddFor(this, [this] { OnDropInteractionCompleted(); });
    onChooseDropInteractablePoint.Invoke(point);
    ShowRoute(area);
}

void OrderManagementSystem::OnDropInteractionCompleted() {
    // Keeps the countdown from opening the time-out panel for an order that has been delivered.
    cancelTimerForCurrentOrder = true;
    if (DropInteractablePoint* p = currentDropInteractablePoint.get())
        p->onInteractionCompleted.RemoveOwner(this);
    currentDropInteractablePoint.reset();
    {
        // The payout is saved whole: a kill part-way must not count the order without its reward.
        engine::PrefBatch payout;
        SetOrdersCompleted(SaveSystem::SaturatingAdd(OrdersCompleted(), 1));
        SetTotalXP(SaveSystem::SaturatingAdd(TotalXP(), 10));
        // Raised while the batch is open, so what listeners save for the price belongs to the same
        // payout. With no current order the price is 0.
        onOrderCompleted.Invoke(currentOrderInfoSO ? currentOrderInfoSO->itemPrice : 0);
    }
    WaitForNewOrder();
}

// Works at either stage, as it unsubscribes from whichever point is set. The order countdown is
// ended by the flag that WaitRoutine raises.
void OrderManagementSystem::OrderFailed() {
    if (PickUpInteractablePoint* p = currentPickUpInteractablePoint.get())
        p->onInteractionCompleted.RemoveOwner(this);
    currentPickUpInteractablePoint.reset();
    if (DropInteractablePoint* p = currentDropInteractablePoint.get())
        p->onInteractionCompleted.RemoveOwner(this);
    currentDropInteractablePoint.reset();
    offerStanding_ = false;
    onOrderFailed.Invoke();
    WaitForNewOrder();
}

// Tries three choices in turn: a random area within the distance ring, the area whose distance is
// closest to maxSearchingArea, then the last area used. It returns null without a player or when
// no area is left at all.
Transform* OrderManagementSystem::GetTargetDestination(Transform* targetPosTrans) {
    if (!targetPosTrans) {
        MyCustomLogs::LogError("OrderSystemManager=> GetTargetDestination() the player is missing");
        return nullptr;
    }
    searchingPos = targetPosTrans->position();
    Transform* last = pickNDropPosTrans.get();
    // Candidates are counted first, then one is drawn, so nothing is allocated here.
    int candidates = 0;
    for (const auto& ref : areasRemainedToDeliverList) {
        Transform* a = ref.get();
        if (!a || a == last) continue;
        const float d = engine::math::Distance(a->position(), searchingPos);
        if (d >= minSearchingArea && d <= maxSearchingArea) ++candidates;
    }
    MyCustomLogs::Log("candidatePoints = " + std::to_string(candidates));
    if (candidates > 0) {
        // The second pass counts pick down over the same candidates: with pick = 1 the first
        // lowers it to 0 and the second is returned. Its filter must match the counting loop, or
        // the draw is no longer even. The decrement stands last in the test so that areas outside
        // the ring do not use it up.
        int pick = engine::Random::Range(0, candidates);
        for (const auto& ref : areasRemainedToDeliverList) {
            Transform* a = ref.get();
            if (!a || a == last) continue;
            const float d = engine::math::Distance(a->position(), searchingPos);
            if (d >= minSearchingArea && d <= maxSearchingArea && pick-- == 0) return a;
        }
    }
    // Reached when the ring is empty. With the default limits, areas at 5 and 130 have gaps of 95
    // and 30 from 100, so the farther one wins.
    Transform* best = nullptr;
    float bestGap = 0;
    for (const auto& ref : areasRemainedToDeliverList) {
        Transform* a = ref.get();
        if (!a || a == last) continue;
        const float gap = std::fabs(engine::math::Distance(a->position(), searchingPos) - maxSearchingArea);
        if (!best || gap < bestGap) {
            best = a;
            bestGap = gap;
        }
    }
    if (!best && last) {
        // Only the last area is left: delivering there again beats having nowhere to go.
        MyCustomLogs::LogWarning(
            "OrderSystemManager=> GetTargetDestination() only the last area is left; reusing it");
        return last;
    }
    return best;
}
