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
    if (wheelSolve.size() != wheels.size()) wheelSolve.resize(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i) PrepareWheel(wheels[i], dt, wheelSolve[i]);
    // A few sweeps over the tyre constraints, alternating order so no wheel is favoured.
    constexpr int kIterations = 4;
    for (int it = 0; it < kIterations; ++it) {
        const size_t n = wheels.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (it % 2 == 0) ? k : n - 1 - k;
            if (wheelSolve[i].active) SolveWheel(wheels[i], wheelSolve[i]);
        }
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i];
        WheelSolve& s = wheelSolve[i];
        if (!s.active) continue;
        // The rev limit of a tyre on the ground: torque it cannot pass on is lost, not stored as spin,
        // so letting go of the throttle is felt at once.
        const btVector3 v = s.body->getVelocityInLocalPoint(s.applyAt) - s.vGround;
        const float vLong = static_cast<float>(v.dot(s.f));
        const float reach = std::max(std::abs(vLong), 2.0f);
        w->omega_ = std::clamp(w->omega_, (vLong - reach) / s.radius, (vLong + reach) / s.radius);
        w->spin_ = math::WrapAngle(w->spin_ + w->omega_ * dt * math::kRad2Deg);
    }
}

void WorldImpl::PrepareWheel(WheelCollider* w, float dt, WheelSolve& s) {
    s.active = false;
    const float r = std::max(0.01f, std::isfinite(w->radius) ? w->radius : 0.5f);
    const float travel = std::max(0.0f, std::isfinite(w->suspensionDistance) ? w->suspensionDistance : 0.0f);
    const float inertia = 0.5f * std::max(0.1f, std::isfinite(w->mass) ? w->mass : 20.0f) * r * r;
    const float motor = std::isfinite(w->motorTorque) ? w->motorTorque : 0.0f;
    const float brake = std::isfinite(w->brakeTorque) ? std::abs(w->brakeTorque) : 0.0f;
    if (!std::isfinite(w->steerAngle)) w->steerAngle = 0;
    s.radius = r;
    s.inertia = inertia;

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
        // Off the ground a driven wheel would spin up without end; hold it at a tyre's plausible top.
        constexpr float kMaxFreeSpin = 400.0f;  // rad/s
        w->omega_ = std::clamp(w->omega_, -kMaxFreeSpin, kMaxFreeSpin);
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
    s.ground = (ground && !ground->isStaticOrKinematicObject()) ? const_cast<btRigidBody*>(ground) : nullptr;
    s.vGround = btVector3(0, 0, 0);
    if (s.ground) s.vGround = s.ground->getVelocityInLocalPoint(contact - s.ground->getCenterOfMassPosition());
    const btVector3 v = body->getVelocityInLocalPoint(rel) - s.vGround;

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
    body->applyImpulse(impulse, rel);
    if (s.ground) {
        s.ground->applyImpulse(-impulse, contact - s.ground->getCenterOfMassPosition());
        s.ground->activate();
    }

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

    const float denomSpeed = std::max(std::abs(vLong), 1.0f);
    const float omegaMotor = w->omega_ + motor / inertia * dt;
    s.applyAt = contact + n * w->forceAppPointDistance - com;
    s.body = body;
    s.f = f;
    s.side = side;
    s.mLong = EffectiveMass(body, s.applyAt, f);
    s.mLat = EffectiveMass(body, s.applyAt, side);
    // Does the brake hold the wheel still against what the ground asks of it this step?
    const float staticCap = w->forwardFriction.Grip(0) * load * dt;
    const float pLock = std::clamp(-vLong * s.mLong, -staticCap, staticCap);
    const float needed = -inertia * omegaMotor + pLock * r;
    s.locked = brake > 0 && std::abs(needed) <= brake * dt;
    // Slip is read from the tyre as it arrived, before this step's hub torques.
    const float omegaIn = s.locked ? 0.0f : w->omega_;
    if (s.locked)
        w->omega_ = 0;
    else
        spinHub();
    const float forwardSlip = (vLong - omegaIn * r) / denomSpeed;
    const float sidewaysSlip = std::atan2(vLat, denomSpeed);
    s.capLong = w->forwardFriction.Grip(forwardSlip) * load * dt;
    s.capLat = w->sidewaysFriction.Grip(sidewaysSlip) * load * dt;
    s.accLong = s.accLat = 0;
    s.active = true;

    w->grounded_ = true;
    w->extension_ = ext;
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

// One pass of the tyre constraint: end the slip, within a friction ellipse of the two grips.
void WorldImpl::SolveWheel(WheelCollider* w, WheelSolve& s) {
    btRigidBody* body = s.body;
    btVector3 v = body->getVelocityInLocalPoint(s.applyAt);
    if (s.ground) v -= s.ground->getVelocityInLocalPoint(body->getCenterOfMassPosition() + s.applyAt -
                                                         s.ground->getCenterOfMassPosition());
    const float vLong = static_cast<float>(v.dot(s.f));
    const float vLat = static_cast<float>(v.dot(s.side));
    const float r = s.radius;
    float dLong;
    if (s.locked)
        dLong = -vLong * s.mLong;
    else
        dLong = (w->omega_ * r - vLong) / (1.0f / std::max(s.mLong, 1e-6f) + r * r / s.inertia);
    const float dLat = -vLat * s.mLat;
    float pLong = s.accLong + dLong;
    float pLat = s.accLat + dLat;
    // A sliding locked tyre shares one friction budget between the two directions (an ellipse), which
    // is what lets a hand-brake swing the tail out. A driven tyre keeps its side grip while it spins,
    // so a strong motor gives a burnout, not a spin.
    const bool ellipse = s.locked && s.capLong > 0 && s.capLat > 0;
    if (ellipse) {
        const float e = (pLong / s.capLong) * (pLong / s.capLong) + (pLat / s.capLat) * (pLat / s.capLat);
        if (e > 1.0f) {
            const float k = 1.0f / std::sqrt(e);
            pLong *= k;
            pLat *= k;
        }
    } else {
        pLong = s.capLong <= 0 ? 0 : std::clamp(pLong, -s.capLong, s.capLong);
        pLat = s.capLat <= 0 ? 0 : std::clamp(pLat, -s.capLat, s.capLat);
    }
    const float stepLong = pLong - s.accLong;
    const float stepLat = pLat - s.accLat;
    s.accLong = pLong;
    s.accLat = pLat;
    if (!s.locked) w->omega_ -= stepLong * r / s.inertia;
    const btVector3 impulse = s.f * stepLong + s.side * stepLat;
    body->applyImpulse(impulse, s.applyAt);
    if (s.ground) {
        s.ground->applyImpulse(-impulse, body->getCenterOfMassPosition() + s.applyAt - s.ground->getCenterOfMassPosition());
        s.ground->activate();
    }
}

}  // namespace engine
