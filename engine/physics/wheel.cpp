// Our own ray-cast wheel: spring-damper suspension, wheel spin, slip curves and a friction ellipse.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::abs(slip);
    float v;
    if (extremumSlip > 0 && s <= extremumSlip) {
        v = extremumValue * (s / extremumSlip);
    } else if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) {
        v = asymptoteValue;
    } else {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // Smooth fall from the extremum to the asymptote.
        const float h = t * t * (3 - 2 * t);
        v = extremumValue + (asymptoteValue - extremumValue) * h;
    }
    return v * stiffness;
}

float WheelFrictionCurve::Grip(float slip) const {
    const float s = std::abs(slip);
    return s <= extremumSlip ? extremumValue * stiffness : Evaluate(s);
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * math::kPi); }

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
    if (!gameObject()) return;
    const Transform* t = transform();
    const Quat q = t->rotation();
    pos = t->position() - (q * Vec3(0, 1, 0)) * extension_;
    rot = q * math::AngleAxis(steerAngle, Vec3(0, 1, 0)) * math::AngleAxis(spin_, Vec3(1, 0, 0));
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::OnEnable() {
    extension_ = std::max(0.0f, suspensionDistance);
    if (WorldImpl* w = CurrentWorld()) w->AddWheel(this);
}
void WheelCollider::OnDisable() {
    if (WorldImpl* w = CurrentWorld()) w->RemoveWheel(this);
    grounded_ = false;
}
void WheelCollider::OnDestroy() { OnDisable(); }

namespace {
// Ground for wheels: solid, not the own body, on layers the wheel's layer collides with.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
    const Rigidbody* own;
    ObjRec self;
    WheelRay(const btVector3& a, const btVector3& b, const Rigidbody* o, int layer)
        : ClosestRayResultCallback(a, b), own(o) {
        self.layerBits = LayerBit(layer);
        self.matrixMask = CollisionRow(layer);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjRec* rec = WorldImpl::RecOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!rec || rec->trigger || !rec->solid) return false;
        if (rec->body == own) return false;
        return LayersAllowed(self, *rec);
    }
};

float EffectiveMass(const btRigidBody* b, const btVector3& rel, const btVector3& dir) {
    const btVector3 rn = rel.cross(dir);
    const float inv = b->getInvMass() + (b->getInvInertiaTensorWorld() * rn).dot(rn);
    return inv > 1e-12f ? 1.0f / inv : 0.0f;
}
}  // namespace

void WorldImpl::StepWheels(float dt) {
    for (size_t i = 0; i < wheels.size(); ++i) StepWheel(wheels[i], dt);
}

void WorldImpl::StepWheel(WheelCollider* w, float dt) {
    const float r = std::max(0.01f, std::isfinite(w->radius) ? w->radius : 0.5f);
    const float travel = std::max(0.0f, std::isfinite(w->suspensionDistance) ? w->suspensionDistance : 0.0f);
    const float inertia = 0.5f * std::max(0.1f, w->mass) * r * r;
    float motor = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
    float brake = std::isfinite(w->brakeTorque) ? std::abs(w->brakeTorque) : 0.0f;
    if (!std::isfinite(w->steerAngle)) w->steerAngle = 0;

    // Spin from the hub: motor, then brake (which cannot reverse the wheel), then bearing damping.
    auto spinHub = [&]() {
        w->omega_ += motor / inertia * dt;
        const float stop = brake / inertia * dt;
        w->omega_ = std::abs(w->omega_) <= stop ? 0.0f : w->omega_ - std::copysign(stop, w->omega_);
        const float damp = std::min(1.0f, std::max(0.0f, w->wheelDampingRate) * dt / inertia);
        w->omega_ -= w->omega_ * damp;
    };
    auto airborne = [&]() {
        w->grounded_ = false;
        w->extension_ = travel;
        w->hit_ = WheelHit{};
        spinHub();
        w->spin_ = math::WrapAngle(w->spin_ + w->omega_ * dt * math::kRad2Deg);
    };

    Rigidbody* rb = w->body_.get();
    if (!rb || !rb->inWorld() || rb->isKinematic()) {
        airborne();
        return;
    }
    BodyState& bs = rb->state();
    btRigidBody* body = bs.body.get();
    // A parked body asleep stays asleep until someone drives it.
    if (!body->isActive()) {
        if (motor == 0) {
            w->omega_ = 0;
            return;
        }
        body->activate();
    }
    Transform* t = w->transform();
    const Vec3 node = t->position();
    const Quat nq = t->rotation();
    if (!math::IsFinite(node) || !math::IsFinite(nq)) return;
    const Vec3 up = nq * Vec3(0, 1, 0);
    const btVector3 from = ToBt(node);
    const btVector3 to = ToBt(node - up * (travel + r));
    WheelRay ray(from, to, rb, w->gameObject()->layer());
    world->rayTest(from, to, ray);
    if (!ray.hasHit()) {
        airborne();
        return;
    }
    const float dist = ray.m_closestHitFraction * (travel + r);
    const float rawExt = dist - r;
    const float ext = std::clamp(rawExt, 0.0f, travel);
    const btVector3 n = ray.m_hitNormalWorld.safeNormalize();
    const btVector3 contact = ray.m_hitPointWorld;
    const btVector3 com = body->getCenterOfMassPosition();
    const btVector3 rel = contact - com;
    const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject);
    const bool groundMoves = ground && !ground->isStaticOrKinematicObject();
    btVector3 vGround(0, 0, 0);
    if (groundMoves) vGround = ground->getVelocityInLocalPoint(contact - ground->getCenterOfMassPosition());
    btVector3 v = body->getVelocityInLocalPoint(rel) - vGround;

    // Suspension: holds the sprung weight at the target point, spring and damper around it.
    const size_t wheelCount = std::max<size_t>(1, bs.wheels.size());
    const float sprung = bs.mass / static_cast<float>(wheelCount);
    const float g = glm::length(Physics::gravity());
    const float target = travel * std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f);
    const float vn = static_cast<float>(v.dot(n));
    float load = sprung * g + w->suspensionSpring.spring * (target - ext) - w->suspensionSpring.damper * vn;
    load = std::max(0.0f, std::isfinite(load) ? load : 0.0f);
    btVector3 impulse = n * (load * dt);
    // Bottoming out: a hard stop takes whatever is still going down.
    if (rawExt <= 0 && vn < 0) impulse += n * (-vn * EffectiveMass(body, rel, n));

    // Tyre frame on the ground plane.
    const Vec3 fwdNode = nq * math::AngleAxis(w->steerAngle, Vec3(0, 1, 0)) * Vec3(0, 0, 1);
    btVector3 f = ToBt(fwdNode);
    f -= n * f.dot(n);
    if (f.length2() < 1e-8f) {
        airborne();
        return;
    }
    f.normalize();
    const btVector3 side = n.cross(f);  // the wheel's right
    const float vLong = static_cast<float>(v.dot(f));
    const float vLat = static_cast<float>(v.dot(side));

    spinHub();
    const float denomSpeed = std::max(std::abs(vLong), 1.0f);
    const float forwardSlip = (vLong - w->omega_ * r) / denomSpeed;
    const float sidewaysSlip = std::atan2(vLat, denomSpeed);

    const btVector3 applyAt = contact + n * w->forceAppPointDistance - com;
    const float mLong = EffectiveMass(body, applyAt, f);
    const float mLat = EffectiveMass(body, applyAt, side);
    // Impulses that would end the slip this step, capped by grip times load (a friction ellipse).
    float pLong = (w->omega_ * r - vLong) / (1.0f / std::max(mLong, 1e-6f) + r * r / inertia);
    float pLat = -vLat * mLat;
    const float capLong = w->forwardFriction.Grip(forwardSlip) * load * dt;
    const float capLat = w->sidewaysFriction.Grip(sidewaysSlip) * load * dt;
    if (capLong <= 0 || capLat <= 0) {
        pLong = capLong <= 0 ? 0 : std::clamp(pLong, -capLong, capLong);
        pLat = capLat <= 0 ? 0 : std::clamp(pLat, -capLat, capLat);
    } else {
        const float e = (pLong / capLong) * (pLong / capLong) + (pLat / capLat) * (pLat / capLat);
        if (e > 1.0f) {
            const float k = 1.0f / std::sqrt(e);
            pLong *= k;
            pLat *= k;
        }
    }
    w->omega_ -= pLong * r / inertia;
    impulse += f * pLong + side * pLat;
    if (impulse.fuzzyZero() == false) {
        body->applyImpulse(impulse, applyAt);
        if (groundMoves) {
            auto* gb = const_cast<btRigidBody*>(ground);
            gb->applyImpulse(-impulse, contact - gb->getCenterOfMassPosition());
            gb->activate();
        }
    }

    w->grounded_ = true;
    w->extension_ = ext;
    w->spin_ = math::WrapAngle(w->spin_ + w->omega_ * dt * math::kRad2Deg);
    WheelHit& h = w->hit_;
    h.point = FromBt(contact);
    h.normal = FromBt(n);
    h.forwardDir = FromBt(f);
    h.sidewaysDir = FromBt(side);
    h.force = load;
    h.forwardSlip = forwardSlip;
    h.sidewaysSlip = sidewaysSlip;
    const ObjRec* rec = RecOf(ray.m_collisionObject);
    h.collider = rec && rec->kind != ObjKind::Body ? rec->collider : nullptr;
    if (rec && rec->kind == ObjKind::Body && !rec->body->state().children.empty())
        h.collider = rec->body->state().children.front();
}

}  // namespace engine
