#pragma once
// What every delivery vehicle carries for the order: the phone on its stand with its world-space
// screen, and the storage for the packet (a food box with a lid, or rear storage with two gates).
#include "engine/core/math.h"
#include "engine/core/object.h"

class FoodDeliveryBox;
class MobilePhoneHandler;
class VanStorage;

namespace content {

inline constexpr const char* kPhoneScreenName = "PhoneScreen";

// The phone stands at standLocal (turned by standEuler degrees) under parent; its screen draws into
// the texture named textureName.
MobilePhoneHandler* AddOrderPhone(engine::Transform* parent, engine::Vec3 standLocal, engine::Vec3 standEuler,
                                  const char* textureName);
// A box of the given outer size whose bottom centre sits at local.
FoodDeliveryBox* AddFoodBox(engine::Transform* parent, engine::Vec3 local, engine::Vec3 size);
// Rear storage whose gates close the opening of the given width and height, centred at local.
VanStorage* AddVanStorage(engine::Transform* parent, engine::Vec3 local, float width, float height);

}  // namespace content
