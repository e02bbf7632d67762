#pragma once
// Placeholders of the pick-up and drop-off customer points: pooled markers that raise
// onInteractionCompleted. Customers, detection and the packet hand-over come with their own work.
#include <optional>

#include "Scripts/InteractableItemBase/InteractableBase.h"
#include "Scripts/NPCBase/GenderType.h"

class CustomerPointBase : public PickNDropInteractableBase {
public:
    // The gender of the customer standing at the point; none while no customer stands there.
    std::optional<GenderType> CustomerGender() const { return customerGender; }
    std::optional<GenderType> customerGender;
};

class PickUpInteractablePoint : public CustomerPointBase {};
class DropInteractablePoint : public CustomerPointBase {};
