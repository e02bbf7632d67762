#pragma once
// Contacts and triggers: what a component hears after a physics step, and how it listens.
#include <array>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component hears about a contact; everything is seen from the receiving side.
struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 relativeVelocity{0};  // other minus this, at the first contact
    Vec3 impulse{0};           // total impulse applied to this side during the step
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// Components that want to hear about their object's contacts and triggers derive from this too;
// the world calls it after each physics step, on the colliders' object and on their body's.
class ContactListener {
public:
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

protected:
    ~ContactListener() = default;
};

}  // namespace engine
