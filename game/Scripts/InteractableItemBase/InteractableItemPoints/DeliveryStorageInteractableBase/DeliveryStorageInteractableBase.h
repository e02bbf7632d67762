#pragma once
// A vehicle's storage for the one food packet: a press with the packet in hand puts it into the slot,
// a press with empty hands takes a stored packet out; the lid or gates open while it moves.
#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"

class PlayerItemHolder;

class DeliveryStorageInteractableBase : public PickNDropInteractableBase {
public:
    static constexpr float kTransferSeconds = 0.25f;

    engine::Ref<engine::Transform> packetPosTrans;
    bool isTransfering = false;

    bool OpenLid() const { return isOpen; }
    void SetOpenLid(bool value) {
        isOpen = value;
        SetGate(value);
    }
    bool HoldsPacket() const { return static_cast<bool>(deliveryPacketTrans); }

    // Turns the lid or gates to isOpen; nothing here.
    virtual void SetGate(bool state) { (void)state; }

    void Start() override;
    void OnInteract() override;
    void OnEnable() override;
    // Leaves the interaction events alone; only the order-failure listener goes.
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Transfer(engine::Ref<PlayerItemHolder> holder);
    void Toggle();
    void ListenToOrderFailure();
    void OnOrderFailed();
    void ReturnPacketToPool();
    engine::Subscription failSub_;
    engine::TweenRef jump_, turn_;
};
