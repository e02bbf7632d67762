// Rigid bodies and colliders: the component side of the physics world.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

namespace {
bool Finite(float v) { return std::isfinite(v); }
// Returns a reference, so the fallback has to be a static string that outlives the call.
const std::string& NameOf(const Component* c) {
    static const std::string none = "(detached)";
    return c->gameObject() ? c->gameObject()->name() : none;
}
// Gate for vector setters: a NaN or infinite value is logged and the caller returns before
// changing any state, which keeps such values out of Bullet, where they would spread through the
// simulation.
bool CheckVec(const Component* c, const Vec3& v, const char* what) {
    if (math::IsFinite(v)) return true;
    Log::Error(std::string("Physics: non-finite ") + what + " on '" + NameOf(c) + "' ignored");
    return false;
}
}  // namespace

// Extents are half sizes and the border counts as inside. With centre 0 and extents 1, a point at
// x = 1 is contained.
bool Bounds::Contains(const Vec3& p) const {
    return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// --- Collider -------------------------------------------------------------------------

Collider::Collider() : state_(std::make_unique<ColliderState>()) { state_->owner = this; }

// Only a collider that is still registered is taken out, and only while a world exists, so
// destruction after the world has gone does nothing here.
Collider::~Collider() {
    if (state_->registered)
        if (WorldImpl* w = CurrentWorld()) w->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (WorldImpl* w = CurrentWorld()) w->AddCollider(this);
}
void Collider::OnDisable() {
    if (WorldImpl* w = CurrentWorld()) w->RemoveCollider(this);
}
void Collider::OnDestroy() { OnDisable(); }

bool Collider::inWorld() const { return state_->registered && state_->inBtWorld; }

// Common end of the setters that affect the shape or its filtering. They store the new value
// first, because the rebuild reads it back from the collider; for an unregistered collider the
// stored value is the whole effect.
void Collider::ShapeChanged() {
    if (WorldImpl* w = CurrentWorld(); w && state_->registered) w->RebuildCollider(this);
}

void Collider::SetTrigger(bool value) {
    // An unchanged flag returns early and saves a rebuild of the shape.
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
    if (!CheckVec(this, c, "collider centre")) return;
    center_ = c;
    ShapeChanged();
}

void Collider::SetIncludeLayers(LayerMask m) {
    includeLayers_ = m;
    ShapeChanged();
}
void Collider::SetExcludeLayers(LayerMask m) {
    excludeLayers_ = m;
    ShapeChanged();
}

// Friction and bounciness need no new shape, so they go straight to the collision object when the
// collider has one of its own. Friction is kept at 0 or above and bounciness in [0, 1]; a
// bounciness of 1.5 is stored as 1.
void Collider::SetMaterial(float f, float b) {
    if (!Finite(f) || !Finite(b)) {
        Log::Error("Physics: non-finite material on '" + NameOf(this) + "' ignored");
        return;
    }
    friction_ = std::max(0.0f, f);
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    if (state_->object) {
        state_->object->setFriction(friction_);
        state_->object->setRestitution(bounciness_);
    }
}

Rigidbody* Collider::attachedRigidbody() const { return state_->body; }

// World-space box from one of two poses: a collider with its own collision object uses that
// object's transform, one that is part of a body combines the body's transform with its child
// transform in the compound. An unregistered or unbuilt collider gives a default box placed at the
// object's position.
Bounds Collider::bounds() const {
    Bounds b;
    const ColliderState& s = *state_;
    if (!s.shape || !s.registered) {
        if (gameObject()) b.center = transform()->position();
        return b;
    }
    btTransform tr;
    if (s.object) {
        tr = s.object->getWorldTransform();
    } else if (s.body && s.childIndex >= 0) {
        const BodyState& bs = s.body->state();
        tr = bs.body->getWorldTransform() * bs.compound->getChildTransform(s.childIndex);
    } else {
        return b;
    }
    btVector3 mn, mx;
    s.shape->getAabb(tr, mn, mx);
    b.center = FromBt((mn + mx) * 0.5f);
    b.extents = glm::max(Vec3(0), FromBt((mx - mn) * 0.5f));
    return b;
}

// Works in a frame centred on the collider and turned with it, but with scale left in, so the
// shape overrides get real distances and apply the scale to their own sizes. For a box of size 2
// at (10,0,0), the point (15,0,0) becomes (5,0,0), is clamped to (1,0,0) and returns as (11,0,0).
// A non-finite point comes back unchanged.
Vec3 Collider::ClosestPoint(const Vec3& p) const {
    if (!gameObject() || !math::IsFinite(p)) return p;
    const Transform* t = transform();
    // Uses the scale the shape was built with, so the answer agrees with the built shape and not
    // with a later change of the transform.
    const Vec3 scale = state_->builtScale;
    Quat q = t->rotation();
    // A character's capsule stays upright whatever the object's rotation.
    if (dynamic_cast<const CharacterController*>(this)) q = Quat(1, 0, 0, 0);
    const Vec3 origin = t->position() + q * (center() * scale);
    const Vec3 local = glm::inverse(q) * (p - origin);
    return origin + q * ClosestPointLocal(local, scale);
}

Vec3 BoxCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
    // The absolute value matters for mirrored objects: size 2 at scale -3 gives half size 3,
    // whereas -3 would put the clamp's lower bound above its upper one.
    const Vec3 h = glm::abs(size_ * scale) * 0.5f;
    return glm::clamp(p, -h, h);
}

void BoxCollider::SetSize(const Vec3& s) {
    if (!CheckVec(this, s, "box size")) return;
    size_ = glm::abs(s);
    ShapeChanged();
}

Vec3 SphereCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
    // A sphere can't be stretched, so the largest axis scale sets its radius, as in BuildShape. A
    // point inside is returned as it is, which also keeps the division below away from d = 0.
    const float r = radius_ * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float d = glm::length(p);
    return d <= r ? p : p * (r / d);
}

void SphereCollider::SetRadius(float r) {
    if (!Finite(r)) {
        Log::Error("Physics: non-finite sphere radius on '" + NameOf(this) + "' ignored");
        return;
    }
    radius_ = std::abs(r);
    ShapeChanged();
}

// Finds the nearest point on the capsule's inner segment, then goes out from it by at most the
// radius. With height 2, radius 0.5 and scale 1 the segment reaches 0.5 either way; when the
// height is no more than twice the radius it shrinks to a point and the capsule acts as a sphere.
Vec3 CapsuleCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
    const int ax = std::clamp(direction_, 0, 2);
    const int a1 = (ax + 1) % 3, a2 = (ax + 2) % 3;
    const float r = radius_ * std::max(std::abs(scale[a1]), std::abs(scale[a2]));
    const float half = std::max(0.0f, height_ * std::abs(scale[ax]) * 0.5f - r);
    Vec3 seg(0);
    seg[ax] = std::clamp(p[ax], -half, half);
    const Vec3 d = p - seg;
    const float len = glm::length(d);
    return len <= r ? p : seg + d * (r / len);
}

void CapsuleCollider::SetRadius(float r) {
    if (!Finite(r)) {
        Log::Error("Physics: non-finite capsule radius on '" + NameOf(this) + "' ignored");
        return;
    }
    radius_ = std::abs(r);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    if (!Finite(h)) {
        Log::Error("Physics: non-finite capsule height on '" + NameOf(this) + "' ignored");
        return;
    }
    height_ = std::abs(h);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

CharacterController::CharacterController() { SetHeight(2.0f); }

// A null mesh is refused before it is dereferenced, and the collider keeps the triangles it had.
bool MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
    if (!mesh) {
        Log::Error("MeshCollider on '" + NameOf(this) + "': no mesh given");
        return false;
    }
    return SetMesh(std::span<const Vec3>(mesh->positions), std::span<const uint32_t>(mesh->indices));
}

bool MeshCollider::SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> indices) {
    // A usable mesh: whole triangles, indices in range, finite points, at least one triangle with area.
    bool ok = !indices.empty() && indices.size() % 3 == 0 && !vertices.empty();
    // Indices are checked before the area loop below uses them to read vertices. Once ok turns
    // false, the remaining loops stop at once.
    for (size_t i = 0; ok && i < indices.size(); ++i) ok = indices[i] < vertices.size();
    for (size_t i = 0; ok && i < vertices.size(); ++i) ok = math::IsFinite(vertices[i]);
    bool anyArea = false;
    for (size_t i = 0; ok && !anyArea && i + 2 < indices.size(); i += 3) {
        const Vec3& a = vertices[indices[i]];
        const Vec3& b = vertices[indices[i + 1]];
        const Vec3& c = vertices[indices[i + 2]];
        // The cross product's length is twice the triangle's area. One triangle above the
        // threshold is enough; other flat ones are accepted with it.
        anyArea = glm::length(glm::cross(b - a, c - a)) > 1e-10f;
    }
    if (!ok || !anyArea) {
        Log::Error("MeshCollider on '" + NameOf(this) + "': degenerate mesh rejected");
        return false;
    }
    // The collider's own copies are replaced only after every check has passed, so a rejected mesh
    // leaves the previous one in use.
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.assign(indices.begin(), indices.end());
    ShapeChanged();
    return true;
}

// Measures against the axis-aligned box round the scaled vertices, not against the triangles, so a
// point within that box is returned unchanged.
Vec3 MeshCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
    if (vertices_.empty()) return p;
    Vec3 mn(1e30f), mx(-1e30f);
    for (const Vec3& v : vertices_) {
        // Minimum and maximum are taken after scaling, because a negative scale swaps the two ends
        // of an axis.
        mn = glm::min(mn, v * scale);
        mx = glm::max(mx, v * scale);
    }
    return glm::clamp(p, mn, mx);
}

// Shapes are built with the object's scale baked in.
bool WorldImpl::BuildShape(Collider* c) {
    ColliderState& s = c->state();
    // The old shape goes before the triangle array it points into. From here on, a false return
    // leaves the collider without a shape.
    s.shape.reset();
    s.meshArray.reset();
    const Vec3 scale = c->transform()->lossyScale();
    if (!math::IsFinite(scale)) {
        Log::Error("Physics: non-finite scale of '" + c->gameObject()->name() + "' ignored");
        return false;
    }
    s.builtScale = scale;
    const Vec3 as = glm::abs(scale);
    constexpr float kMin = 1e-3f;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        // Gives flat boxes some thickness: size (4, 0, 4) at scale 1 becomes half extents (2,
        // 0.001, 2).
        const Vec3 h = glm::max(Vec3(kMin), box->size() * as * 0.5f);
        s.shape = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet's usual margin of 0.04 would be larger than a thin box itself, so it is limited
        // to half the smallest half extent: 0.0005 for a half height of 0.001.
        s.shape->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    } else if (auto* sph = dynamic_cast<SphereCollider*>(c)) {
        s.shape = std::make_unique<btSphereShape>(std::max(kMin, sph->radius() * std::max({as.x, as.y, as.z})));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        const int ax = std::clamp(cap->direction(), 0, 2);
        const bool upright = dynamic_cast<CharacterController*>(c) != nullptr;
        // A character controller is forced onto the y axis; other capsules follow their direction
        // setting.
        const int axis = upright ? 1 : ax;
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        const float r = std::max(kMin, cap->radius() * std::max(as[a1], as[a2]));
        // Bullet's capsule height covers only the part between the two caps. Height 2 with radius
        // 0.5 gives 1, and a capsule shorter than its two caps gives 0, which is a sphere.
        const float h = std::max(0.0f, cap->height() * as[axis] - 2 * r);
        if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else s.shape = std::make_unique<btCapsuleShape>(r, h);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
        if (mesh->triangleCount() == 0) return false;
        s.meshVerts.clear();
        for (const Vec3& v : mesh->vertices()) {
            // The signed scale is used here, unlike for the other shapes, so a mirrored object
            // gets a mirrored mesh.
            s.meshVerts.push_back(v.x * scale.x);
            s.meshVerts.push_back(v.y * scale.y);
            s.meshVerts.push_back(v.z * scale.z);
        }
        s.meshIndices.assign(mesh->indices().begin(), mesh->indices().end());
        // Bullet keeps pointers into these vectors instead of copying them, so meshVerts and
        // meshIndices must not be resized or freed while the shape lives. Strides are in bytes,
        // with three tightly packed values per triangle and per vertex.
        s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->triangleCount()), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh->vertices().size()), s.meshVerts.data(), 3 * static_cast<int>(sizeof(float)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true, true);
    } else {
        return false;
    }
    s.shape->setUserPointer(c);  // the per-child layer filter finds its collider here
    return true;
}

// --- Rigidbody --------------------------------------------------------------------------

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {
    // The Bullet body exists from construction, so the setters and getters work before the
    // component joins a world. The order matters: the compound needs its placeholder before
    // inertia is computed, and the body needs both mass and inertia.
    BodyState& s = *state_;
    s.owner = this;
    s.compound = std::make_unique<btCompoundShape>(true, 4);
    s.placeholder = std::make_unique<btSphereShape>(0.05f);
    // The small ball keeps the compound from being empty, so there is something to compute inertia
    // from before any collider is attached.
    s.compound->addChildShape(btTransform::getIdentity(), s.placeholder.get());
    btVector3 inertia;
    s.compound->calculateLocalInertia(s.mass, inertia);
    // No motion state is passed, so poses are read from and written to the body's world transform
    // directly.
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, s.compound.get(), inertia);
    info.m_linearDamping = s.drag;
    info.m_angularDamping = s.angularDrag;
    s.body = std::make_unique<btRigidBody>(info);
    // Bullet's default thresholds put a body rolling at walking pace to sleep; only near-rest sleeps here.
    s.body->setSleepingThresholds(0.1f, 0.1f);
    s.rec.kind = ObjKind::Body;
    s.rec.body = this;
    // The user pointer leads from a Bullet object back to this component. The record lives in the
    // heap-allocated state, so its address holds as long as the body does.
    s.body->setUserPointer(&s.rec);
}

Rigidbody::~Rigidbody() {
    if (state_->registered)
        if (WorldImpl* w = CurrentWorld()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (WorldImpl* w = CurrentWorld()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
    if (WorldImpl* w = CurrentWorld()) w->RemoveBody(this);
}
void Rigidbody::OnDestroy() { OnDisable(); }

bool Rigidbody::inWorld() const { return state_->registered && state_->inBtWorld; }

float Rigidbody::mass() const { return state_->mass; }

void Rigidbody::SetMass(float m) {
    // Written as !(m > 0) so that NaN is refused too, since any comparison with it is false.
    if (!(m > 0) || !Finite(m)) {
        Log::Error("Rigidbody on '" + NameOf(this) + "': mass must be positive and finite, keeping " +
                   std::to_string(state_->mass));
        return;
    }
    state_->mass = m;
    if (WorldImpl* w = CurrentWorld(); w && state_->registered) w->UpdateMassProps(this);
    else if (!state_->kinematic) {
        // Inertia grows with mass, so both are set together; changing the mass alone would leave
        // the body turning as if it had the old one.
        btVector3 inertia;
        state_->compound->calculateLocalInertia(m, inertia);
        state_->body->setMassProps(m, inertia);
        state_->body->updateInertiaTensor();
    }
}

Vec3 Rigidbody::velocity() const {
    // Reports zero for a kinematic body, even though Bullet derives a velocity for it from its
    // movement.
    return state_->kinematic ? Vec3(0) : FromBt(state_->body->getLinearVelocity());
}
void Rigidbody::SetVelocity(const Vec3& v) {
    if (!CheckVec(this, v, "velocity") || state_->kinematic) return;
    state_->body->setLinearVelocity(ToBt(v));
    // Bullet doesn't wake a body when its velocity is set, and a sleeping one would not move. A
    // zero velocity leaves it asleep.
    if (glm::dot(v, v) > 0) state_->body->activate();
}
Vec3 Rigidbody::angularVelocity() const {
    return state_->kinematic ? Vec3(0) : FromBt(state_->body->getAngularVelocity());
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!CheckVec(this, w, "angular velocity") || state_->kinematic) return;
    state_->body->setAngularVelocity(ToBt(w));
    if (glm::dot(w, w) > 0) state_->body->activate();
}

bool Rigidbody::isKinematic() const { return state_->kinematic; }
void Rigidbody::SetKinematic(bool value) {
    if (value == state_->kinematic) return;
    // The flag is stored first, as ApplyKinematic receives only the body; without a world or
    // registration nothing else changes here.
    state_->kinematic = value;
    if (WorldImpl* w = CurrentWorld(); w && state_->registered) w->ApplyKinematic(this);
}

bool Rigidbody::useGravity() const { return state_->useGravity; }
void Rigidbody::SetUseGravity(bool value) {
    state_->useGravity = value;
    btRigidBody* b = state_->body.get();
    int flags = b->getFlags();
    // The flag stops Bullet from giving the body the world's gravity when it is added to a world,
    // and the explicit setGravity covers the time it is already in one. Both are needed for the
    // setting to last.
    b->setFlags(value ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    b->setGravity(value ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
    b->activate();
}

float Rigidbody::drag() const { return state_->drag; }
float Rigidbody::angularDrag() const { return state_->angularDrag; }
// Bullet damping is a fraction per second in [0, 1]; drag per second maps onto it directly.
void Rigidbody::SetDrag(float d) {
    if (!Finite(d)) return;
    state_->drag = std::max(0.0f, d);
    // The stored drag may exceed 1 while the damping handed to Bullet stops there: drag 3 reads
    // back as 3 but acts as 1. setDamping takes both values, so the angular one is passed again.
    state_->body->setDamping(std::min(1.0f, state_->drag), std::min(1.0f, state_->angularDrag));
}
void Rigidbody::SetAngularDrag(float d) {
    if (!Finite(d)) return;
    state_->angularDrag = std::max(0.0f, d);
    state_->body->setDamping(std::min(1.0f, state_->drag), std::min(1.0f, state_->angularDrag));
}

bool Rigidbody::freezeRotation() const { return state_->freezeRotation; }
void Rigidbody::SetFreezeRotation(bool value) {
    state_->freezeRotation = value;
    state_->body->setAngularFactor(value ? 0.0f : 1.0f);
    // A zero factor only blocks new spin from torques and contacts; spin the body already has
    // would go on, so it is cleared.
    if (value) state_->body->setAngularVelocity(btVector3(0, 0, 0));
}

bool Rigidbody::continuousCollision() const { return state_->continuous; }
void Rigidbody::SetContinuousCollision(bool value) {
    state_->continuous = value;
    UpdateCcd(*state_);
}

// Sweep whenever a step moves the body more than half its smallest size.
void physics_detail::UpdateCcd(BodyState& s) {
    btRigidBody* b = s.body.get();
    if (!s.continuous) {
        // A threshold of 0 switches Bullet's continuous test off for this body.
        b->setCcdMotionThreshold(0);
        return;
    }
    btVector3 mn, mx;
    s.compound->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 e = (mx - mn) * 0.5f;
    // Takes the smallest half extent, at least 0.05. A half extent of 0.5 gives a threshold of
    // 0.25 and a swept sphere of radius 0.4, small enough to fit inside the body.
    const float r = std::max(0.05f, static_cast<float>(std::min({e.x(), e.y(), e.z()})));
    b->setCcdMotionThreshold(r * 0.5f);
    b->setCcdSweptSphereRadius(r * 0.8f);
}

Vec3 Rigidbody::centerOfMass() const { return state_->com; }

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    if (!CheckVec(this, local, "centre of mass")) return;
    BodyState& s = *state_;
    btRigidBody* b = s.body.get();
    // Velocities are copied by value before the rebuild and written back after it, so the rebuild
    // can't lose them.
    const btVector3 lin = b->getLinearVelocity();
    const btVector3 ang = b->getAngularVelocity();
    const Quat q = FromBt(b->getWorldTransform().getRotation());
    // World-space move of the centre, which must be computed while s.com still holds the old one.
    // Spinning at 2 rad/s about y, a shift of 1 along x adds 2 along -z to the linear velocity.
    const Vec3 shift = q * (local - s.com);
    s.customCom = true;
    s.com = local;
    if (WorldImpl* w = CurrentWorld(); w && s.registered) w->RebuildCompound(this);
    // The point that was the centre keeps its velocity; the new centre moves with the body.
    b->setLinearVelocity(lin + ang.cross(ToBt(shift)));
    b->setAngularVelocity(ang);
}

void Rigidbody::ResetCenterOfMass() {
    state_->customCom = false;
    if (WorldImpl* w = CurrentWorld(); w && state_->registered) w->RebuildCompound(this);
}

Vec3 Rigidbody::worldCenterOfMass() const { return FromBt(state_->body->getCenterOfMassPosition()); }

// Force and Acceleration build up until the next step, while Impulse and VelocityChange alter the
// velocity at once. Bullet divides forces by mass, so Acceleration multiplies by it first: 3 m/s²
// on 10 kg is applied as 30 N.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (!CheckVec(this, f, "force") || state_->kinematic) return;
    btRigidBody* b = state_->body.get();
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        case ForceMode::Acceleration: b->applyCentralForce(v * state_->mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v); break;
    }
    if (glm::dot(f, f) > 0) b->activate();
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!CheckVec(this, t, "torque") || state_->kinematic) return;
    btRigidBody* b = state_->body.get();
    const btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        // Mass-independent: the change of angular velocity itself (per second for acceleration).
        case ForceMode::Acceleration:
            // Takes effect at once for one fixed step, so a lasting acceleration needs a call
            // every step: 10 rad/s² at a step of 0.02 s adds 0.2 rad/s. Setting the velocity
            // bypasses the angular factor, so it is multiplied in to keep a frozen rotation
            // frozen.
            b->setAngularVelocity(b->getAngularVelocity() + v * Time::fixedDeltaTime() * b->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor());
            break;
    }
    if (glm::dot(t, t) > 0) b->activate();
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!CheckVec(this, f, "force") || !CheckVec(this, p, "force position") || state_->kinematic) return;
    btRigidBody* b = state_->body.get();
    // Bullet wants the lever arm from the centre of mass in world axes; a force through the centre
    // gives no spin.
    const btVector3 rel = ToBt(p) - b->getCenterOfMassPosition();
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(v, rel); break;
        case ForceMode::Acceleration: b->applyForce(v * state_->mass, rel); break;
        case ForceMode::Impulse: b->applyImpulse(v, rel); break;
        // Scaling by mass makes the linear change equal to f for any mass, while the spin still
        // depends on the inertia.
        case ForceMode::VelocityChange: b->applyImpulse(v * state_->mass, rel); break;
    }
    if (glm::dot(f, f) > 0) b->activate();
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    if (state_->kinematic) return Vec3(0);
    const btRigidBody* b = state_->body.get();
    // Despite the Bullet method's name, the offset is in world axes. The result is the linear
    // velocity plus the spin crossed with that offset.
    return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
    btRigidBody* b = state_->body.get();
    if (state_->kinematic) return;
    // Velocities are cleared before the state changes, so the body doesn't resume its old motion
    // when it wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}
// The forced form also activates kinematic bodies, which a plain activate() passes over.
void Rigidbody::WakeUp() { state_->body->activate(true); }
bool Rigidbody::IsSleeping() const {
    return !state_->kinematic && state_->body->getActivationState() == ISLAND_SLEEPING;
}

Vec3 Rigidbody::position() const {
    if (!inWorld()) return gameObject() ? transform()->position() : Vec3(0);
    const btTransform& tr = state_->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
    // object's origin. With the centre at (0, 0.5, 0), no rotation and Bullet's origin at y = 3,
    // the position is y = 2.5.
    return FromBt(tr.getOrigin()) - FromBt(tr.getRotation()) * state_->com;
}
Quat Rigidbody::rotation() const {
    if (!inWorld()) return gameObject() ? transform()->rotation() : Quat(1, 0, 0, 0);
    return FromBt(state_->body->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!CheckVec(this, p, "position")) return;
    BodyState& s = *state_;
    const Quat q = rotation();
    if (s.kinematic && inWorld()) {
        // Only the world pose moves: Bullet turns the difference into a velocity at the step.
        btTransform tr = s.body->getWorldTransform();
        tr.setOrigin(ToBt(p + q * s.com));
        s.body->setWorldTransform(tr);
        transform()->SetPosition(p);
        // Read after SetPosition, so it names the transform version that the body already matches.
        s.syncedVersion = transform()->worldVersion();
        // Refreshes the broadphase box now, so queries made before the next step find the body at
        // its new place.
        if (WorldImpl* w = CurrentWorld()) w->world->updateSingleAabb(s.body.get());
        return;
    }
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!math::IsFinite(q)) {
        Log::Error("Physics: non-finite rotation on '" + NameOf(this) + "' ignored");
        return;
    }
    BodyState& s = *state_;
    const Quat nq = glm::normalize(q);
    if (s.kinematic && inWorld()) {
        // Read before the body is turned, because position() derives from the current rotation.
        // The centre of mass then swings round the object's origin, which stays where it was.
        const Vec3 p = position();
        s.body->setWorldTransform(ToBt(p + nq * s.com, nq));
        transform()->SetRotation(nq);
        s.syncedVersion = transform()->worldVersion();
        if (WorldImpl* w = CurrentWorld()) w->world->updateSingleAabb(s.body.get());
        return;
    }
    transform()->SetRotation(nq);
}

}  // namespace engine
