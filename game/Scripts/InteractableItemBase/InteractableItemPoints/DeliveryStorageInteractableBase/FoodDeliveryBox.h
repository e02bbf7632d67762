#pragma once
// The food box on a two-wheeler: one lid that swings up about its X axis.
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/DeliveryStorageInteractableBase.h"

class FoodDeliveryBox : public DeliveryStorageInteractableBase {
public:
    engine::Ref<engine::Transform> boxLidTrans;

    void SetGate(bool state) override;
};
