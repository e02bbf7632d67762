#pragma once
// Bullet-side state shared by the physics sources; not part of the public surface.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

enum class ObjKind : uint8_t { StaticCollider, AttachedTrigger, Character, Body };

// What the filters and callbacks know about a Bullet collision object (its user pointer).
struct ObjRec {
    ObjKind kind = ObjKind::StaticCollider;
    Collider* collider = nullptr;  // the single collider of a standalone object
    Rigidbody* body = nullptr;     // the body it belongs to (compound or attached trigger)
    LayerMask layerBits = 0;       // layers of its colliders
    LayerMask matrixMask = 0;      // layers the matrix lets its layers touch
    LayerMask includeMask = 0;     // per-collider overrides
    LayerMask excludeMask = 0;
    bool trigger = false;
    bool solid = false;  // has at least one solid collider
    bool mobile() const { return kind != ObjKind::StaticCollider; }
    bool dynamic() const;
};

struct ColliderState {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // Standalone objects (static colliders, triggers, character capsules, meshes).
    std::unique_ptr<btCollisionObject> object;
    ObjRec rec;
    // Mesh storage the Bullet mesh shape points into.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVerts;
    std::vector<int> meshIndices;
    Rigidbody* body = nullptr;  // compound parent, when a child of a body
    int childIndex = -1;
    Vec3 builtScale{1};
    Vec3 localPos{0};  // pose relative to the body root (compound children)
    Quat localRot{1, 0, 0, 0};
    uint64_t syncedVersion = 0;
    int syncedLayer = -1;
    const Transform* syncedParent = nullptr;  // a new parent may mean a new body
    bool registered = false;
    bool inBtWorld = false;
    bool badPoseLogged = false;
    bool badShape = false;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps an empty compound valid
    std::unique_ptr<btRigidBody> body;
    ObjRec rec;
    std::vector<Collider*> children;
    std::vector<WheelCollider*> wheels;
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    bool continuous = false;
    float drag = 0.0f;
    btVector3 prevOrigin{0, 0, 0};  // for continuous collision
    float angularDrag = 0.05f;
    bool customCom = false;
    Vec3 com{0};  // local centre of mass
    uint64_t syncedVersion = 0;
    int depth = 0;
    bool registered = false;
    bool inBtWorld = false;
    bool badPoseLogged = false;
};

struct JointState {
    Joint* owner = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    bool registered = false;
};

struct PairRec {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    int contactCount = 0;
    std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // seen from a
    Vec3 impulseOnA{0};
    Vec3 relVelocity{0};  // b minus a
};

enum class EventKind : uint8_t { Enter, Stay, Exit };
struct PairEvent {
    EventKind kind;
    PairRec pair;
};

// Per-wheel state between the ray cast and the tyre solve of one step.
struct WheelSolve {
    bool active = false;
    bool locked = false;
    btRigidBody* body = nullptr;
    btRigidBody* ground = nullptr;
    btVector3 vGround{0, 0, 0};
    btVector3 applyAt{0, 0, 0};  // relative to the body's centre of mass
    btVector3 f{0, 0, 1}, side{1, 0, 0};
    float radius = 0.5f, inertia = 1.0f;
    float mLong = 0, mLat = 0, capLong = 0, capLat = 0, accLong = 0, accLat = 0;
};

struct WorldImpl {
    WorldImpl();
    ~WorldImpl();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<Collider*> colliders;  // registered standalone colliders
    std::vector<Rigidbody*> bodies;    // registered bodies, parents before children
    std::vector<WheelCollider*> wheels;
    std::vector<WheelSolve> wheelSolve;
    std::vector<Joint*> joints;
    bool bodiesUnsorted = false;
    // Scratch lists of a body joining or leaving (never both at once).
    std::vector<Collider*> scratchFound, scratchMove;
    std::vector<WheelCollider*> scratchWheels;
    bool jointsPending = false;
    // Bumped when a collider joins or leaves the Bullet world or a body's compound.
    uint64_t membershipStamp = 1;
    // Bumped by membership, filter and static pose changes: what a resting character stands on.
    uint64_t staticStamp = 1;
    // Colliders whose object carries a tag, rebuilt when membership or any tag changed.
    std::vector<Collider*> tagged;
    uint64_t taggedMembership = 0, taggedTags = ~uint64_t{0};
    const std::vector<Collider*>& TaggedColliders();

    std::vector<PairRec> prevPairs, curPairs;
    std::vector<PairEvent> events;
    bool dispatching = false;
    std::vector<DebugLine> debugLines;
    struct Listener {
        Component* owner;  // the component, which is the listener
        ContactListener* listener;
        int id;  // the component's
    };
    std::vector<Listener> live;  // scratch for dispatch
    std::vector<int> called;     // the listeners one side of a contact has called

    // Registration.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddWheel(WheelCollider* w);
    void RemoveWheel(WheelCollider* w);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void Clear();

    // Collider placement.
    void AttachToBody(Collider* c, Rigidbody* rb);
    void DetachFromBody(Collider* c);
    void MakeStandalone(Collider* c);
    void RemoveStandalone(Collider* c);
    bool BuildShape(Collider* c);
    void RebuildCollider(Collider* c);
    void RebuildCompound(Rigidbody* rb);
    void UpdateMassProps(Rigidbody* rb);
    void RefreshRec(ObjRec& rec, btCollisionObject* obj);
    void RefreshObject(btCollisionObject* obj);
    void RefreshAllFilters();
    void ApplyKinematic(Rigidbody* rb);
    void PurgePairs(Collider* c);
    void RemoveJointsOf(Rigidbody* rb);
    void TryBuildJoints();
    bool BuildJoint(Joint* j);
    void DestroyJoint(Joint* j);

    // Step pieces.
    void SyncFromTransforms();
    void SyncStandalone(Collider* c);
    void SyncBody(Rigidbody* rb);
    void StepWheels(float dt);
    void PrepareWheel(WheelCollider* w, float dt, WheelSolve& s);
    void SolveWheel(WheelCollider* w, WheelSolve& s);
    void WriteBack();
    void RememberFastBodies();
    void ClampFastBodies();
    void CollectPairs();
    void Dispatch();
    void BuildDebugLines();

    // Helpers.
    static Collider* ResolveCollider(const btCollisionObject* obj, int childIndex);
    static ObjRec* RecOf(const btCollisionObject* obj) { return static_cast<ObjRec*>(obj->getUserPointer()); }
    int objectCount() const;
};

WorldImpl* CurrentWorld();
void ApplyKinematicFlags(BodyState& bs);
void UpdateCcd(BodyState& bs);
LayerMask CollisionRow(int layer);
bool PairAllowed(const ObjRec& a, const ObjRec& b);
bool LayersAllowed(const ObjRec& a, const ObjRec& b);
float QueryDistance(float d);
bool UseTriggers(QueryTriggerInteraction q);
bool RecMatchesQuery(const ObjRec* rec, LayerMask mask, bool triggers);
bool ColliderMatchesQuery(const Collider* c, LayerMask mask, bool triggers);

}  // namespace engine::physics_detail
