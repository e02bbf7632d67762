#pragma once
// On a trigger volume: the player entering or leaving sends "Enter" or "Exit" and the volume's name.
#include "engine/core/object.h"
#include "engine/physics/contacts.h"

class AreaWiseEvent : public engine::Component, public engine::ContactListener {
public:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Send(engine::Collider* other, const char* what);
};
