// Layers, the collision matrix and world queries.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {
struct Settings {
    std::array<std::string, kLayerCount> names;
    std::array<LayerMask, kLayerCount> rows;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    bool debugDraw = false;
    Settings() { Reset(); }
    void Reset() {
        names.fill(std::string());
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        rows.fill(kAllLayers);
    }
};
// The current engine's settings.
Settings& S() { return Runtime::Current().State<Settings>(); }
const std::string kEmpty;

bool BadQuery(const Vec3& a, const Vec3& b, float x) {
    if (math::IsFinite(a) && math::IsFinite(b) && !std::isnan(x)) return false;
    Log::Error("Physics: query with non-finite input ignored");
    return true;
}
}  // namespace

namespace physics_detail {
LayerMask CollisionRow(int layer) { return layer >= 0 && layer < kLayerCount ? S().rows[static_cast<size_t>(layer)] : 0; }
float QueryDistance(float d) { return std::clamp(d, 0.0f, Physics::kInfinity); }
bool UseTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}
bool RecMatchesQuery(const ObjRec* rec, LayerMask mask, bool triggers) {
    if (!rec) return false;
    if (rec->trigger && !triggers) return false;
    return (rec->layerBits & mask) != 0;
}
bool ColliderMatchesQuery(const Collider* c, LayerMask mask, bool triggers) {
    if (!c || !c->gameObject()) return false;
    if (c->isTrigger() && !triggers) return false;
    return (LayerBit(c->gameObject()->layer()) & mask) != 0;
}
}  // namespace physics_detail

// --- settings ------------------------------------------------------------------------------

Vec3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vec3& g) {
    if (!math::IsFinite(g)) {
        Log::Error("Physics: non-finite gravity ignored");
        return;
    }
    S().gravity = g;
    if (WorldImpl* w = CurrentWorld()) {
        w->world->setGravity(ToBt(g));
        for (Rigidbody* rb : w->bodies)
            if (rb->useGravity() && !rb->isKinematic()) {
                rb->state().body->setGravity(ToBt(g));
                rb->state().body->activate();
            }
    }
}
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool v) { S().queriesHitTriggers = v; }

const std::string& Physics::LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? S().names[static_cast<size_t>(layer)] : kEmpty;
}
int Physics::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (S().names[static_cast<size_t>(i)] == name) return i;
    return -1;
}
void Physics::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("Physics: layer " + std::to_string(layer) + " is out of range");
        return;
    }
    S().names[static_cast<size_t>(layer)] = std::move(name);
}
LayerMask Physics::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (std::string_view n : names) m |= LayerBit(NameToLayer(n));
    return m;
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error("Physics: layer pair " + std::to_string(a) + ", " + std::to_string(b) + " is out of range");
        return;
    }
    auto& rows = S().rows;
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (ignore) {
        rows[ua] &= ~LayerBit(b);
        rows[ub] &= ~LayerBit(a);
    } else {
        rows[ua] |= LayerBit(b);
        rows[ub] |= LayerBit(a);
    }
    if (WorldImpl* w = CurrentWorld()) w->RefreshAllFilters();
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return (CollisionRow(a) & LayerBit(b)) == 0; }
LayerMask Physics::GetLayerCollisionMask(int layer) { return CollisionRow(layer); }
void Physics::ResetLayers() {
    S().Reset();
    if (WorldImpl* w = CurrentWorld()) w->RefreshAllFilters();
}

void Physics::SetDebugDraw(bool on) { S().debugDraw = on; }
bool Physics::debugDraw() { return S().debugDraw; }
const std::vector<DebugLine>& Physics::DebugLines() {
    static const std::vector<DebugLine> none;
    WorldImpl* w = CurrentWorld();
    if (!w || !S().debugDraw) return none;
    w->BuildDebugLines();
    return w->debugLines;
}

// --- ray casts -------------------------------------------------------------------------------

namespace {
struct RayCallback final : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* hitCollider = nullptr;
    btVector3 normal{0, 0, 0};
    RayCallback(LayerMask m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return RecMatchesQuery(WorldImpl::RecOf(obj), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A shape the ray starts in is not hit.
        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
        const ObjRec* rec = WorldImpl::RecOf(r.m_collisionObject);
        const int child = rec && rec->kind == ObjKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = WorldImpl::ResolveCollider(r.m_collisionObject, child);
        if (!ColliderMatchesQuery(c, mask, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitCollider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* hitCollider = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    SweepCallback(LayerMask m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return RecMatchesQuery(WorldImpl::RecOf(obj), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjRec* rec = WorldImpl::RecOf(r.m_hitCollisionObject);
        const int child = rec && rec->kind == ObjKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = WorldImpl::ResolveCollider(r.m_hitCollisionObject, child);
        if (!ColliderMatchesQuery(c, mask, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitCollider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* probe;
    std::span<Collider*> out;
    int count = 0;
    bool any = false;
    bool stopAtFirst = false;
    OverlapCallback(LayerMask m, bool t, const btCollisionObject* p, std::span<Collider*> o)
        : mask(m), triggers(t), probe(p), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (stopAtFirst && any) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == probe) return false;
        if (!stopAtFirst && count >= static_cast<int>(out.size())) return false;
        return RecMatchesQuery(WorldImpl::RecOf(obj), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjRec* rec = WorldImpl::RecOf(other);
        const int child = rec && rec->kind == ObjKind::Body ? (firstIsProbe ? i1 : i0) : -1;
        Collider* c = WorldImpl::ResolveCollider(other, child);
        if (!ColliderMatchesQuery(c, mask, triggers)) return 0;
        any = true;
        if (stopAtFirst) return 0;
        for (int k = 0; k < count; ++k)
            if (out[static_cast<size_t>(k)] == c) return 0;
        if (count < static_cast<int>(out.size())) out[static_cast<size_t>(count++)] = c;
        return 0;
    }
};

int Overlap(btCollisionShape& shape, const btTransform& pose, std::span<Collider*> out, LayerMask mask,
            QueryTriggerInteraction q, bool stopAtFirst, bool* any) {
    WorldImpl* w = CurrentWorld();
    if (!w) return 0;
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(mask, UseTriggers(q), &probe, out);
    cb.stopAtFirst = stopAtFirst;
    w->world->contactTest(&probe, cb);
    if (any) *any = cb.any;
    return cb.count;
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    WorldImpl* w = CurrentWorld();
    if (!w || BadQuery(origin, direction, maxDistance)) return false;
    const float len = glm::length(direction);
    const float dist = QueryDistance(maxDistance);
    if (len < 1e-12f || dist <= 0) return false;
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(mask, UseTriggers(triggers));
    w->world->rayTest(from, to, cb);
    if (!cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = math::Normalized(FromBt(cb.normal));
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
    WorldImpl* w = CurrentWorld();
    if (!w || BadQuery(origin, direction, maxDistance + radius)) return false;
    const float len = glm::length(direction);
    const float dist = QueryDistance(maxDistance);
    if (len < 1e-12f || dist <= 0 || !(radius > 0)) return false;
    const Vec3 dir = direction / len;
    btSphereShape sphere(radius);
    SweepCallback cb(mask, UseTriggers(triggers));
    btTransform a(btQuaternion::getIdentity(), ToBt(origin));
    btTransform b(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    w->world->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = FromBt(cb.point);
    hit.normal = math::Normalized(FromBt(cb.normal));
    return true;
}

bool Physics::CheckSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    if (BadQuery(center, center, radius) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    bool any = false;
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), {}, mask, triggers, true, &any);
    return any;
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::span<Collider*> results, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    if (BadQuery(center, center, radius) || !(radius > 0) || results.empty()) return 0;
    btSphereShape sphere(radius);
    return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), results, mask, triggers, false,
                   nullptr);
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> results,
                        const Quat& orientation, LayerMask mask, QueryTriggerInteraction triggers) {
    if (BadQuery(center, halfExtents, 0) || !math::IsFinite(orientation) || results.empty()) return 0;
    const Vec3 h = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    btBoxShape box(ToBt(h));
    box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    return Overlap(box, ToBt(center, glm::normalize(orientation)), results, mask, triggers, false, nullptr);
}

}  // namespace engine
