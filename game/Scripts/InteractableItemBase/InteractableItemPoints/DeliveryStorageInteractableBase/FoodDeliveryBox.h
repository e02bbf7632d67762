#pragma once
// Placeholder of the vehicle storage until its own work lands: the food box is found by the camera
// cone and takes part in interactions through the inherited steps; no lid or transfer yet.
#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"

class DeliveryStorageInteractableBase : public PickNDropInteractableBase {
public:
    // The storage keeps its listeners when disabled.
    void OnDisable() override {}
};

class FoodDeliveryBox : public DeliveryStorageInteractableBase {
public:
    engine::Ref<engine::Transform> boxLidTrans;
};
