#pragma once
// The rear storage of a van-style vehicle: two gates that swing out about their Y axes.
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/DeliveryStorageInteractableBase.h"

class VanStorage : public DeliveryStorageInteractableBase {
public:
    engine::Ref<engine::Transform> leftGateTrans;
    engine::Ref<engine::Transform> rightGateTrans;

    void SetGate(bool state) override;
};
