// Hinge and cone-twist joints for ragdolls, and the collider outlines for the renderer.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine {

using namespace physics_detail;

// Turns joint components into Bullet constraints and draws colliders and wheels as lines. Enabling
// or disabling a joint hands it to the current world, whose BuildJoint reads the component's
// fields, derives a frame in body space and leaves the constraint in the joint's JointState. The
// fields are read only at build time, so Rebuild destroys the constraint and has the world try
// again. BuildDebugLines stands apart from this and refills one line list from the world's objects
// and wheels.
Joint::Joint() : state_(std::make_unique<JointState>()) { state_->owner = this; }

// The world lists joints by raw pointer, so one that is still registered has to leave before its
// memory goes.
Joint::~Joint() {
    if (state_->registered)
        if (WorldImpl* w = CurrentWorld()) w->RemoveJoint(this);
}

void Joint::OnEnable() {
    if (WorldImpl* w = CurrentWorld()) w->AddJoint(this);
}
void Joint::OnDisable() {
    if (WorldImpl* w = CurrentWorld()) w->RemoveJoint(this);
}
void Joint::OnDestroy() { OnDisable(); }

bool Joint::built() const { return state_->constraint != nullptr; }

// An unregistered joint needs nothing here, as its next build reads the new field values anyway.
void Joint::Rebuild() {
    WorldImpl* w = CurrentWorld();
    if (!w || !state_->registered) return;
    w->DestroyJoint(this);
    w->jointsPending = true;
    w->TryBuildJoints();
}

namespace {
// A frame whose X runs along axis and whose Y is as close to hint as possible.
btMatrix3x3 FrameBasis(const Vec3& axis, const Vec3& hint) {
    Vec3 x = math::Normalized(axis);
    // An axis without a direction, such as zero, falls back to X.
    if (glm::dot(x, x) < 0.5f) x = Vec3(1, 0, 0);
    Vec3 y = hint - x * glm::dot(hint, x);
    // A hint parallel to the axis leaves no Y. With both at (0,1,0), y becomes (1,0,0) and z
    // (0,0,-1).
    if (glm::dot(y, y) < 1e-8f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    // The constructor takes rows, so x, y and z end up as the columns.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}
}  // namespace

// False means a body is not in the world yet and the build can be tried later; true means the
// joint is settled, built or not.
bool WorldImpl::BuildJoint(Joint* j) {
    JointState& s = j->state();
    Rigidbody* a = j->GetComponent<Rigidbody>();
    if (!a || !a->inWorld()) return false;
    Rigidbody* b = j->connectedBody.get();
    if (b && !b->inWorld()) return false;
    // A joint connected to its own body is treated as one to the world.
    if (b == a) b = nullptr;
    if (!math::IsFinite(j->anchor) || !math::IsFinite(j->axis)) {
        Log::Error("Joint on '" + j->gameObject()->name() + "': non-finite anchor or axis ignored");
        return true;  // never builds; not worth retrying every step
    }
    btRigidBody* ba = a->state().body.get();
    // The joint frame in A's object space, then in A's body space (origin on its centre of mass).
    const Vec3 scale = j->transform()->lossyScale();
    Vec3 hint(0, 1, 0);
    if (auto* ct = dynamic_cast<ConeTwistJoint*>(j)) hint = ct->swingAxis;
    btTransform frameObj(FrameBasis(j->axis, hint), ToBt(j->anchor * scale));
    // An anchor at y 0.5 under scale 2 sits at 1.0 in object space; with the centre of mass at
    // 0.25 it becomes 0.75 in body space.
    const btTransform objToBody = ToBt(-a->state().com, Quat(1, 0, 0, 0));
    btTransform frameA = objToBody * frameObj;
    const btTransform worldFrame = ba->getWorldTransform() * frameA;
    btTypedConstraint* c = nullptr;
    if (auto* h = dynamic_cast<HingeJoint*>(j)) {
        // Bullet hinges turn about the frame's Z; ours about the joint axis, so rotate X onto Z.
        const btMatrix3x3 xToZ(0, 0, 1, 0, 1, 0, -1, 0, 0);
        // The product makes the old X the new Z and the old -Z the new X; Y stays.
        frameA.setBasis(frameA.getBasis() * xToZ);
        const btTransform wf = ba->getWorldTransform() * frameA;
        btHingeConstraint* hc;
        if (b) {
            btRigidBody* bb = b->state().body.get();
            // B's frame is taken from the current pose, so the two frames coincide now and this
            // pose is the hinge's zero angle.
            hc = new btHingeConstraint(*ba, *bb, frameA, bb->getWorldTransform().inverse() * wf);
        } else {
            hc = new btHingeConstraint(*ba, frameA);
        }
        if (h->useLimits) hc->setLimit(h->minAngle * math::kDeg2Rad, h->maxAngle * math::kDeg2Rad);
        c = hc;
    } else if (auto* ct = dynamic_cast<ConeTwistJoint*>(j)) {
        btConeTwistConstraint* cc;
        if (b) {
            btRigidBody* bb = b->state().body.get();
            cc = new btConeTwistConstraint(*ba, *bb, frameA, bb->getWorldTransform().inverse() * worldFrame);
        } else {
            cc = new btConeTwistConstraint(*ba, frameA);
        }
        // Negative spans count as zero; 45 degrees becomes about 0.785 radians.
        cc->setLimit(std::max(0.0f, ct->swingSpan1) * math::kDeg2Rad, std::max(0.0f, ct->swingSpan2) * math::kDeg2Rad,
                     std::max(0.0f, ct->twistSpan) * math::kDeg2Rad);
        c = cc;
    } else {
        return true;
    }
    s.constraint.reset(c);
    s.bodyA = a;
    s.bodyB = b;
    // The world gets a plain pointer while the state owns the constraint, so it must leave the
    // world before the state drops it. The flag is inverted because Bullet asks whether to disable
    // collisions.
    world->addConstraint(c, !j->enableCollision);
    return true;
}

// --- debug draw -------------------------------------------------------------------------

namespace {
struct LineSink final : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& a, const btVector3& b, const btVector3& c) override {
        out->push_back({FromBt(a), FromBt(b), Color(c.x(), c.y(), c.z(), 1)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};
}  // namespace

void WorldImpl::BuildDebugLines() {
    debugLines.clear();
    LineSink sink;
    sink.out = &debugLines;
    world->setDebugDrawer(&sink);
    const int n = world->getNumCollisionObjects();
    auto& objs = world->getCollisionObjectArray();
    for (int i = 0; i < n; ++i) {
        btCollisionObject* o = objs[i];
        const ObjRec* rec = RecOf(o);
        if (!rec || (!rec->solid && !rec->trigger)) continue;
        btVector3 color(0.3f, 0.9f, 0.3f);  // static
        // Trigger is tested first, so it decides the colour whatever the object's kind.
        if (rec->trigger) color = btVector3(1.0f, 0.85f, 0.2f);
        else if (rec->kind == ObjKind::Character) color = btVector3(0.3f, 0.6f, 1.0f);
        else if (rec->kind == ObjKind::Body) color = rec->dynamic() ? btVector3(1.0f, 0.4f, 0.3f) : btVector3(0.8f, 0.4f, 1.0f);
        world->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), color);
    }
    // Wheels: the tyre circle at its pose and the suspension travel.
    for (WheelCollider* w : wheels) {
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        const Vec3 up = w->transform()->rotation() * Vec3(0, 1, 0);
        const Color c(0.2f, 0.9f, 0.9f, 1);
        debugLines.push_back({w->transform()->position(), w->transform()->position() - up * w->suspensionDistance, c});
        constexpr int kSeg = 16;
        for (int k = 0; k < kSeg; ++k) {
            // Sixteen steps of 22.5 degrees run in the wheel's local YZ plane from +Z; the last
            // end angle is a full turn, which closes the circle.
            const float a0 = 2 * math::kPi * static_cast<float>(k) / kSeg;
            const float a1 = 2 * math::kPi * static_cast<float>(k + 1) / kSeg;
            const Vec3 p0 = p + q * (Vec3(0, std::sin(a0), std::cos(a0)) * w->radius);
            const Vec3 p1 = p + q * (Vec3(0, std::sin(a1), std::cos(a1)) * w->radius);
            debugLines.push_back({p0, p1, c});
        }
    }
    // The sink lives on this stack frame, so the world must not keep its address.
    world->setDebugDrawer(nullptr);
}

}  // namespace engine
