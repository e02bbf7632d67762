/*
 * Checks that collision callbacks reach the right objects, even when a handler removes objects
 * while contacts are being reported. OnHit components write what they hear to a list owned by the
 * fixture, as listener name, a mark, and other name: "<" for a first contact and "~" for a
 * continuing one. A test can also give an OnHit an action that destroys, disables or spawns
 * something from inside the callback. After running the world, the tests search the list for lines
 * that must or must not be there.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/fixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Set for the lifetime of a ContactTest. The destructor clears it before the list and the base
// fixture go away, so a callback during their teardown finds null and not a dead list.
std::vector<std::string>* g_heard = nullptr;

// Runs an action on the first contact it hears, and notes every contact.
class OnHit : public Component, public ContactListener {
public:
    std::function<void(const Collision&)> action;
    void OnCollisionEnter(const Collision& c) override {
        if (g_heard) g_heard->push_back(gameObject()->name() + "<" + c.gameObject->name());
        if (action) {
            // The action may destroy this very component, so it is moved to a local first and no
            // member is touched after the call. Clearing the member also makes it run once; a
            // moved-from std::function is not guaranteed to be empty.
            auto a = std::move(action);
            action = nullptr;
            a(c);
        }
    }
    void OnCollisionStay(const Collision& c) override {
        if (g_heard) g_heard->push_back(gameObject()->name() + "~" + c.gameObject->name());
    }
};

struct ContactTest : PhysicsFixture {
    std::vector<std::string> heard;
    ContactTest() { g_heard = &heard; }
    ~ContactTest() override { g_heard = nullptr; }
    bool Heard(const std::string& s) const { return std::find(heard.begin(), heard.end(), s) != heard.end(); }
};

}  // namespace

// Two balls land in the same step; the first one's handler removes the other in each way a handler may.
TEST_F(ContactTest, HandlerRemovingABodyDuringDispatch) {
    struct Case {
        const char* name;
        std::function<void(GameObject* other)> remove;
    } cases[] = {
        {"destroy now", [](GameObject* o) { Runtime::Current().DestroyImmediate(o); }},
        {"deactivate", [](GameObject* o) { o->SetActive(false); }},
        {"disable collider", [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }},
        {"disable body", [](GameObject* o) { o->GetComponent<Rigidbody>()->SetEnabled(false); }},
        {"make kinematic", [](GameObject* o) { o->GetComponent<Rigidbody>()->SetKinematic(true); }},
        {"destroy at frame end", [](GameObject* o) { GameObject::Destroy(o); }},
    };
    float x = 0;
    for (const Case& c : cases) {
        heard.clear();
        auto* ground = StaticBox(std::string("Ground ") + c.name, Vec3(x, -0.5f, 0), Vec3(4, 1, 4));
        // Both balls start 0.1 m above the same ground, so they land together and both contacts
        // belong to one step. A is created first.
        Rigidbody* a = DynamicSphere("A", Vec3(x - 1, 0.6f, 0));
        Rigidbody* b = DynamicSphere("B", Vec3(x + 1, 0.6f, 0));
        a->gameObject()->SetName(std::string("A ") + c.name);
        b->gameObject()->SetName(std::string("B ") + c.name);
        auto* ha = a->gameObject()->AddComponent<OnHit>();
        b->gameObject()->AddComponent<OnHit>();
        ground->AddComponent<OnHit>();
        GameObject* other = b->gameObject();
        ha->action = [&c, other](const Collision&) { c.remove(other); };
        Run(0.5f);
        EXPECT_TRUE(Heard(std::string("A ") + c.name + "<" + ground->name())) << c.name;
        // Whatever was removed right away is not told about the contact it had in that step.
        if (std::string(c.name) != "destroy at frame end" && std::string(c.name) != "make kinematic") {
            // The contact has two listeners, B and the ground, and neither may be told of it.
            EXPECT_FALSE(Heard(std::string("B ") + c.name + "<" + ground->name())) << c.name;
            EXPECT_FALSE(Heard(ground->name() + "<B " + c.name)) << c.name;
        }
        // Each case gets its own ground 10 m further on; the grounds are 4 m wide, so what is left
        // of one case cannot touch the next.
        x += 10;
    }
    // The world keeps stepping and answering.
    Run(1.0f);
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
}

TEST_F(ContactTest, HandlerDestroyingItsOwnObjectAndSpawningAnother) {
    Ground();
    Rigidbody* a = DynamicSphere("Bomb", Vec3(0, 1, 0));
    auto* h = a->gameObject()->AddComponent<OnHit>();
    h->action = [this, a](const Collision&) {
        // This destroys the object whose callback is still running, together with the OnHit that
        // held this action. The sphere spawned next joins the world in the middle of reporting and
        // must still get its own contact when it lands.
        Runtime::Current().DestroyImmediate(a->gameObject());
        DynamicSphere("Spawned", Vec3(3, 1, 0))->gameObject()->AddComponent<OnHit>();
    };
    Run(1.5f);
    EXPECT_TRUE(Heard("Bomb<Ground"));
    EXPECT_TRUE(Heard("Spawned<Ground"));
    EXPECT_FALSE(Heard("Bomb~Ground"));
}

TEST_F(ContactTest, CollisionsGoToTheBodyObjectFromAChildCollider) {
    Ground();
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vec3(0, 2, 0));
    car->AddComponent<Rigidbody>()->SetMass(100);
    car->AddComponent<OnHit>();
    // The collider sits on the child, while the body and the listener are on the parent. The line
    // expected in the list therefore carries the name Car and not that of the child.
    auto* col = GameObject::Create("BodyCollider", car->transform());
    col->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 4));
    Run(1.0f);
    EXPECT_TRUE(Heard("Car<Ground"));
}
