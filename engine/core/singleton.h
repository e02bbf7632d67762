#pragma once
// A scene manager's static Instance. The first holder wins; the slot empties when its holder is
// destroyed, so the next scene's manager takes it. A duplicate stays alive but unreachable, unless
// its type claims with ClaimInstanceOrDestroy, and then it destroys its own object.
//
//   class PoolSystemManager : public engine::Component, public engine::Singleton<PoolSystemManager> {
//       void Awake() override { if (!ClaimInstanceOrDestroy()) return; ... }
//   };
#include <memory>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Singleton {
public:
    // The holder, or none once it has been destroyed.
    static T* Instance() { return holder_ && !life_.expired() && !holder_->destroyed() ? holder_ : nullptr; }

protected:
    // Takes the slot when it is empty; true when this one holds it (also when it already did).
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if (!Instance()) {
            holder_ = self;
            life_ = self->weak_from_this();
        }
        return holder_ == self;
    }
    // As ClaimInstance; a duplicate also destroys its own object.
    bool ClaimInstanceOrDestroy() {
        if (ClaimInstance()) return true;
        GameObject::Destroy(static_cast<T*>(this)->gameObject());
        return false;
    }

private:
    static inline T* holder_ = nullptr;
    static inline std::weak_ptr<const Object> life_;
};

}  // namespace engine
