/*
 * Carries one packet through pick-up, flight to the hand and hand-over, and picks which nearby
 * point a button press acts on. Points enter and leave a list that drives both the button's
 * visibility and the choice in PickNDrop. HoldPacket records the packet and starts two tweens,
 * whose completion attaches it to the hand. GetPacket and OnOrderCompletionTimeOut stop those
 * tweens before they let the packet go, so holdingItemObjTrans and the running tweens stay in
 * step. Presses and order failures arrive only after Initialize has hooked them up.
 */
#include "Scripts/PlayerItemHolder.h"

#include <cmath>
#include <numbers>

#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"

using engine::Transform;
using engine::Vec3;

// Null when the player has no controller component, so callers check the result before using the
// hand.
engine::Transform* PlayerItemHolder::ItemHoldingParentTrans() const {
    auto* c = GetComponent<MyCharacterController>();
    return c ? c->GetItemHoldingParentTrans() : nullptr;
}

CharacterAnimationHandler* PlayerItemHolder::GetCharacterAnimationHandler() const {
    auto* c = GetComponent<MyCharacterController>();
    return c ? c->characterAnimationHandler.get() : nullptr;
}

void PlayerItemHolder::ShowButton() const {
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->SetInteractableBtn(InteractableBtnType::PickNDrop, !pickNDropPointBaseList.empty(), false);
}

void PlayerItemHolder::Subscribe(PickNDropInteractableBase* point) {
    if (point && !IsSubscribed(point)) pickNDropPointBaseList.emplace_back(point);
    ShowButton();
}

void PlayerItemHolder::UnSubscribe(PickNDropInteractableBase* point) {
    // Dead references go out together with the point, so a destroyed point cannot keep the button
    // on screen. A null argument therefore just sweeps out the dead ones.
    std::erase_if(pickNDropPointBaseList, [point](const auto& p) { return !p || p.get() == point; });
    ShowButton();
}

bool PlayerItemHolder::IsSubscribed(const PickNDropInteractableBase* point) const {
    for (const auto& p : pickNDropPointBaseList)
        if (p.get() == point) return true;
    return false;
}

// A manager that does not exist yet is skipped and not tried again, so both must be up before this
// runs.
engine::Routine PlayerItemHolder::Initialize() {
    if (ControlsInputManager* hub = ControlsInputManager::Instance())
        hub->onPickNDrop.AddFor(this, [this](const engine::CallbackContext& ctx) { PickNDrop(ctx); });
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance())
        orders->onOrderFailed.AddFor(this, [this] { OnOrderCompletionTimeOut(); });
    co_await engine::NextFrame{};
}

void PlayerItemHolder::OnDestroy() {
    StopArc();
}

void PlayerItemHolder::PickNDrop(const engine::CallbackContext& ctx) {
    MyCustomLogs::Log("PickNDrop");
    if (!ctx.started()) return;
    const Vec3 here = transform()->position();
    PickNDropInteractableBase* nearest = nullptr;
    float best = 0;
    for (const auto& ref : pickNDropPointBaseList) {
        PickNDropInteractableBase* p = ref.get();
        // A point back in its pool must not act from wherever it was left.
        if (!p || !p->gameObject()->activeInHierarchy()) continue;
        const float d = glm::length(p->transform()->position() - here);
        // The first usable point is taken whatever its distance, so best needs no large starting
        // value. The strict comparison lets the earlier subscriber win a tie: distances 2.0, 1.5
        // and 1.5 choose the second point.
        if (!nearest || d < best) {
            nearest = p;
            best = d;
        }
    }
    // Acting waits until the loop is over, because a point that unsubscribes while it acts would
    // change the list being walked.
    if (nearest) nearest->OnInteract();
}

// Runs before the held packet changes hands, since a tween left alive would keep moving a packet
// that now belongs to someone else.
void PlayerItemHolder::StopArc() {
    arc_.Kill();
    turn_.Kill();
    arc_ = {};
    turn_ = {};
}

void PlayerItemHolder::HoldPacket(Transform* itemObjTrans) {
    MyCustomLogs::Log("HoldPacket");
    if (!itemObjTrans) return;
    StopArc();
    // Set before the flight begins, so HasItem is already true while the packet is in the air.
    holdingItemObjTrans = itemObjTrans;
    if (CharacterAnimationHandler* anim = GetCharacterAnimationHandler()) anim->SetHoldItemInHand(true);
    const Vec3 start = itemObjTrans->position();
    engine::Ref<Transform> packet(itemObjTrans);
    engine::Ref<PlayerItemHolder> self(this);
    // The start is fixed but the hand is read again at each step, so the packet still lands in it
    // when the player walks. At t = 0.5 the packet is halfway there and raised by sin(pi/2) * 1 =
    // 1 unit; at both ends the lift is practically 0. Packet and holder are captured as Refs
    // because either may be destroyed during the flight.
    arc_ = engine::Tweens::Float(itemObjTrans, 0.0f, 1.0f, kArcSeconds, [packet, self, start](float t) {
               Transform* p = packet.get();
               Transform* hand = self ? self->ItemHoldingParentTrans() : nullptr;
               if (!p || !hand) return;
               const float k = std::clamp(t, 0.0f, 1.0f);
               p->SetPosition(start + (hand->position() - start) * k +
                              Vec3(0, std::sin(std::numbers::pi_v<float> * t) * kArcHeight, 0));
           })
               .SetEase(engine::Ease::Linear)
               .OnComplete([packet, self] {
                   Transform* p = packet.get();
                   Transform* hand = self ? self->ItemHoldingParentTrans() : nullptr;
                   // Attaches the packet only if it is still the held one; one given away or
                   // replaced in the meantime is left alone.
                   if (!p || !hand || self->holdingItemObjTrans.get() != p) return;
                   p->SetParent(hand, false);
                   p->SetLocalPosition(Vec3(0));
                   p->SetLocalRotation(engine::Quat(1, 0, 0, 0));
               });
    // Lasts as long as the arc, so turn and flight end together. The completion step sets the
    // rotation again because the packet has a new parent by then.
    turn_ = engine::Tweens::RotateLocal(itemObjTrans, engine::Quat(1, 0, 0, 0), kArcSeconds);
}

// Passes the packet to the caller, detached and no longer tracked here, so a second call returns
// null.
Transform* PlayerItemHolder::GetPacket() {
    Transform* packet = holdingItemObjTrans.get();
    if (!packet) return nullptr;
    MyCustomLogs::Log("HoldPacket");
    StopArc();
    if (CharacterAnimationHandler* anim = GetCharacterAnimationHandler()) anim->SetHoldItemInHand(false);
    packet->SetParent(nullptr, true);
    holdingItemObjTrans.reset();
    return packet;
}

// A packet without a pool marker is only hidden. The hold animation is cleared even when nothing
// was held.
void PlayerItemHolder::OnOrderCompletionTimeOut() {
    if (Transform* packet = holdingItemObjTrans.get()) {
        StopArc();
        if (auto* marker = packet->gameObject()->GetComponent<ObjectToPool>())
            marker->ReturnToPool();
        else
            packet->gameObject()->SetActive(false);
        holdingItemObjTrans.reset();
    }
    if (CharacterAnimationHandler* anim = GetCharacterAnimationHandler()) anim->SetHoldItemInHand(false);
}
