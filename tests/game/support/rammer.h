#pragma once
// Stands in for a vehicle's contact: whatever it runs into that can be hurt is hit as a vehicle
// hits (stun 2).
#include "Scripts/NPCBase/NPCBase.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class Rammer : public engine::Component, public engine::ContactListener {
public:
    int hits = 0;
    void OnCollisionEnter(const engine::Collision& c) override {
        NPCBase* body = nullptr;
        for (engine::Transform* t = c.transform; t && !body; t = t->parent()) body = t->gameObject()->GetComponent<NPCBase>();
        if (!body) return;
        ++hits;
        const engine::Vec3 at = c.contactCount > 0 ? c.GetContact(0).point : body->transform()->position();
        body->TakeDamage(10, at, NatureElementType::Solid, 2);
    }
};
