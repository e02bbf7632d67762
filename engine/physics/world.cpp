// The physics world: registration of bodies and colliders, the step, contacts and triggers.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {
// Keeps a Bullet world in step with the scene and turns its contacts into callbacks. A collider is
// held in one of two ways: as a standalone collision object listed in colliders, or as a child
// shape in the compound of the nearest registered body; adding or removing a body moves colliders
// between the two. An ObjRec behind each Bullet object's user pointer leads back to the engine
// side and feeds the pair filters. PhysicsStep drives the rest: build joints, push transforms in,
// run wheels, simulate, sweep fast bodies, write poses back, diff touching pairs against the last
// step, then call listeners.
constexpr float kContactSlop = 0.01f;  // a resting contact hovers around zero separation

bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// The tolerance is absolute and per axis. A NaN compares as not near, so a bad value reads as a
// change.
bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); }
// The absolute dot treats q and -q as the same rotation. Both must be unit length. The dot is the
// cosine of half the angle between them, so 1e-6 accepts differences up to about 0.16 degrees.
bool Near(const Quat& a, const Quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-6f; }

// Bullet asks this when two broadphase boxes start to overlap, in place of its own group and mask
// test; that is why objects are added with the catch-all group 1 and mask -1. An object without a
// record pairs with nothing.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const ObjRec* r0 = WorldImpl::RecOf(o0);
        const ObjRec* r1 = WorldImpl::RecOf(o1);
        if (!r0 || !r1) return false;
        return PairAllowed(*r0, *r1);
    }
};

// Children of one compound share its broadphase entry, so each child pair is checked by its own layers.
ObjRec LayerRecOf(const Collider* c) {
    // Only the layer fields are filled in. That is enough for LayersAllowed, but PairAllowed would
    // also need kind, body, solid and trigger.
    ObjRec r;
    const int layer = c->gameObject()->layer();
    r.layerBits = LayerBit(layer);
    r.matrixMask = CollisionRow(layer);
    r.includeMask = c->includeLayers();
    r.excludeMask = c->excludeLayers();
    return r;
}
// A body's record holds the union of its children's layers, so the broadphase admits the whole
// compound when one child could touch the other side. This drops the child pairs that may not. A
// shape with no collider behind it passes, leaving the broadphase decision in force.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb || !ca->gameObject() || !cb->gameObject()) return true;
    return LayersAllowed(LayerRecOf(ca), LayerRecOf(cb));
}

// Counts the transform itself, so a root gives 1 and its direct child 2. WriteBack sorts bodies by
// it.
int DepthOf(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// The nearest enabled body at or above the collider's object.
Rigidbody* FindBodyFor(const Component* c) {
    // The search starts on the component's own object and passes over bodies that are not
    // registered. AddBody sets that flag before searching and RemoveBody clears it before
    // re-adding colliders, so the result already reflects the change under way.
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->state().registered) return rb;
    return nullptr;
}

// The order of the arguments matters: a fills the high half. CollectPairs passes the smaller id
// first, so ids 3 and 7 give 0x0000000300000007 whichever way Bullet reports them. Going through
// uint32_t keeps a negative id from spreading its sign bits over the other half.
uint64_t PairKey(const Collider* a, const Collider* b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
           static_cast<uint32_t>(b->GetInstanceID());
}

// Anything Bullet does not move by forces counts as standing still. For a dynamic body the spin is
// included, since the point is taken relative to the centre of mass.
Vec3 PointVelocity(const btCollisionObject* o, const btVector3& worldPoint) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b || b->isStaticOrKinematicObject()) return Vec3(0);
    return FromBt(b->getVelocityInLocalPoint(worldPoint - b->getCenterOfMassPosition()));
}
}  // namespace

namespace physics_detail {

// Reads the body's current kinematic flag rather than a copy, so the record needs no refresh when
// it flips. Existing pairs do, which is why ApplyKinematic re-inserts the object.
bool ObjRec::dynamic() const { return kind == ObjKind::Body && body && !body->state().kinematic; }

WorldImpl* CurrentWorld() {
    PhysicsWorld* w = Runtime::CurrentSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

// A body does not meet its own attached triggers, and a body without colliders, being neither
// solid nor trigger, meets nothing. A trigger pair needs one mobile side and a solid pair one
// dynamic side, so two static or two kinematic objects make no contacts.
bool PairAllowed(const ObjRec& a, const ObjRec& b) {
    if (!LayersAllowed(a, b)) return false;
    if (a.body && a.body == b.body) return false;
    if ((!a.solid && !a.trigger) || (!b.solid && !b.trigger)) return false;
    if (a.trigger || b.trigger) return a.mobile() || b.mobile();
    return a.dynamic() || b.dynamic();
}

// The matrix decides unless either collider includes or excludes the other's layer; exclude wins.
bool LayersAllowed(const ObjRec& a, const ObjRec& b) {
    // Say a is on bit 1 with matrix mask 3 and b is on bit 4. The matrix refuses, since 3 & 4 is
    // 0, but b including bit 1 lets the pair through, and a excluding bit 4 stops it again here.
    // Only a's matrix row is read, so the answer is the same both ways as long as the matrix is
    // symmetric.
    if ((a.excludeMask & b.layerBits) || (b.excludeMask & a.layerBits)) return false;
    return (a.matrixMask & b.layerBits) || (a.includeMask & b.layerBits) || (b.includeMask & a.layerBits);
}

// --- construction --------------------------------------------------------------------

WorldImpl::WorldImpl() {
    // Pools for a city's worth of touching pairs; Bullet's defaults (4096 each) hold 4 MB for a few hundred.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    // The Bullet objects below hold plain pointers to the ones made before them and own none of
    // them, so the world has to be destroyed before its solver, broadphase, dispatcher and
    // configuration.
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<LayerFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // These two callbacks are globals shared by every Bullet world in the process. ChildPairFilter
    // keeps no state, so setting them again for another world changes nothing.
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    world->setGravity(ToBt(Physics::gravity()));
    prevPairs.reserve(256);
    curPairs.reserve(256);
    events.reserve(256);
    live.reserve(32);
}

WorldImpl::~WorldImpl() { Clear(); }

// The order matters. Joints go first because their constraints refer to bodies, and wheels go
// before bodies so there are none to hand over. Bodies go before colliders because RemoveBody
// turns its children into standalone colliders, which the last loop then drains. Each removal
// erases its entry, which is what ends the loops.
void WorldImpl::Clear() {
    while (!joints.empty()) RemoveJoint(joints.back());
    while (!wheels.empty()) RemoveWheel(wheels.back());
    while (!bodies.empty()) RemoveBody(bodies.back());
    while (!colliders.empty()) RemoveCollider(colliders.back());
    prevPairs.clear();
    curPairs.clear();
    events.clear();
}

int WorldImpl::objectCount() const { return world->getNumCollisionObjects(); }

// The list is cached under two stamps, one for collider membership and one for tag changes, and
// rebuilt when either differs. Standalone colliders and body children are disjoint sets, so
// nothing is listed twice. The returned reference is to the cache itself, and a later call may
// refill it.
const std::vector<Collider*>& WorldImpl::TaggedColliders() {
    const uint64_t tags = Runtime::HasCurrent() ? Runtime::Current().tagStamp() : 0;
    if (taggedMembership == membershipStamp && taggedTags == tags) return tagged;
    taggedMembership = membershipStamp;
    taggedTags = tags;
    tagged.clear();
    auto take = [this](Collider* c) {
        if (c->gameObject() && !c->gameObject()->CompareTag("Untagged")) tagged.push_back(c);
    };
    for (Collider* c : colliders) take(c);
    for (Rigidbody* rb : bodies)
        for (Collider* c : rb->state().children) take(c);
    return tagged;
}

// --- filters ---------------------------------------------------------------------------

void WorldImpl::RefreshRec(ObjRec& rec, btCollisionObject* obj) {
    (void)obj;
    // A body has one broadphase entry for its whole compound, so its masks are the union over its
    // children. ChildPairFilter narrows that down again per child.
    if (rec.kind == ObjKind::Body) {
        BodyState& bs = rec.body->state();
        rec.layerBits = rec.matrixMask = rec.includeMask = rec.excludeMask = 0;
        for (Collider* c : bs.children) {
            rec.layerBits |= LayerBit(c->gameObject()->layer());
            rec.matrixMask |= CollisionRow(c->gameObject()->layer());
            rec.includeMask |= c->includeLayers();
            rec.excludeMask |= c->excludeLayers();
            c->state().syncedLayer = c->gameObject()->layer();
        }
        // A body without children still carries a placeholder shape; leaving solid false keeps
        // that shape from meeting anything.
        rec.solid = !bs.children.empty();
        rec.trigger = false;
        return;
    }
    Collider* c = rec.collider;
    rec.layerBits = LayerBit(c->gameObject()->layer());
    rec.matrixMask = CollisionRow(c->gameObject()->layer());
    rec.includeMask = c->includeLayers();
    rec.excludeMask = c->excludeLayers();
    rec.trigger = c->isTrigger();
    rec.solid = !rec.trigger;
    c->state().syncedLayer = c->gameObject()->layer();
}

// Pairs are filtered when they appear, so a change of layers or kind re-inserts the object.
void WorldImpl::RefreshObject(btCollisionObject* obj) {
    // No broadphase handle means the object is not in the world, so there is nothing to re-insert.
    // The record must be up to date before this runs, because the filter reads it as the pairs
    // appear again.
    if (!obj || !obj->getBroadphaseHandle()) return;
    ++staticStamp;
    if (auto* rb = btRigidBody::upcast(obj)) {
        world->removeRigidBody(rb);
        world->addRigidBody(rb, 1, -1);
    } else {
        world->removeCollisionObject(obj);
        world->addCollisionObject(obj, 1, -1);
    }
}

// Records and objects are refreshed one at a time, so an early re-insertion may still be judged
// against a stale neighbour. That neighbour is re-inserted later in the loops, which settles the
// pair with both records current.
void WorldImpl::RefreshAllFilters() {
    for (Collider* c : colliders) {
        ColliderState& s = c->state();
        RefreshRec(s.rec, s.object.get());
        if (s.inBtWorld) RefreshObject(s.object.get());
    }
    for (Rigidbody* rb : bodies) {
        BodyState& s = rb->state();
        RefreshRec(s.rec, s.body.get());
        if (s.inBtWorld) RefreshObject(s.body.get());
    }
}

// --- colliders ---------------------------------------------------------------------------

void WorldImpl::AddCollider(Collider* c) {
    ColliderState& s = c->state();
    if (s.registered) return;
    s.registered = true;
    s.owner = c;
    if (!BuildShape(c)) return;  // stays registered so a later valid shape can join
    Rigidbody* rb = FindBodyFor(c);
    const bool character = dynamic_cast<CharacterController*>(c) != nullptr;
    const bool mesh = dynamic_cast<MeshCollider*>(c) != nullptr;
    // The no-contact-response flag belongs to a whole collision object, so a trigger cannot share
    // a compound with solid shapes. Characters and meshes also stay standalone.
    if (rb && !c->isTrigger() && !character && !mesh)
        AttachToBody(c, rb);
    else {
        // The link is kept even for a standalone collider: it goes into the record, where
        // PairAllowed uses it to skip the owning body, and RemoveBody finds the collider by it.
        s.body = rb;
        MakeStandalone(c);
    }
}

void WorldImpl::RemoveCollider(Collider* c) {
    ColliderState& s = c->state();
    if (!s.registered) return;
    // The pairs are forgotten first, so no later event names a collider that has left.
    PurgePairs(c);
    // A body pointer alone does not prove membership of a compound, since standalone triggers have
    // one too. The child index tells them apart: it is -1 for those.
    if (s.childIndex >= 0 && s.body)
        DetachFromBody(c);
    else
        RemoveStandalone(c);
    s.body = nullptr;
    s.registered = false;
}

// This goes through a full removal, so the pair history is lost: a contact that persists across a
// rebuild comes back as Enter rather than Stay.
void WorldImpl::RebuildCollider(Collider* c) {
    ColliderState& s = c->state();
    if (!s.registered) return;
    RemoveCollider(c);
    AddCollider(c);
}

void WorldImpl::MakeStandalone(Collider* c) {
    ColliderState& s = c->state();
    if (!s.shape) return;
    const bool character = dynamic_cast<CharacterController*>(c) != nullptr;
    s.rec = ObjRec{};
    s.rec.collider = c;
    s.rec.body = s.body;
    // The kind depends on whether there is a body, not on the trigger flag, so a solid mesh below
    // a body is also filed as AttachedTrigger and made kinematic.
    s.rec.kind = character ? ObjKind::Character : (s.body ? ObjKind::AttachedTrigger : ObjKind::StaticCollider);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&s.rec);
    s.object->setFriction(c->friction());
    s.object->setRestitution(c->bounciness());
    int flags = s.object->getCollisionFlags();
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= (s.rec.kind == ObjKind::StaticCollider) ? btCollisionObject::CF_STATIC_OBJECT
                                                     : btCollisionObject::CF_KINEMATIC_OBJECT;
    s.object->setCollisionFlags(flags);
    // Bullet skips a pair when both objects are inactive. Keeping this one awake lets a trigger go
    // on reporting a body that has fallen asleep inside it.
    if (s.rec.kind != ObjKind::StaticCollider) s.object->setActivationState(DISABLE_DEACTIVATION);
    // This has to come before the object is added to the world, because the broadphase filter
    // reads the record during insertion.
    RefreshRec(s.rec, s.object.get());
    Transform* t = c->transform();
    Vec3 p = t->position();
    Quat q = t->rotation();
    // Bad values are kept out of Bullet by starting at the origin, unrotated. The version stored
    // below still matches, so the object waits there until its transform is written again.
    if (!math::IsFinite(p) || !math::IsFinite(q)) {
        Log::Error("Physics: non-finite pose of '" + c->gameObject()->name() + "' ignored");
        p = Vec3(0);
        q = Quat(1, 0, 0, 0);
    }
    if (character) q = Quat(1, 0, 0, 0);  // the character capsule stays upright
    // The collider's centre is scaled, then rotated, then added. With a position of (10,0,0), no
    // rotation, a centre of (0,1,0) and a scale of 2, the object lands at (10,2,0).
    s.object->setWorldTransform(ToBt(p + q * (c->center() * s.builtScale), q));
    s.syncedVersion = t->worldVersion();
    s.syncedParent = t->parent();
    world->addCollisionObject(s.object.get(), 1, -1);
    s.inBtWorld = true;
    s.childIndex = -1;
    colliders.push_back(c);
    ++membershipStamp;
    ++staticStamp;
}

// Bullet keeps a plain pointer to the object, so it must leave the world before reset frees it. A
// collider whose shape was not built has no object and no list entry, and passes through here
// harmlessly.
void WorldImpl::RemoveStandalone(Collider* c) {
    ColliderState& s = c->state();
    if (s.inBtWorld && s.object) world->removeCollisionObject(s.object.get());
    s.inBtWorld = false;
    s.object.reset();
    std::erase(colliders, c);
    ++membershipStamp;
    ++staticStamp;
}

void WorldImpl::AttachToBody(Collider* c, Rigidbody* rb) {
    ColliderState& s = c->state();
    s.body = rb;
    BodyState& bs = rb->state();
    bs.children.push_back(c);
    s.inBtWorld = bs.inBtWorld;
    RebuildCompound(rb);
}

// Removing a child shifts the index of those after it. RebuildCompound numbers them afresh, and
// without that ResolveCollider would name the wrong collider for a contact.
void WorldImpl::DetachFromBody(Collider* c) {
    ColliderState& s = c->state();
    Rigidbody* rb = s.body;
    std::erase(rb->state().children, c);
    s.childIndex = -1;
    s.inBtWorld = false;
    s.body = nullptr;
    RebuildCompound(rb);
}

// Starts the compound over from the children list: measures poses, picks the centre of mass,
// places the shapes around it, then refreshes filters, mass and body pose. Adding or removing one
// collider moves the automatic centre and so shifts every child, which is why there is no partial
// update.
void WorldImpl::RebuildCompound(Rigidbody* rb) {
    ++membershipStamp;
    ++staticStamp;
    BodyState& bs = rb->state();
    btCompoundShape* comp = bs.compound.get();
    while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);
    Transform* root = rb->transform();
    const Vec3 rootPos = root->position();
    const Quat invRoot = glm::inverse(root->rotation());
    // Child poses relative to the root, and the automatic centre as the volume-weighted centroid.
    Vec3 centroid(0);
    float volume = 0;
    for (Collider* c : bs.children) {
        ColliderState& s = c->state();
        Transform* t = c->transform();
        s.localPos = invRoot * (t->position() - rootPos);
        s.localRot = glm::normalize(invRoot * t->rotation());
        s.syncedVersion = t->worldVersion();
        s.syncedParent = t->parent();
        btVector3 mn, mx;
        s.shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        // The weight is the volume of the shape's bounding box, not of the shape itself. Boxes of
        // volume 2 at x=0 and volume 1 at x=3 put the centre at x=1. The floor of 1e-6 lets a flat
        // shape still count and keeps the sum above zero.
        const float v = std::max(1e-6f, static_cast<float>(e.x() * e.y() * e.z()));
        centroid += (s.localPos + s.localRot * (c->center() * s.builtScale)) * v;
        volume += v;
    }
    if (!bs.customCom) bs.com = volume > 0 ? centroid / volume : Vec3(0);
    int index = 0;
    for (Collider* c : bs.children) {
        ColliderState& s = c->state();
        // Bullet takes a body's origin as its centre of mass, so the shapes are shifted the other
        // way. With the centre of mass at (0,1,0), a collider centred on (0,3,0) becomes a child
        // at (0,2,0).
        const Vec3 off = s.localPos + s.localRot * (c->center() * s.builtScale) - bs.com;
        comp->addChildShape(ToBt(off, s.localRot), s.shape.get());
        s.childIndex = index++;
        s.inBtWorld = bs.inBtWorld;
    }
    // A body without colliders still needs a shape to take bounds and inertia from.
    if (bs.children.empty()) comp->addChildShape(btTransform::getIdentity(), bs.placeholder.get());
    comp->recalculateLocalAabb();
    RefreshRec(bs.rec, bs.body.get());
    UpdateMassProps(rb);
    // Keep the root where it is: the body origin sits on the centre of mass.
    const Vec3 p = root->position();
    const Quat q = root->rotation();
    if (math::IsFinite(p) && math::IsFinite(q)) {
        const btVector3 lin = bs.body->getLinearVelocity();
        const btVector3 ang = bs.body->getAngularVelocity();
        bs.body->setCenterOfMassTransform(ToBt(p + q * bs.com, q));
        bs.body->setLinearVelocity(lin);
        bs.body->setAngularVelocity(ang);
    }
    bs.syncedVersion = root->worldVersion();
    UpdateCcd(bs);
    if (bs.inBtWorld) RefreshObject(bs.body.get());
}

// Zero mass is Bullet's way of making a body immovable. The real mass stays in bs.mass and returns
// when the body stops being kinematic. The inertia comes from the compound's bounding box, so the
// shapes must be in place first, and the world-space tensor is renewed last from the new values.
void WorldImpl::UpdateMassProps(Rigidbody* rb) {
    BodyState& bs = rb->state();
    btRigidBody* b = bs.body.get();
    if (bs.kinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        bs.compound->calculateLocalInertia(bs.mass, inertia);
        b->setMassProps(bs.mass, inertia);
    }
    // A zero angular factor stops torques and off-centre impulses from turning the body, without
    // touching its inertia.
    b->setAngularFactor(bs.freezeRotation ? 0.0f : 1.0f);
    b->updateInertiaTensor();
}

void ApplyKinematicFlags(BodyState& bs) {
    btRigidBody* b = bs.body.get();
    const int flags = b->getCollisionFlags();
    if (bs.kinematic) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The plain setter refuses to leave DISABLE_DEACTIVATION, so the state has to be forced
        // here.
        b->forceActivationState(ACTIVE_TAG);
        // The forced form is needed because the body may still be flagged static from its zero
        // mass, and the ordinary call ignores such bodies.
        b->activate(true);
    }
}

void WorldImpl::ApplyKinematic(Rigidbody* rb) {
    BodyState& bs = rb->state();
    btRigidBody* b = bs.body.get();
    ApplyKinematicFlags(bs);
    UpdateMassProps(rb);
    // Bullet stores gravity as a force scaled by mass and skips bodies with none, so this has to
    // follow UpdateMassProps.
    if (!bs.kinematic && bs.useGravity) b->setGravity(world->getGravity());
    // The pose stays: re-anchor interpolation so no velocity is made up from the switch.
    b->setCenterOfMassTransform(b->getWorldTransform());
    // Whether a pair is allowed depends on which side is dynamic, so pairs made under the old kind
    // have to be judged again.
    if (bs.inBtWorld) RefreshObject(b);
}

// --- bodies ----------------------------------------------------------------------------

void WorldImpl::AddBody(Rigidbody* rb) {
    BodyState& bs = rb->state();
    if (bs.registered) return;
    bs.registered = true;
    bs.owner = rb;
    bs.rec = ObjRec{};
    bs.rec.kind = ObjKind::Body;
    bs.rec.body = rb;
    bs.body->setUserPointer(&bs.rec);
    // Colliders below whose nearest body is now this one move into it. Pooled objects join and
    // leave all the time, so the lists are scratch kept for the next one.
    std::vector<Collider*>& found = scratchFound;
    // The list is gathered in full before anything moves, as removing a collider changes the
    // children and colliders lists.
    found.clear();
    rb->gameObject()->GetComponentsInChildren<Collider>(found);
    std::vector<Collider*>& move = scratchMove;
    move.clear();
    for (Collider* c : found)
        if (c->state().registered && FindBodyFor(c) == rb) move.push_back(c);
    // They must leave their old place first: AddCollider returns at once for a collider that is
    // still registered.
    for (Collider* c : move) RemoveCollider(c);
    bs.children.clear();
    bodies.push_back(rb);
    bodiesUnsorted = true;
    bs.inBtWorld = true;
    bs.depth = DepthOf(rb->transform());
    ApplyKinematicFlags(bs);  // it may have been switched before it joined
    world->addRigidBody(bs.body.get(), 1, -1);
    if (!bs.kinematic && bs.useGravity) bs.body->setGravity(world->getGravity());
    for (Collider* c : move) AddCollider(c);
    // Covers the case where nothing moved in, giving the body its placeholder, mass and starting
    // pose.
    RebuildCompound(rb);
    // Wheels below take this body when it is their nearest.
    for (WheelCollider* w : wheels)
        if (FindBodyFor(w) == rb) {
            // A wheel belongs in one body's list only. PrepareWheel divides the body's mass by the
            // length of that list, so a leftover entry would lighten the load on the remaining
            // wheels.
            if (Rigidbody* old = w->body_.get()) std::erase(old->state().wheels, w);
            w->body_ = rb;
            bs.wheels.push_back(w);
        }
    // A joint that could not be built earlier may have been waiting for this body, so it gets
    // another try at the next step.
    jointsPending = true;
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
    BodyState& bs = rb->state();
    if (!bs.registered) return;
    // Constraints refer to the body, so they are taken out before it leaves the world. The joints
    // themselves stay registered and are tried again.
    RemoveJointsOf(rb);
    if (bs.inBtWorld) world->removeRigidBody(bs.body.get());
    bs.inBtWorld = false;
    bs.registered = false;
    std::erase(bodies, rb);
    // Its colliders fall back to the next body up, or stay as static colliders.
    std::vector<Collider*>& kids = scratchMove;
    // The children and the standalone colliders tied to this body are copied, because the removals
    // below edit both source lists.
    kids.assign(bs.children.begin(), bs.children.end());
    for (Collider* c : colliders)
        if (c->state().body == rb) kids.push_back(c);
    for (Collider* c : kids) RemoveCollider(c);
    bs.children.clear();
    for (Collider* c : kids) AddCollider(c);
    std::vector<WheelCollider*>& ws = scratchWheels;
    ws.assign(bs.wheels.begin(), bs.wheels.end());
    bs.wheels.clear();
    for (WheelCollider* w : ws) {
        // With no body further up this is null, and PrepareWheel then lets the wheel spin as if
        // airborne.
        w->body_ = FindBodyFor(w);
        if (Rigidbody* nb = w->body_.get()) nb->state().wheels.push_back(w);
    }
    RebuildCompound(rb);
}

// --- wheels and joints registration -------------------------------------------------------------

void WorldImpl::AddWheel(WheelCollider* w) {
    if (w->registered_) return;
    w->registered_ = true;
    wheels.push_back(w);
    w->body_ = FindBodyFor(w);
    if (Rigidbody* rb = w->body_.get()) rb->state().wheels.push_back(w);
}

void WorldImpl::RemoveWheel(WheelCollider* w) {
    if (!w->registered_) return;
    w->registered_ = false;
    std::erase(wheels, w);
    // Every registered body's list is searched instead of relying on body_, so no pointer to the
    // wheel is left in one of them.
    for (Rigidbody* rb : bodies) std::erase(rb->state().wheels, w);
    w->body_ = nullptr;
    w->grounded_ = false;
}

// No constraint is made here. TryBuildJoints does that at the start of the next step, which gives
// bodies enabled after the joint time to register.
void WorldImpl::AddJoint(Joint* j) {
    JointState& s = j->state();
    if (s.registered) return;
    s.registered = true;
    s.owner = j;
    joints.push_back(j);
    jointsPending = true;
}

void WorldImpl::RemoveJoint(Joint* j) {
    JointState& s = j->state();
    if (!s.registered) return;
    DestroyJoint(j);
    s.registered = false;
    std::erase(joints, j);
}

// Drops only the Bullet constraint, taking it out of the world before freeing it. The joint stays
// listed, so setting jointsPending is enough to have it rebuilt.
void WorldImpl::DestroyJoint(Joint* j) {
    JointState& s = j->state();
    if (!s.constraint) return;
    world->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.bodyA = s.bodyB = nullptr;
}

void WorldImpl::RemoveJointsOf(Rigidbody* rb) {
    for (Joint* j : joints) {
        JointState& s = j->state();
        if (s.constraint && (s.bodyA == rb || s.bodyB == rb)) {
            DestroyJoint(j);
            jointsPending = true;
        }
    }
}

void WorldImpl::TryBuildJoints() {
    if (!jointsPending) return;
    // The flag is cleared first and raised again if a joint fails, so waiting joints are retried
    // at each step while a settled scene pays for a single test.
    jointsPending = false;
    for (Joint* j : joints)
        if (!j->state().constraint && !BuildJoint(j)) jointsPending = true;
}

// --- pairs -----------------------------------------------------------------------------------

void WorldImpl::PurgePairs(Collider* c) {
    // Entries of prevPairs can be erased, and what remains stays sorted for the merge in
    // CollectPairs. Events are blanked instead, because this may be called from a handler while
    // Dispatch is walking that vector by index.
    std::erase_if(prevPairs, [c](const PairRec& p) { return p.a == c || p.b == c; });
    for (PairEvent& e : events)
        if (e.pair.a == c || e.pair.b == c) e.pair.a = e.pair.b = nullptr;
}

Collider* WorldImpl::ResolveCollider(const btCollisionObject* obj, int childIndex) {
    // A body's contacts carry the child shape's index, which matches the children list because
    // RebuildCompound adds the shapes in that order. A contact on the placeholder finds an empty
    // list and gives null. Other kinds hold a single collider and ignore the index.
    const ObjRec* rec = RecOf(obj);
    if (!rec) return nullptr;
    if (rec->kind != ObjKind::Body) return rec->collider;
    const auto& kids = rec->body->state().children;
    if (childIndex < 0 || childIndex >= static_cast<int>(kids.size())) return nullptr;
    return kids[static_cast<size_t>(childIndex)];
}

void WorldImpl::CollectPairs() {
    curPairs.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjRec* r0 = RecOf(o0);
        const ObjRec* r1 = RecOf(o1);
        if (!r0 || !r1) continue;
        const bool trig = r0->trigger || r1->trigger;
        // A trigger needs real touch or overlap, while solids may be up to the slop apart. At a
        // distance of 0.004 two solids still count as touching and a trigger does not, which
        // spares resting bodies a flicker of Exit and Enter.
        const float limit = trig ? 0.0f : kContactSlop;
        const size_t firstOfManifold = curPairs.size();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > limit) continue;
            Collider* c0 = ResolveCollider(o0, p.m_index0);
            Collider* c1 = ResolveCollider(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Putting the smaller id first gives a pair the same key at every step, whichever body
            // Bullet lists first. Velocity and normal are turned to match.
            const bool swap = c0->GetInstanceID() > c1->GetInstanceID();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const uint64_t key = PairKey(a, b);
            PairRec* rec = nullptr;
            // Only this manifold's records are searched; the same pair found in another manifold
            // is merged after the sort.
            for (size_t q = firstOfManifold; q < curPairs.size(); ++q)
                if (curPairs[q].key == key) rec = &curPairs[q];
            if (!rec) {
                curPairs.emplace_back();
                rec = &curPairs.back();
                rec->key = key;
                rec->a = a;
                rec->b = b;
                rec->trigger = trig;
                const btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                const Vec3 v0 = PointVelocity(o0, mid);
                const Vec3 v1 = PointVelocity(o1, mid);
                // This is the velocity of b as seen from a, taken at the first accepted point. In
                // the swapped case b is c0, hence the reversed difference.
                rec->relVelocity = swap ? (v0 - v1) : (v1 - v0);
            }
            // Bullet's normal points from body1 towards body0.
            const Vec3 normalTowards0 = FromBt(p.m_normalWorldOnB);
            const Vec3 normalForA = swap ? -normalTowards0 : normalTowards0;
            // The sum takes in each accepted point, even those past kMaxContacts that are not
            // stored below.
            rec->impulseOnA += normalForA * p.getAppliedImpulse();
            if (rec->contactCount < Collision::kMaxContacts) {
                ContactPoint& cp = rec->contacts[static_cast<size_t>(rec->contactCount++)];
                cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                cp.normal = normalForA;
                cp.separation = p.getDistance();
                cp.thisCollider = a;
                cp.otherCollider = b;
            }
        }
    }
    std::sort(curPairs.begin(), curPairs.end(), [](const PairRec& x, const PairRec& y) { return x.key < y.key; });
    // Two manifolds can name the same collider pair (compounds): merge neighbours.
    size_t w = 0;
    for (size_t r = 0; r < curPairs.size(); ++r) {
        // Compacts in place, with w never ahead of r. Keys 5, 5, 9 become 5, 9: the second is
        // folded into slot 0, the third moves to slot 1, and the resize cuts the list to two. The
        // first record's relative velocity is the one kept.
        if (w > 0 && curPairs[w - 1].key == curPairs[r].key) {
            PairRec& dst = curPairs[w - 1];
            dst.impulseOnA += curPairs[r].impulseOnA;
            for (int k = 0; k < curPairs[r].contactCount && dst.contactCount < Collision::kMaxContacts; ++k)
                dst.contacts[static_cast<size_t>(dst.contactCount++)] = curPairs[r].contacts[static_cast<size_t>(k)];
            continue;
        }
        if (w != r) curPairs[w] = curPairs[r];
        ++w;
    }
    curPairs.resize(w);

    events.clear();
    size_t i = 0, j = 0;
    // Walks two sorted lists at once. With previous keys 2 and 5 and current keys 5 and 8 it gives
    // Exit for 2, Stay for 5 and Enter for 8. An Exit carries the last step's record, since there
    // is no fresh contact to describe.
    while (i < curPairs.size() || j < prevPairs.size()) {
        if (j >= prevPairs.size() || (i < curPairs.size() && curPairs[i].key < prevPairs[j].key)) {
            events.push_back({EventKind::Enter, curPairs[i++]});
        } else if (i >= curPairs.size() || prevPairs[j].key < curPairs[i].key) {
            events.push_back({EventKind::Exit, prevPairs[j++]});
        } else {
            events.push_back({EventKind::Stay, curPairs[i++]});
            ++j;
        }
    }
    prevPairs.swap(curPairs);
}

namespace {
// The contact listeners on the collider's object, then on its body's; most colliders have none.
void CollectTargets(std::vector<WorldImpl::Listener>& out, Collider* c) {
    out.clear();
    auto add = [&out](GameObject* go) {
        for (auto& comp : go->components())
            if (auto* l = dynamic_cast<ContactListener*>(comp.get())) out.push_back({comp.get(), l, comp->GetInstanceID()});
    };
    if (!c || !c->gameObject()) return;
    add(c->gameObject());
    Rigidbody* rb = c->attachedRigidbody();
    // When the body sits on the collider's own object its listeners are in the list already, and a
    // second pass would call them twice.
    if (rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
}

// The record is kept from a's side. For b the velocity, impulse and normals change sign and the
// colliders swap, so a normal of (0,1,0) for a reaches b as (0,-1,0).
Collision MakeCollision(const PairRec& p, bool forA) {
    Collision col;
    Collider* self = forA ? p.a : p.b;
    Collider* other = forA ? p.b : p.a;
    col.collider = other;
    col.thisCollider = self;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.relativeVelocity = forA ? p.relVelocity : -p.relVelocity;
    col.impulse = forA ? p.impulseOnA : -p.impulseOnA;
    col.contactCount = p.contactCount;
    for (int k = 0; k < p.contactCount; ++k) {
        ContactPoint cp = p.contacts[static_cast<size_t>(k)];
        if (!forA) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
        }
        col.contacts[static_cast<size_t>(k)] = cp;
    }
    return col;
}
}  // namespace

// Handlers may add, disable or destroy anything: every call re-checks what it touches. The targets are
// plain pointers while nothing is destroyed; after a destruction they are gathered again from the
// collider (still there, or its pairs would have been emptied), skipping those already called.
void WorldImpl::Dispatch() {
    dispatching = true;
    const Runtime& rt = Runtime::Current();
    for (size_t e = 0; e < events.size(); ++e) {
        for (int side = 0; side < 2; ++side) {
            const PairEvent& ev = events[e];
            if (!ev.pair.a || !ev.pair.b) break;
            Collider* self = side == 0 ? ev.pair.a : ev.pair.b;
            Collider* other = side == 0 ? ev.pair.b : ev.pair.a;
            CollectTargets(live, self);
            if (live.empty()) continue;
            // Built once, before the first handler runs, so later targets get the same data even
            // if an earlier one changes the scene. Triggers get an empty one, as their callbacks
            // take only the other collider.
            const Collision col = ev.pair.trigger ? Collision{} : MakeCollision(ev.pair, side == 0);
            const EventKind kind = ev.kind;
            const bool trig = ev.pair.trigger;
            uint64_t stamp = rt.destroyStamp();
            called.clear();
            for (size_t t = 0; t < live.size();) {
                const PairEvent& now = events[e];
                if (!now.pair.a || !now.pair.b) break;
                // This test comes before live is read, because a destroyed listener would leave a
                // dangling pointer there. If A in {A, B, C} destroys B, the list becomes {A, C}
                // and the walk restarts: A is skipped by its id in called, and C is reached.
                if (rt.destroyStamp() != stamp) {
                    CollectTargets(live, self);
                    stamp = rt.destroyStamp();
                    t = 0;
                    continue;
                }
                const Listener target = live[t++];
                if (std::find(called.begin(), called.end(), target.id) != called.end()) continue;
                if (target.owner->destroyed() || !target.owner->isActiveAndEnabled()) continue;
                called.push_back(target.id);
                ContactListener* l = target.listener;
                if (trig) {
                    if (kind == EventKind::Enter) l->OnTriggerEnter(other);
                    else if (kind == EventKind::Stay) l->OnTriggerStay(other);
                    else l->OnTriggerExit(other);
                } else {
                    if (kind == EventKind::Enter) l->OnCollisionEnter(col);
                    else if (kind == EventKind::Stay) l->OnCollisionStay(col);
                    else l->OnCollisionExit(col);
                }
            }
        }
    }
    events.clear();
    dispatching = false;
}

// --- the step --------------------------------------------------------------------------------

void WorldImpl::SyncStandalone(Collider* c) {
    ColliderState& s = c->state();
    Transform* t = c->transform();
    // The layer is tested apart from the pose, because changing it need not alter the transform's
    // version.
    if (c->gameObject()->layer() != s.syncedLayer) {
        RefreshRec(s.rec, s.object.get());
        RefreshObject(s.object.get());
    }
    if (t->worldVersion() == s.syncedVersion) return;
    if (t->parent() != s.syncedParent) {
        RebuildCollider(c);  // moved into (or out of) a body's tree
        return;
    }
    // Stored before the checks, so a bad pose is examined once per write instead of at each step.
    // The object stays at its last good place meanwhile.
    s.syncedVersion = t->worldVersion();
    const Vec3 p = t->position();
    Quat q = t->rotation();
    if (!math::IsFinite(p) || !math::IsFinite(q) || !math::IsFinite(t->lossyScale())) {
        if (!s.badPoseLogged) Log::Error("Physics: non-finite pose of '" + c->gameObject()->name() + "' ignored");
        s.badPoseLogged = true;
        return;
    }
    s.badPoseLogged = false;
    // The shape was built for one scale, so a new one needs a new shape.
    if (!Near(t->lossyScale(), s.builtScale)) {
        RebuildCollider(c);
        return;
    }
    if (s.rec.kind == ObjKind::Character) q = Quat(1, 0, 0, 0);
    if (s.rec.kind == ObjKind::StaticCollider) ++staticStamp;
    s.object->setWorldTransform(ToBt(p + q * (c->center() * s.builtScale), q));
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    // The wheel rays are cast before Bullet's own step, so the broadphase box has to be current by
    // now.
    world->updateSingleAabb(s.object.get());
}

// Children are examined before the root. Moving the root also bumps its children's versions, so
// poses are compared relative to the root: a plain move leaves them equal and avoids a rebuild.
void WorldImpl::SyncBody(Rigidbody* rb) {
    BodyState& bs = rb->state();
    Transform* root = rb->transform();
    btRigidBody* b = bs.body.get();
    bool compoundDirty = false;
    for (Collider* c : bs.children) {
        ColliderState& s = c->state();
        if (c->gameObject()->layer() != s.syncedLayer) {
            RefreshRec(bs.rec, b);
            RefreshObject(b);
        }
        Transform* t = c->transform();
        if (t->worldVersion() == s.syncedVersion) continue;
        if (t->parent() != s.syncedParent) {
            RebuildCollider(c);
            // The rebuild has just edited the list being walked, so the loop cannot go on.
            return;
        }
        s.syncedVersion = t->worldVersion();
        if (!Near(t->lossyScale(), s.builtScale)) {
            RebuildCollider(c);
            return;  // the compound was rebuilt with every child's pose
        }
        const Quat invRoot = glm::inverse(root->rotation());
        const Vec3 lp = invRoot * (t->position() - root->position());
        const Quat lr = glm::normalize(invRoot * t->rotation());
        if (!math::IsFinite(lp) || !math::IsFinite(lr)) continue;
        if (!Near(lp, s.localPos) || !Near(lr, s.localRot)) compoundDirty = true;
    }
    if (compoundDirty) {
        RebuildCompound(rb);
        return;
    }
    if (root->worldVersion() == bs.syncedVersion) return;
    bs.syncedVersion = root->worldVersion();
    const Vec3 p = root->position();
    const Quat q = root->rotation();
    if (!math::IsFinite(p) || !math::IsFinite(q)) {
        if (!bs.badPoseLogged) Log::Error("Physics: non-finite pose of '" + rb->gameObject()->name() + "' ignored");
        bs.badPoseLogged = true;
        // Put the object back where the body is, so everything reading it stays sane.
        const btTransform& tr = b->getWorldTransform();
        const Quat bq = FromBt(tr.getRotation());
        root->SetPositionAndRotation(FromBt(tr.getOrigin()) - bq * bs.com, bq);
        bs.syncedVersion = root->worldVersion();
        return;
    }
    bs.badPoseLogged = false;
    // A write to the pose teleports the body; velocities are kept.
    const btVector3 lin = b->getLinearVelocity();
    const btVector3 ang = b->getAngularVelocity();
    // A kinematic body keeps its former pose as Bullet's interpolation transform here, and the
    // step derives from the difference the velocity that other bodies feel.
    b->setCenterOfMassTransform(ToBt(p + q * bs.com, q));
    if (!bs.kinematic) {
        b->setLinearVelocity(lin);
        b->setAngularVelocity(ang);
        b->activate();
    }
    if (bs.inBtWorld) world->updateSingleAabb(b);
}

void WorldImpl::SyncFromTransforms() {
    // Indexed loops, because a rebuild can erase from these vectors and append to them, which
    // would invalidate iterators.
    for (size_t i = 0; i < colliders.size(); ++i) SyncStandalone(colliders[i]);
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(bodies[i]);
}

void WorldImpl::WriteBack() {
    // Parents must be written before their children: setting a parent's pose carries a nested
    // body's object along, and the nested body then puts its own world pose on top.
    if (bodiesUnsorted) {
        for (Rigidbody* rb : bodies) rb->state().depth = DepthOf(rb->transform());
        // Insertion sort: stable, in place (std::stable_sort takes a buffer from the heap) and
        // quick on a list that is sorted but for the few bodies that joined since.
        for (size_t i = 1; i < bodies.size(); ++i) {
            Rigidbody* rb = bodies[i];
            const int depth = rb->state().depth;
            size_t k = i;
            for (; k > 0 && bodies[k - 1]->state().depth > depth; --k) bodies[k] = bodies[k - 1];
            bodies[k] = rb;
        }
        bodiesUnsorted = false;
    }
    for (Rigidbody* rb : bodies) {
        BodyState& bs = rb->state();
        btRigidBody* b = bs.body.get();
        // A kinematic body is led by its transform, and a sleeping one has not moved.
        if (bs.kinematic || !b->isActive()) continue;
        const btTransform& tr = b->getWorldTransform();
        Transform* root = rb->transform();
        // The object's transform still holds the pose from before the step, so it serves as the
        // point of recovery.
        if (!Finite(tr) || !std::isfinite(b->getLinearVelocity().length2())) {
            Log::Error("Physics: body of '" + rb->gameObject()->name() + "' blew up; put back at rest");
            const Vec3 p = root->position();
            const Quat q = root->rotation();
            b->setCenterOfMassTransform(ToBt(p + q * bs.com, q));
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->clearForces();
            continue;
        }
        const Quat q = FromBt(tr.getRotation());
        // Undoes the centre of mass offset. A body origin at (5,3,0) with an unrotated local
        // centre of (0,1,0) puts the object at (5,2,0).
        root->SetPositionAndRotation(FromBt(tr.getOrigin()) - q * bs.com, q);
        bs.syncedVersion = root->worldVersion();
    }
    // Moving a root moved its collider children too; they are still where the body has them.
    for (Rigidbody* rb : bodies) {
        BodyState& bs = rb->state();
        if (bs.kinematic || !bs.body->isActive()) continue;
        // Without these marks SyncBody would take the step's own result for a pose written by the
        // user. Standalone triggers below a body are left unmarked on purpose: the next
        // SyncStandalone sees the new version and carries them along.
        bs.syncedVersion = rb->transform()->worldVersion();
        for (Collider* c : bs.children) c->state().syncedVersion = c->transform()->worldVersion();
    }
}

// Bullet sweeps only convex bodies, and ours are compounds: sweep their core sphere ourselves.
void WorldImpl::RememberFastBodies() {
    for (Rigidbody* rb : bodies) {
        BodyState& bs = rb->state();
        // Taken after the transforms were pushed in, so a teleport made before the step is not
        // swept as motion.
        if (bs.continuous) bs.prevOrigin = bs.body->getWorldTransform().getOrigin();
    }
}

namespace {
// Restricts the sweep to solids this body may collide with. The body itself is skipped first, as
// the sphere starts inside it.
struct CcdSweep final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    const ObjRec* selfRec;
    CcdSweep(const btCollisionObject* s, const ObjRec* r, const btVector3& a, const btVector3& b)
        : ClosestConvexResultCallback(a, b), self(s), selfRec(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        const ObjRec* rec = WorldImpl::RecOf(obj);
        return rec && !rec->trigger && rec->solid && PairAllowed(*selfRec, *rec);
    }
};
}  // namespace

void WorldImpl::ClampFastBodies() {
    for (Rigidbody* rb : bodies) {
        BodyState& bs = rb->state();
        btRigidBody* b = bs.body.get();
        if (!bs.continuous || bs.kinematic || !b->isActive()) continue;
        const btScalar threshold = b->getCcdMotionThreshold();
        const btVector3 now = b->getWorldTransform().getOrigin();
        const btVector3 motion = now - bs.prevOrigin;
        // A threshold of zero or less turns the sweep off. With 0.5, a step that moved 0.3 is left
        // to ordinary contacts and one that moved 1.2 is swept.
        if (threshold <= 0 || motion.length2() <= threshold * threshold) continue;
        btSphereShape core(b->getCcdSweptSphereRadius());
        const btQuaternion id = btQuaternion::getIdentity();
        CcdSweep cb(b, &bs.rec, bs.prevOrigin, now);
        world->convexSweepTest(&core, btTransform(id, bs.prevOrigin), btTransform(id, now), cb);
        if (!cb.hasHit()) continue;
        btTransform tr = b->getWorldTransform();
        // Pulls the body back to the first hit: a motion of (10,0,0) with a hit fraction of 0.3
        // leaves it 3 units from its start. The rotation from the step is kept.
        tr.setOrigin(bs.prevOrigin + motion * cb.m_closestHitFraction);
        b->setWorldTransform(tr);
        b->setInterpolationWorldTransform(tr);
        const btVector3 n = cb.m_hitNormalWorld.safeNormalize();
        btVector3 v = b->getLinearVelocity();
        const btScalar into = v.dot(n);
        // Removes only the part of the velocity that runs into the surface. With a normal of
        // (0,1,0), a velocity of (8,-3,0) becomes (8,0,0), so the body slides on; one already
        // moving away is untouched.
        if (into < 0) b->setLinearVelocity(v - n * into);
        world->updateSingleAabb(b);
    }
}

}  // namespace physics_detail

// --- PhysicsWorld ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<WorldImpl>()), runtime_(&runtime) {
    runtime.Provide(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Clearing marks the components as unregistered, so their own later removal calls return at
    // once. The runtime must outlive this object, as the next line uses it.
    impl_->Clear();
    runtime_->Withdraw(this);
}

PhysicsWorld* PhysicsWorld::Current() { return Runtime::CurrentSystem<PhysicsWorld>(); }

int PhysicsWorld::collisionObjectCount() const { return impl_->objectCount(); }

void PhysicsWorld::StepWheels(float dt) { impl_->StepWheels(dt); }

void PhysicsWorld::Run(Stage stage, float dt) {
    if (stage == Stage::PhysicsStep) PhysicsStep(dt);
}

void PhysicsWorld::PhysicsStep(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    WorldImpl& w = *impl_;
    w.TryBuildJoints();
    w.SyncFromTransforms();
    // The wheels need the poses just pushed in for their rays, and their impulses must be applied
    // before the simulation integrates velocities.
    w.StepWheels(dt);
    w.RememberFastBodies();
    // Zero substeps makes Bullet take dt as one whole step with no leftover time carried over, so
    // the wheel impulses, the sweep and the contacts refer to the same interval.
    w.world->stepSimulation(dt, 0, dt);
    // Runs ahead of WriteBack so that the objects receive the pulled-back pose.
    w.ClampFastBodies();
    w.WriteBack();
    w.CollectPairs();
    // Handlers come last: transforms are up to date by then, and Bullet is not in the middle of a
    // step when they add or remove things.
    w.Dispatch();
}

// Calling this after a normal disable does no harm, since each removal returns at once when the
// component is not registered. Characters and meshes are colliders too and take the first branch.
void PhysicsWorld::OnComponentDestroyed(Component* c) {
    // Normally the component's own OnDisable has left already; this covers the rest.
    if (auto* col = dynamic_cast<Collider*>(c)) impl_->RemoveCollider(col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(c)) impl_->RemoveBody(rb);
    else if (auto* wh = dynamic_cast<WheelCollider*>(c)) impl_->RemoveWheel(wh);
    else if (auto* j = dynamic_cast<Joint*>(c)) impl_->RemoveJoint(j);
}

}  // namespace engine
