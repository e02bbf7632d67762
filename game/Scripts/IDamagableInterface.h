#pragma once
#include "engine/core/math.h"

enum class NatureElementType { Solid = 0, Fire = 1, Thunder = 2, Ice = 3, Water = 4, Slash = 5, Bite = 6 };

// What a moving vehicle calls on whatever it hits.
class IDamagableInterface {
public:
    virtual ~IDamagableInterface() = default;
    virtual void TakeDamage(float damageValue, engine::Vec3 hitPoint, NatureElementType hitElement,
                            float stunDuration) = 0;
};
