/*
 * Builds a jointed figure from boxes, spheres and capsules and checks it in its two modes. While
 * its bodies are kinematic they hold their pose and follow the root; once switched to dynamic they
 * fall, held together by the joints alone. Build creates the limbs from the hips outwards, as a
 * limb needs its parent's transform and body, and stores them in parts, where the tests find the
 * hips at index 0 and the chest at 1.
 */
#include <vector>

#include "tests/engine/physics/fixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

enum class Kind { Box, Sphere, Capsule };

// joint stays null for a limb with nothing to connect to, which here is the hips; loops over
// joints have to test for it.
struct Part {
    Rigidbody* rb = nullptr;
    Joint* joint = nullptr;
};

// A pedestrian ragdoll: limbs as children of each other, each with a body and a joint to its parent.
struct RagdollTest : PhysicsFixture {
    std::vector<Part> parts;
    GameObject* root = nullptr;

    // The reference returned points into parts and dies if the vector grows beyond its capacity.
    // Build therefore reserves room first and copies the rb pointer out at once.
    Part& Limb(const char* name, Transform* parent, Vec3 world, Kind kind, Vec3 size, int dir, float mass,
               Rigidbody* connected, bool hinge, Vec3 anchor, Vec3 axis) {
        auto* go = GameObject::Create(name, parent);
        // A world position, although the limb has a parent, so Build can give all limbs in the
        // figure's own frame.
        go->transform()->SetPosition(world);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetKinematic(true);  // animated until the ragdoll switches on
        // size means something different for each kind: full edge lengths for a box, the radius in
        // x for a sphere, radius in x and height in y for a capsule. Only the capsule uses dir.
        switch (kind) {
            case Kind::Box: go->AddComponent<BoxCollider>()->SetSize(size); break;
            case Kind::Sphere: go->AddComponent<SphereCollider>()->SetRadius(size.x); break;
            case Kind::Capsule: {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->SetRadius(size.x);
                c->SetHeight(size.y);
                c->SetDirection(dir);
                break;
            }
        }
        Joint* j = nullptr;
        if (connected) {
            if (hinge) {
                auto* h = go->AddComponent<HingeJoint>();
                h->useLimits = true;
                h->minAngle = -90;
                h->maxAngle = 0;
                j = h;
            } else {
                j = go->AddComponent<ConeTwistJoint>();
            }
            j->connectedBody = connected;
            j->anchor = anchor;
            j->axis = axis;
            // The component was added before its body, anchor and axis were known, so the joint is
            // built again once they are set.
            j->Rebuild();
        }
        parts.push_back({rb, j});
        return parts.back();
    }

    void Build(Vec3 at) {
        root = GameObject::Create("Pedestrian");
        root->transform()->SetPosition(at);
        auto p = [&](float x, float y, float z) { return at + Vec3(x, y, z); };
        // Room for more than the 11 limbs made below, so that growth does not move them.
        parts.reserve(16);
        Rigidbody* hips = Limb("Hips", root->transform(), p(0, 1, 0), Kind::Box, Vec3(0.3f, 0.2f, 0.2f), 1, 10,
                               nullptr, false, Vec3(0), Vec3(0))
                              .rb;
        Rigidbody* chest = Limb("Chest", hips->transform(), p(0, 1.38f, 0), Kind::Capsule, Vec3(0.15f, 0.5f, 0), 1,
                                10, hips, false, Vec3(0, -0.25f, 0), Vec3(0, 1, 0))
                               .rb;
        Limb("Head", chest->transform(), p(0, 1.78f, 0), Kind::Sphere, Vec3(0.12f), 1, 4, chest, false,
             Vec3(0, -0.15f, 0), Vec3(0, 1, 0));
        // s mirrors the limbs to either side; it flips x positions, the arms' anchors and the
        // upper arms' axis.
        for (float s : {-1.0f, 1.0f}) {
            Rigidbody* upperLeg = Limb("UpperLeg", hips->transform(), p(0.1f * s, 0.67f, 0), Kind::Capsule,
                                       Vec3(0.08f, 0.45f, 0), 1, 5, hips, false, Vec3(0, 0.23f, 0), Vec3(0, -1, 0))
                                      .rb;
            Limb("LowerLeg", upperLeg->transform(), p(0.1f * s, 0.22f, 0), Kind::Capsule, Vec3(0.07f, 0.44f, 0), 1,
                 4, upperLeg, true, Vec3(0, 0.22f, 0), Vec3(1, 0, 0));
            Rigidbody* upperArm = Limb("UpperArm", chest->transform(), p(0.36f * s, 1.5f, 0), Kind::Capsule,
                                       Vec3(0.06f, 0.34f, 0), 0, 2, chest, false, Vec3(-0.17f * s, 0, 0),
                                       Vec3(s, 0, 0))
                                      .rb;
            // The anchor is local to the limb and marks the elbow: for s = 1 it is at 0.68 - 0.15
            // = 0.53, the same point as the upper arm's outer end at 0.36 + 0.17.
            Limb("LowerArm", upperArm->transform(), p(0.68f * s, 1.5f, 0), Kind::Capsule, Vec3(0.05f, 0.3f, 0), 0,
                 1.5f, upperArm, true, Vec3(-0.15f * s, 0, 0), Vec3(0, 1, 0));
        }
    }
    void SetRagdoll(bool on) {
        for (Part& part : parts) part.rb->SetKinematic(!on);
    }
};

}  // namespace

TEST_F(RagdollTest, FallsAndComesToRestInOnePiece) {
    Ground();
    // The lower legs end at height 0 in the figure's frame, so this lifts the feet 2 cm clear of
    // the ground.
    Build(Vec3(0, 0.02f, 0));
    Steps(5);
    for (const Part& part : parts)
        if (part.joint) {
            EXPECT_TRUE(part.joint->built()) << part.rb->gameObject()->name();
        }
    // Record each joint's anchor seen from the connected body, to check the joints hold.
    struct Link {
        // Points into parts, which is valid because no limb is added after Build.
        const Part* part;
        Vec3 inConnected;
    };
    std::vector<Link> links;
    for (const Part& part : parts)
        if (part.joint) {
            const Vec3 a = part.joint->transform()->TransformPoint(part.joint->anchor);
            links.push_back({&part, part.joint->connectedBody->transform()->InverseTransformPoint(a)});
        }
    const Vec3 hipsBefore = parts[0].rb->transform()->position();
    Run(1.0f);
    EXPECT_LT(glm::length(parts[0].rb->transform()->position() - hipsBefore), 1e-4f) << "kinematic: it stands";

    SetRagdoll(true);
    // 40 N s on the 10 kg chest would be 4 m/s if it were free; the other limbs are moved only
    // through the joints.
    parts[1].rb->AddForce(Vec3(0, 0, 40), ForceMode::Impulse);
    Run(6.0f);
    for (const Part& part : parts) {
        const Vec3 p = part.rb->transform()->position();
        EXPECT_GT(p.y, 0.0f) << part.rb->gameObject()->name() << " is above the ground";
        // The hips stood at about 1 m and the head at 1.8 m, so below 0.5 the figure is lying
        // down.
        EXPECT_LT(p.y, 0.5f) << part.rb->gameObject()->name() << " has fallen";
        EXPECT_TRUE(part.rb->IsSleeping() || glm::length(part.rb->velocity()) < 0.05f)
            << part.rb->gameObject()->name() << " is at rest";
    }
    for (const Link& l : links) {
        const Joint* j = l.part->joint;
        const Vec3 a = j->transform()->TransformPoint(j->anchor);
        // Where the connected body now carries the point recorded at the start. If the joint
        // holds, it still meets the limb's own anchor.
        const Vec3 b = j->connectedBody->transform()->TransformPoint(l.inConnected);
        EXPECT_LT(glm::length(a - b), 0.05f) << j->gameObject()->name() << " stays attached";
    }
}

TEST_F(RagdollTest, SwitchingBackToKinematicKeepsThePoseAndFollowsTheRoot) {
    Ground();
    Build(Vec3(0, 0.02f, 0));
    Steps(2);
    SetRagdoll(true);
    Run(1.0f);
    std::vector<Vec3> pose;
    // Taken before the switch, so the comparison below shows that neither the switch nor the time
    // after it moves a limb.
    for (const Part& part : parts) pose.push_back(part.rb->transform()->position());
    SetRagdoll(false);
    Run(0.5f);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_LT(glm::length(parts[i].rb->transform()->position() - pose[i]), 1e-3f) << i;
    // Animated again: moving the pedestrian carries every kinematic limb.
    root->transform()->SetPosition(root->transform()->position() + Vec3(5, 0, 0));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(parts[0].rb->transform()->position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    // Any limb may lie uppermost under the ray, so the test compares the root above the body that
    // was hit. A hit at the new place shows that the colliders moved along with the transforms.
    EXPECT_EQ(hit.rigidbody()->transform()->root()->gameObject(), root);
    EXPECT_NEAR(parts[0].rb->transform()->position().x, pose[0].x + 5, 1e-3f);
}
