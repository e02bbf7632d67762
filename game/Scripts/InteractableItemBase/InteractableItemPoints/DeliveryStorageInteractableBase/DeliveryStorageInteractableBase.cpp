#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/DeliveryStorageInteractableBase.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"

using engine::Transform;

void DeliveryStorageInteractableBase::Start() {
    isOpen = false;
    SetGate(false);
    PickNDropInteractableBase::Start();
    // A storage spawned before the order system had woken listens from its first frame.
    ListenToOrderFailure();
}

void DeliveryStorageInteractableBase::OnEnable() {
    ListenToOrderFailure();
    // A vehicle coming back from the pool may still carry the packet of an order that is over (the
    // garage swapped it out mid-order): that packet belongs to no one now.
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    if (HoldsPacket() && !(orders && orders->CurrentDropInteractablePoint())) ReturnPacketToPool();
}

void DeliveryStorageInteractableBase::OnDisable() {
    failSub_.End();
}

void DeliveryStorageInteractableBase::OnDestroy() {
    failSub_.End();
}

void DeliveryStorageInteractableBase::ListenToOrderFailure() {
    if (failSub_.active()) return;
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance())
        failSub_ = orders->onOrderFailed.Add([this] { OnOrderFailed(); });
}

void DeliveryStorageInteractableBase::OnInteract() {
    MyCharacterController* player = myCharacterController.get();
    PlayerItemHolder* holder = player ? player->playerItemHolder.get() : nullptr;
    if (!isTransfering && holder) {
        isTransfering = true;
        StartCoroutine(Transfer(engine::Ref<PlayerItemHolder>(holder)));
    }
    PickNDropInteractableBase::OnInteract();
}

void DeliveryStorageInteractableBase::Toggle() {
    isOpen = !isOpen;
    SetGate(isOpen);
}

engine::Routine DeliveryStorageInteractableBase::Transfer(engine::Ref<PlayerItemHolder> holder) {
    constexpr float t = kTransferSeconds;
    if (Transform* packet = deliveryPacketTrans.get()) {
        // Taking out, only into an empty hand: otherwise one of two packets would be orphaned.
        if (holder && holder->HasItem()) {
            Toggle();
        } else {
            isOpen = true;
            SetGate(true);
            engine::Ref<Transform> stored(packet);
            co_await engine::WaitForSeconds{t};
            // Still ours unless an order failure took it meanwhile. It belongs to the hand from here
            // on, so a failure during the close returns it once, not twice.
            if (Transform* p = stored.get(); p && deliveryPacketTrans.get() == p) {
                deliveryPacketTrans.reset();
                jump_.Kill();
                turn_.Kill();
                p->SetParent(nullptr, true);
                if (holder) holder->HoldPacket(p);
            }
            co_await engine::WaitForSeconds{t};
            isOpen = false;
            SetGate(false);
        }
        isTransfering = false;
        co_await engine::NextFrame{};
        co_return;
    }
    Transform* packet = holder ? holder->GetPacket() : nullptr;
    if (!packet) {
        Toggle();
        isTransfering = false;
        co_await engine::NextFrame{};
        co_return;
    }
    deliveryPacketTrans = packet;
    isOpen = true;
    SetGate(true);
    Transform* slot = packetPosTrans.get();
    if (slot) {
        engine::Ref<Transform> p(packet), s(slot);
        engine::Ref<DeliveryStorageInteractableBase> self(this);
        jump_ = engine::Tweens::Jump(packet, slot->position(), 1.0f, 1, t).OnComplete([p, s, self] {
            // Only while the packet is still ours: a failure or a take-out may have come first.
            if (!p || !s || !self || self->deliveryPacketTrans.get() != p.get()) return;
            p->SetParent(s.get(), false);
            p->SetLocalPosition(engine::Vec3(0));
            p->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        });
        turn_ = engine::Tweens::RotateLocal(packet, engine::Quat(1, 0, 0, 0), t);
    }
    co_await engine::WaitForSeconds{t};
    isOpen = false;
    SetGate(false);
    isTransfering = false;
    co_await engine::NextFrame{};
}

void DeliveryStorageInteractableBase::OnOrderFailed() {
    if (HoldsPacket()) ReturnPacketToPool();
}

void DeliveryStorageInteractableBase::ReturnPacketToPool() {
    Transform* packet = deliveryPacketTrans.get();
    deliveryPacketTrans.reset();
    jump_.Kill();
    turn_.Kill();
    if (!packet) return;
    if (auto* marker = packet->gameObject()->GetComponent<ObjectToPool>())
        marker->ReturnToPool();
    else
        packet->gameObject()->SetActive(false);
}
