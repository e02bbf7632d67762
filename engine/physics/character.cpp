// The capsule character mover: collide and slide, step up, slope limit, ground snap.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {
constexpr int kSlideIterations = 4;

bool Blocks(const ObjRec* rec, const ObjRec& self) {
    if (!rec || rec->trigger || !rec->solid || rec == &self) return false;
    return LayersAllowed(self, *rec);
}

struct MoverSweep final : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    const ObjRec& rec;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    MoverSweep(const btCollisionObject* s, const ObjRec& r, const btVector3& d) : self(s), rec(r), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        return Blocks(WorldImpl::RecOf(obj), rec);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching something we are moving away from does not stop us.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        return r.m_hitFraction;
    }
};

struct GroundRay final : btCollisionWorld::ClosestRayResultCallback {
    const ObjRec& rec;
    GroundRay(const btVector3& a, const btVector3& b, const ObjRec& r) : ClosestRayResultCallback(a, b), rec(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(WorldImpl::RecOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), rec);
    }
};

struct Penetration final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const ObjRec& rec;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    Penetration(const btCollisionObject* s, const ObjRec& r) : self(s), rec(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        return Blocks(WorldImpl::RecOf(obj), rec);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // The normal points from the second object to the first.
        const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push = n * -d;
        return 0;
    }
};
// Whether any object that moves by itself (bodies, characters, triggers on bodies) overlaps a box.
struct MobileNear final : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    const ObjRec& rec;
    bool found = false;
    MobileNear(const btCollisionObject* s, const ObjRec& r) : self(s), rec(r) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return true;
        const ObjRec* other = WorldImpl::RecOf(obj);
        if (other && other->mobile() && Blocks(other, rec)) found = true;
        return !found;
    }
};
}  // namespace

bool CharacterController::RestHolds(const Vec3& displacement) const {
    if (!rest_.valid || displacement.x != 0 || displacement.z != 0 || displacement.y > 0) return false;
    const ColliderState& s = state();
    WorldImpl* w = CurrentWorld();
    const Transform* t = transform();
    // The same snap as Move: the step offset, since we were on ground and do not rise.
    const float down = -displacement.y + std::max(0.0f, stepOffset);
    // Turning does not move the upright capsule; only its position matters.
    if (!w || !s.object || t->position() != rest_.foot ||
        FromBt(s.object->getWorldTransform().getOrigin()) != rest_.origin || w->staticStamp != rest_.staticStamp || down < rest_.down || slopeLimit != rest_.slopeLimit ||
        stepOffset != rest_.stepOffset || skinWidth != rest_.skinWidth || center() != rest_.center)
        return false;
    const btCollisionObject* self = s.object.get();
    const btBroadphaseProxy* proxy = self->getBroadphaseHandle();
    if (!proxy) return false;
    const float pad = std::max(0.001f, skinWidth) + 0.05f;
    MobileNear near(self, s.rec);
    w->broadphase->aabbTest(proxy->m_aabbMin - btVector3(pad, down + pad, pad), proxy->m_aabbMax + btVector3(pad, pad, pad),
                            near);
    return !near.found;
}

uint8_t CharacterController::Move(const Vec3& displacement) {
    flags_ = kCollisionNone;
    ColliderState& s = state();
    WorldImpl* w = CurrentWorld();
    if (!isActiveAndEnabled() || !w || !s.object || !s.inBtWorld) return flags_;
    if (!math::IsFinite(displacement)) {
        Log::Error("CharacterController on '" + gameObject()->name() + "': non-finite move ignored");
        return flags_;
    }
    if (glm::length(displacement) < minMoveDistance) return flags_;
    // Standing on ground and pushed only into it: no sweep needed while nothing near changed.
    if (grounded_ && RestHolds(displacement)) {
        flags_ = kCollisionBelow;
        velocity_ = Vec3(0);
        return flags_;
    }
    rest_.valid = false;
    auto* shape = static_cast<btConvexShape*>(s.shape.get());
    btCollisionObject* self = s.object.get();
    const ObjRec& rec = s.rec;
    Transform* t = transform();
    const Vec3 centerOff = center() * s.builtScale;
    const Vec3 startFoot = t->position();
    if (!math::IsFinite(startFoot)) return flags_;
    btVector3 pos = ToBt(startFoot + centerOff);
    const float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    const float skin = std::max(0.001f, skinWidth);

    auto place = [&](const btVector3& p) {
        self->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    };
    // Push out of anything we start inside (moved platforms, teleports).
    bool pushed = false;
    for (int i = 0; i < 4; ++i) {
        place(pos);
        Penetration pen(self, rec);
        w->world->contactTest(self, pen);
        if (pen.deepest > -1e-4f) break;
        pos += pen.push * 1.001f;
        pushed = true;
    }
    // Sweep from pos by delta; returns the fraction moved and the hit normal.
    auto sweep = [&](const btVector3& delta, btVector3& normal) -> float {
        const btScalar len = delta.length();
        if (len < 1e-6f) return 1.0f;
        MoverSweep cb(self, rec, delta / len);
        w->world->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), pos),
                                  btTransform(btQuaternion::getIdentity(), pos + delta), cb);
        if (!cb.hasHit()) return 1.0f;
        normal = cb.normal.safeNormalize();
        // Stop a skin short of the surface.
        return std::max(0.0f, static_cast<float>(cb.m_closestHitFraction) - skin / len);
    };

    const btVector3 start = pos;
    // From the capsule's centre to its lowest point.
    const auto* capsule = static_cast<const btCapsuleShape*>(s.shape.get());
    const float bottom = capsule->getHalfHeight() + capsule->getRadius();
    const btVector3 horizontal(displacement.x, 0, displacement.z);
    const float rise = std::max(0.0f, displacement.y);
    const float fall = std::max(0.0f, -displacement.y);
    // One try of up, across, down; returns false when it ended higher up on ground too steep to stand on.
    auto attempt = [&](float stepUp) -> bool {
        pos = start;
        flags_ = kCollisionNone;
        btVector3 n(0, 1, 0);
        // 1. Up: the rise plus room to step over low obstacles.
        float up = rise + stepUp;
        if (up > 0) {
            const float f = sweep(btVector3(0, up, 0), n);
            if (f < 1.0f && up * f < rise) flags_ |= kCollisionAbove;
            up *= f;
            pos += btVector3(0, up, 0);
        }
        // 2. Across, sliding along what is hit; unwalkable slopes act as walls.
        btVector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-10f; ++i) {
            const float f = sweep(remaining, n);
            pos += remaining * f;
            if (f >= 1.0f) break;
            remaining *= (1.0f - f);
            if (n.y() < cosLimit) {
                btVector3 wall(n.x(), 0, n.z());
                if (wall.length2() < 1e-8f) break;
                wall.normalize();
                flags_ |= kCollisionSides;
                remaining -= wall * remaining.dot(wall);
                remaining.setY(0);
            } else {
                // A walkable slope: carry on along it, up or down.
                remaining -= n * remaining.dot(n);
            }
        }
        // 3. Down: undo the step, then the fall, snapping to ground within the step when we were on it.
        const float snap = (grounded_ && rise == 0.0f) ? std::max(0.0f, stepOffset) : 0.0f;
        const float down = up + fall + snap;
        bool steep = false;
        if (down > 0) {
            const float f = sweep(btVector3(0, -down, 0), n);
            bool landed = false;
            if (f < 1.0f) {
                bool walkable = n.y() >= cosLimit;
                if (!walkable) {
                    // Resting on an edge gives a tilted normal: judge by the face under the axis instead.
                    const btVector3 axisLow = pos + btVector3(0, -down * f - bottom, 0);
                    GroundRay ray(axisLow + btVector3(0, 0.05f, 0), axisLow - btVector3(0, skin + 0.05f, 0), rec);
                    w->world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                    if (ray.hasHit() && ray.m_hitNormalWorld.y() >= cosLimit) {
                        walkable = true;
                        n = ray.m_hitNormalWorld;
                    }
                }
                if (walkable || down * f < up + fall) {
                    pos += btVector3(0, -down * f, 0);
                    landed = true;
                    if (walkable) {
                        flags_ |= kCollisionBelow;
                        groundNormal_ = FromBt(n);
                    } else {
                        flags_ |= kCollisionSides;
                        steep = true;
                    }
                }
            }
            if (!landed) pos += btVector3(0, -(up + fall), 0);
        }
        return !(steep && stepUp > 0 && pos.y() > start.y() + rise + 1e-3f);
    };
    const float stepUp = horizontal.length2() > 1e-10f ? std::max(0.0f, stepOffset) : 0.0f;
    // Stepping up must not become a way to climb steep slopes a step at a time.
    if (!attempt(stepUp)) attempt(0.0f);
    place(pos);
    w->world->updateSingleAabb(self);
    const Vec3 foot = FromBt(pos) - centerOff;
    t->SetPosition(foot);
    s.syncedVersion = t->worldVersion();
    grounded_ = (flags_ & kCollisionBelow) != 0;
    const float dt = Runtime::HasCurrent() ? Time::deltaTime() : 0.0f;
    velocity_ = dt > 0 ? FromBt(pos - start) / dt : Vec3(0);
    // A straight-down move that found ground under it without moving is where we rest.
    if (!pushed && flags_ == kCollisionBelow && horizontal.length2() == 0 && rise == 0 &&
        (pos - start).length2() < 1e-12f) {
        rest_ = Rest{true, foot, FromBt(pos), fall + (grounded_ ? std::max(0.0f, stepOffset) : 0.0f),
                     w->staticStamp, slopeLimit, stepOffset, skinWidth, center()};
    }
    return flags_;
}

}  // namespace engine
