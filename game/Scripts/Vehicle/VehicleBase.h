#pragma once
// Placeholder of the vehicle base until the vehicles land: only the enter point it keeps.
#include "Scripts/IDamagableInterface.h"
#include "engine/core/object.h"

class EnterVehicleInteractable;

class VehicleBase : public engine::Component, public IDamagableInterface {
public:
    engine::Ref<EnterVehicleInteractable> enterVehicleInteractable;
    void TakeDamage(float, engine::Vec3, NatureElementType, float) override {}
};
