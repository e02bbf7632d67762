// Layers, the collision matrix and world queries.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {
// Keeps the layer names, the collision matrix and the global physics settings, and answers ray,
// sweep and overlap queries on the current Bullet world. The settings belong to the engine rather
// than the world, so they can be changed while there is none; gravity and matrix changes are also
// pushed into a live world. Queries filter twice: by object through its ObjRec, then by collider
// once a hit on a compound has been traced to its child. Sphere overlaps answer simple shapes in
// closed form and leave the rest to Bullet, and the tag query starts from the tagged colliders
// instead of the broadphase.
struct Settings {
    std::array<std::string, kLayerCount> names;
    std::array<LayerMask, kLayerCount> rows;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    bool debugDraw = false;
    Settings() { Reset(); }
    // Covers names and matrix only, so ResetLayers keeps gravity, the trigger setting and debug
    // drawing. Slots without a name here, such as 3, stay empty, and every layer touches every
    // other.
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
// LayerToName returns a reference, so an out-of-range layer needs a string that outlives the call.
const std::string kEmpty;

// Only NaN is refused for x: an infinite distance is valid input and QueryDistance cuts it down
// afterwards.
bool BadQuery(const Vec3& a, const Vec3& b, float x) {
    if (math::IsFinite(a) && math::IsFinite(b) && !std::isnan(x)) return false;
    Log::Error("Physics: query with non-finite input ignored");
    return true;
}
}  // namespace

namespace physics_detail {
// An out-of-range layer has an empty row, so it touches nothing and GetIgnoreLayerCollision
// reports it as ignored.
LayerMask CollisionRow(int layer) { return layer >= 0 && layer < kLayerCount ? S().rows[static_cast<size_t>(layer)] : 0; }
// A negative distance becomes 0, which the casts then answer with no hit.
float QueryDistance(float d) { return std::clamp(d, 0.0f, Physics::kInfinity); }
bool UseTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}
// A coarse test, since layerBits joins the layers of all the object's colliders. A body with
// colliders on layers 0 and 4 has 0x11 and passes a mask of 0x10, even if the ray then meets the
// layer 0 child; ColliderMatchesQuery settles that.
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
        // Bullet's world setter passes over sleeping bodies, so each body that uses gravity gets
        // the value directly and is woken. Otherwise a resting body would stay asleep under the
        // old gravity.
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
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    // If two layers share a name, the lower index wins.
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
    // An unknown name gives -1, whose bit is 0, so it adds nothing. With the default names,
    // "Default" and "Water" give 0x01 | 0x10 = 0x11.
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
    // Both rows change together to keep the matrix symmetric, so the order of a and b does not
    // matter. Ignoring 4 and 5 clears 0x20 in row 4 and 0x10 in row 5.
    if (ignore) {
        rows[ua] &= ~LayerBit(b);
        rows[ub] &= ~LayerBit(a);
    } else {
        rows[ua] |= LayerBit(b);
        rows[ub] |= LayerBit(a);
    }
    // Each ObjRec carries its own copy of the matrix mask, so objects already in the world would
    // keep the old rule without this.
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
// Each call rebuilds the list, and the reference points at the world's own vector, so its contents
// last only until the next call.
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
    // Replaces Bullet's group and mask test, so the query's layers and trigger choice alone decide
    // what the ray can meet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return RecMatchesQuery(WorldImpl::RecOf(obj), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A shape the ray starts in is not hit.
        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
        const ObjRec* rec = WorldImpl::RecOf(r.m_collisionObject);
        // For a compound, Bullet passes the child's index in m_triangleIndex. On a mesh the same
        // field is a triangle number, so it is read for bodies only.
        const int child = rec && rec->kind == ObjKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = WorldImpl::ResolveCollider(r.m_collisionObject, child);
        // Returning the unchanged fraction rejects the hit without shortening the ray, so a
        // collider behind this one can still be found.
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
        // Bullet gives this point in world space despite its name, so unlike the normal it needs
        // no rotation.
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
        // A full result buffer ends the search, as further candidates could not be stored.
        if (!stopAtFirst && count >= static_cast<int>(out.size())) return false;
        return RecMatchesQuery(WorldImpl::RecOf(obj), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points where the shapes are merely close; a positive distance is a
        // gap, not a touch.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side, so the other object and its child index have to
        // come from the same, opposite side.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjRec* rec = WorldImpl::RecOf(other);
        const int child = rec && rec->kind == ObjKind::Body ? (firstIsProbe ? i1 : i0) : -1;
        Collider* c = WorldImpl::ResolveCollider(other, child);
        if (!ColliderMatchesQuery(c, mask, triggers)) return 0;
        any = true;
        if (stopAtFirst) return 0;
        // One pair can yield several contact points, which would list the collider more than once.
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
    // The probe is a loose object on the stack that never joins the world; contactTest only needs
    // its shape and pose.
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
    // Normalising makes maxDistance a length in world units: direction (0,0,5) with distance 10
    // ends 10 units along Z, not 50.
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(mask, UseTriggers(triggers));
    w->world->rayTest(from, to, cb);
    // On a miss hit keeps whatever the caller had in it.
    if (!cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    // The fraction is relative to the clamped length, so 0.25 of a 10 unit ray is 2.5.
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
    // The sum checks two inputs at once, since a NaN in either makes it NaN.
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
    // This is how far the centre travels, not the distance to the point: a sphere of radius 0.5
    // cast straight at a wall 5 units away stops at about 4.5.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = FromBt(cb.point);
    hit.normal = math::Normalized(FromBt(cb.normal));
    return true;
}

namespace {
// Sphere queries: the broadphase finds the candidates; a standalone box, sphere or capsule is tested
// in closed form, anything else (bodies' compounds, meshes) through Bullet's pair test. This skips
// Bullet's per-query algorithm and manifold set-up, which is most of the cost of a small query.
struct SphereProbe {
    btVector3 center;
    float radius;
    btSphereShape shape;
    btCollisionObject object;
    // The object keeps a pointer to the shape member beside it, so a probe must not be copied or
    // moved.
    SphereProbe(const Vec3& c, float r) : center(ToBt(c)), radius(r), shape(r) {
        object.setCollisionShape(&shape);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
    }
};

// Distance from p to the segment [a, b], squared.
btScalar SegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    // Clamping keeps the closest point on the segment, and a zero length segment counts as the
    // point a. For a (0,0,0), b (0,2,0) and p (1,3,0), t is 6/4, cut to 1, and the squared
    // distance is 2.
    const btScalar t = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return (a + ab * t - p).length2();
}

// Whether the probe touches a standalone primitive; -1 when the shape has no closed form here.
int PrimitiveTouch(const SphereProbe& probe, const btCollisionObject* obj) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& tr = obj->getWorldTransform();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // In the box's own frame the closest point is a plain clamp per axis. A centre inside
            // the box clamps to itself, so the distance is 0 and it touches.
            const btVector3 local = tr.invXform(probe.center);
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 closest(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                                    btClamped(local.z(), -h.z(), h.z()));
            return (closest - local).length2() <= probe.radius * probe.radius ? 1 : 0;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = probe.radius + static_cast<const btSphereShape*>(shape)->getRadius();
            return (tr.getOrigin() - probe.center).length2() <= r * r ? 1 : 0;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis(0, 0, 0);
            // The half height leaves out the round caps, so the axis ends at the cap centres and
            // the radius covers the rest. With radius 0.5 and a probe of 0.25, anything within
            // 0.75 of the segment touches.
            axis[cap->getUpAxis()] = cap->getHalfHeight();
            const btVector3 a = tr * axis, b = tr * -axis;
            const btScalar r = probe.radius + cap->getRadius();
            return SegmentDistance2(probe.center, a, b) <= r * r ? 1 : 0;
        }
        default: return -1;
    }
}

// Visits each collider the probe touches once per object (a body's compound may give several);
// visit returns true to stop.
template <class Visit>
void VisitSphere(WorldImpl& w, const SphereProbe& probe, LayerMask mask, bool triggers, Visit&& visit) {
    struct Gather final : btBroadphaseAabbCallback {
        WorldImpl& w;
        const SphereProbe& probe;
        LayerMask mask;
        bool triggers;
        Visit& visit;
        bool stop = false;
        Gather(WorldImpl& wi, const SphereProbe& p, LayerMask m, bool t, Visit& v)
            : w(wi), probe(p), mask(m), triggers(t), visit(v) {}
        bool process(const btBroadphaseProxy* proxy) override {
            // Bullet's tree broadphase does not act on the returned value and keeps calling, so
            // the flag is what ends the visits.
            if (stop) return false;
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const ObjRec* rec = WorldImpl::RecOf(obj);
            if (!RecMatchesQuery(rec, mask, triggers)) return true;
            // A body is a compound with possibly many colliders, so it goes straight to the exact
            // test; so does a shape for which PrimitiveTouch gives -1.
            if (rec->kind != ObjKind::Body && rec->collider) {
                Collider* c = rec->collider;
                if (!ColliderMatchesQuery(c, mask, triggers)) return true;
                const int touch = PrimitiveTouch(probe, obj);
                if (touch == 0) return true;
                if (touch == 1) {
                    stop = visit(c);
                    return !stop;
                }
            }
            // The exact test through Bullet, for this one object.
            OverlapCallback cb(mask, triggers, &probe.object, found);
            w.world->contactPairTest(const_cast<btCollisionObject*>(&probe.object), obj, cb);
            for (int i = 0; i < cb.count && !stop; ++i) stop = visit(found[static_cast<size_t>(i)]);
            return !stop;
        }
        // Room for the colliders of one object; each exact test starts again at count 0 and
        // overwrites it.
        std::array<Collider*, 32> foundStore{};
        std::span<Collider*> found{foundStore};
    } gather(w, probe, mask, triggers, visit);
    // The box around the sphere only selects candidates: its corners reach past the sphere, so
    // each one still needs a real test.
    const btVector3 r(probe.radius, probe.radius, probe.radius);
    w.broadphase->aabbTest(probe.center - r, probe.center + r, gather);
}
}  // namespace

bool Physics::CheckSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    WorldImpl* w = CurrentWorld();
    if (!w || BadQuery(center, center, radius) || !(radius > 0)) return false;
    const SphereProbe probe(center, radius);
    bool any = false;
    // The assignment yields true, which stops at the first touch.
    VisitSphere(*w, probe, mask, UseTriggers(triggers), [&](Collider*) { return any = true; });
    return any;
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::span<Collider*> results, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    WorldImpl* w = CurrentWorld();
    if (!w || BadQuery(center, center, radius) || !(radius > 0) || results.empty()) return 0;
    const SphereProbe probe(center, radius);
    int count = 0;
    VisitSphere(*w, probe, mask, UseTriggers(triggers), [&](Collider* c) {
        for (int k = 0; k < count; ++k)
            if (results[static_cast<size_t>(k)] == c) return false;
        results[static_cast<size_t>(count++)] = c;
        // Stops once the buffer is full. Which colliders made it in depends on the broadphase's
        // order, not on distance. The store above relies on the early return for an empty span.
        return count >= static_cast<int>(results.size());
    });
    return count;
}

bool Physics::CheckSphereForTags(const Vec3& center, float radius, std::span<const std::string_view> tags,
                                 LayerMask mask, QueryTriggerInteraction triggers) {
    WorldImpl* w = CurrentWorld();
    if (!w || BadQuery(center, center, radius) || !(radius > 0) || tags.empty()) return false;
    const bool useTriggers = UseTriggers(triggers);
    const SphereProbe probe(center, radius);
    const btVector3 r(radius, radius, radius);
    const btVector3 qMin = probe.center - r, qMax = probe.center + r;
    for (Collider* c : w->TaggedColliders()) {
        GameObject* go = c->gameObject();
        if (!go || std::none_of(tags.begin(), tags.end(), [go](std::string_view t) { return go->CompareTag(t); }))
            continue;
        if (!ColliderMatchesQuery(c, mask, useTriggers)) continue;
        ColliderState& s = c->state();
        if (!s.inBtWorld) continue;
        // A standalone collider has its own Bullet object; a compound child is reached through its
        // body's.
        const btCollisionObject* obj = s.object ? s.object.get() : (s.body ? s.body->state().body.get() : nullptr);
        if (!obj || !obj->getBroadphaseHandle() || !RecMatchesQuery(WorldImpl::RecOf(obj), mask, useTriggers))
            continue;
        const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        // The cheap box test comes first, so distant colliders never reach the shape tests.
        if (!TestAabbAgainstAabb2(qMin, qMax, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        if (s.object) {
            const int touch = PrimitiveTouch(probe, obj);
            if (touch == 1) return true;
            if (touch == 0) continue;
        }
        std::array<Collider*, 32> store{};
        OverlapCallback cb(mask, useTriggers, &probe.object, store);
        w->world->contactPairTest(const_cast<btCollisionObject*>(&probe.object), const_cast<btCollisionObject*>(obj),
                                  cb);
        // A body's test reports any child that touches, so c itself must be among them; a touching
        // sibling without the tag does not count.
        for (int i = 0; i < cb.count; ++i)
            if (store[static_cast<size_t>(i)] == c) return true;
    }
    return false;
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> results,
                        const Quat& orientation, LayerMask mask, QueryTriggerInteraction triggers) {
    if (BadQuery(center, halfExtents, 0) || !math::IsFinite(orientation) || results.empty()) return 0;
    // Negative extents count as positive, and zero is raised to 0.0001 so that a flat box keeps
    // some volume.
    const Vec3 h = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    btBoxShape box(ToBt(h));
    // The margin has to fit inside the box. Extents (1, 0.02, 1) give 0.01, while a box of 1 on
    // each axis gets 0.04.
    box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    return Overlap(box, ToBt(center, glm::normalize(orientation)), results, mask, triggers, false, nullptr);
}

}  // namespace engine
