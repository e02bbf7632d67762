/*
 * Checks when component hooks run, and how transforms keep their poses and versions. In the
 * lifecycle tests a probe component writes each hook call into a shared trace. A test changes
 * objects or steps the runtime, then takes the trace, which also empties it, and compares it with
 * the expected order. Activation hooks run inside the call that causes them, while Start, the
 * frame hooks and destruction wait for a step. The transform tests use an engine of their own and
 * leave the trace unset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"

using namespace engine;

namespace {

// Hooks have no way to reach the fixture, so they write through this pointer. While it is null,
// Trace drops the message.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Overrides the three frame hooks as well as the lifecycle ones, so a missing entry in the trace
// means a hook was not called.
class Probe : public Component {
public:
    std::string tagName;
    explicit Probe(std::string t = "P") : tagName(std::move(t)) {}
    void Awake() override { Trace(tagName + ".Awake"); }
    void OnEnable() override { Trace(tagName + ".OnEnable"); }
    void Start() override { Trace(tagName + ".Start"); }
    void FixedUpdate() override { Trace(tagName + ".Fixed"); }
    void Update() override { Trace(tagName + ".Update"); }
    void LateUpdate() override { Trace(tagName + ".Late"); }
    void OnDisable() override { Trace(tagName + ".OnDisable"); }
    void OnDestroy() override { Trace(tagName + ".OnDestroy"); }
};

// Overrides no hook at all, which the dispatch mask test at the end relies on.
class Silent : public Component {};

struct LifecycleTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    std::vector<std::string> trace;
    void SetUp() override { g_trace = &trace; }
    // Cleared before the members are destroyed. The trace is declared after the engine and so dies
    // first; hooks run by the engine's teardown would otherwise write into a dead vector.
    void TearDown() override { g_trace = nullptr; }
    // Emptying the trace makes each comparison cover only what happened since the previous call.
    std::vector<std::string> Take() {
        auto t = trace;
        trace.clear();
        return t;
    }
};

}  // namespace

TEST_F(LifecycleTest, FullOrderForAnActiveObject) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>("A");
    // Both hooks have run by the time AddComponent returns, with no step in between.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    rt.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.Fixed", "A.Update", "A.Late"}));
    GameObject::Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    // A step of no length still runs Update and LateUpdate but adds no time for a fixed step. The
    // doomed object takes part in that whole frame before it is disabled and destroyed.
    rt.Step(0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A.Late", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, CreationWaitsForFirstActivationAndStartRunsOnce) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>("A");
    // Even Awake is held back while the object is inactive.
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    // Pool-style: deactivate and reactivate before and after the first frame.
    go->SetActive(false);
    go->SetActive(true);
    // Awake does not repeat. Start is still owed, since no frame has run yet.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
    rt.Step(0.01f);
    // 0.01 s is half a fixed step, so Fixed is absent here. The second 0.01 s below completes 0.02
    // s and brings the one Fixed call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.Update", "A.Late"}));
    go->SetActive(false);
    go->SetActive(true);
    rt.Step(0.01f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnDisable", "A.OnEnable", "A.Fixed", "A.Update", "A.Late"}));
    EXPECT_TRUE(p->started());
}

TEST_F(LifecycleTest, StartComesAfterTheActivatingCallChain) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Probe>("A");
    go->SetActive(true);
    Trace("caller.after");  // e.g. a pool's spawn event raised after activation
    rt.Step(0.02f);
    auto t = Take();
    // Guards the indexing below. Entries 0 and 1 are Awake and OnEnable, from the activation
    // itself.
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[2], "caller.after");
    EXPECT_EQ(t[3], "A.Start");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoHooksAndStartWaits) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>("A");
    p->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable of the setup, so the next check sees only what the
    // frame did.
    Take();
    rt.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    rt.Step(0.02f);
    // Start comes late but still ahead of the first Fixed. The time that passed while disabled is
    // not made up: there is one Fixed, not two.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Fixed", "A.Update", "A.Late"}));
}

TEST_F(LifecycleTest, TemplateCreatesEverythingBeforeEnablingAndKeepsChildOrder) {
    Template t("Pair", [](GameObject* root) {
        root->AddComponent<Probe>("root");
        auto* child = GameObject::Create("child", root->transform());
        child->AddComponent<Probe>("child");
        Trace("built");
    });
    auto* parent = GameObject::Create("Parent");
    GameObject* copy = t.Instantiate(parent->transform());
    // The build function finishes before any hook runs, so a hook can count on the whole tree
    // being there. After that each object gets Awake and OnEnable together, parent before child.
    EXPECT_EQ(Take(), (std::vector<std::string>{"built", "root.Awake", "root.OnEnable", "child.Awake",
                                                "child.OnEnable"}));
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    // The copy carries the template's name, which is why the path from the parent starts with
    // Pair.
    EXPECT_EQ(parent->transform()->Find("Pair/child")->gameObject()->name(), "child");
    EXPECT_GT(t.id(), 0);
}

TEST_F(LifecycleTest, WeakReferencesReadNoneAfterDestruction) {
    auto* go = GameObject::Create("A");
    auto* s = go->AddComponent<Silent>();
    Ref<GameObject> rg(go);
    // The component is never destroyed directly. Its reference must empty because its object goes.
    Ref<Silent> rs(s);
    GameObject::Destroy(go);
    EXPECT_TRUE(rg) << "still alive until the end of the frame";
    rt.Step(0.01f);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rs);
    EXPECT_EQ(rs.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>("A");
    Ref<Probe> rp(p);
    rt.Step(0.02f);
    Take();
    GameObject::Destroy(p);
    // The component still receives this frame's hooks, as destruction of a component also waits
    // for the end of the frame.
    rt.Step(0.02f);
    EXPECT_FALSE(rp);
    // Calling into the object is itself part of the check: it must have outlived its component.
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Fixed", "A.Update", "A.Late", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndLookupsRespectInactive) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    b->AddComponent<Probe>("b");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), b->GetComponent<Probe>());
    // The search upwards starts at the object itself, so b finds its own transform and not its
    // parent's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    Take();
    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    // Switching off a parent leaves the child's own flag alone. That is how b comes back later
    // without being switched on itself.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable"}));
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    // Passing true makes the search include inactive objects.
    EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
    root->SetActive(false);
    // a is now on by its own flag, but b gets OnEnable only once the whole chain above it is
    // active.
    a->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "still inactive through the root";
    root->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnEnable"}));
}

namespace {
// Switches another tree on and moves a sibling away when it is enabled.
class SwitchOnOther : public Component {
public:
    // Either pointer may be null, and its action is then skipped.
    GameObject* other = nullptr;
    Transform* sibling = nullptr;
    void OnEnable() override {
        Trace("switch.OnEnable");
        // Starts a second activation walk inside the one that is calling this hook.
        if (other) other->SetActive(true);
        // Takes an entry out of the child list that the outer walk is going through.
        if (sibling) sibling->SetParent(nullptr);
    }
};
}  // namespace

// The children of a are s, t and b. When s removes t, b slides from index 2 to 1, so a walk
// trusting the old count of three would read past the end. The nested walk over o must not disturb
// what the outer one still has to visit, namely b and c.
TEST_F(LifecycleTest, EnablingATreeThatSwitchesOnAnotherTreeMidWalkReachesEveryObjectOnce) {
    // root/a/{s, b/c} where s, while enabled, switches on o/p/q and takes b's sibling t away.
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* sw = GameObject::Create("s", a->transform());
    auto* t = GameObject::Create("t", a->transform());
    auto* b = GameObject::Create("b", a->transform());
    auto* c = GameObject::Create("c", b->transform());
    auto* o = GameObject::Create("o");
    auto* p = GameObject::Create("p", o->transform());
    auto* q = GameObject::Create("q", p->transform());
    for (auto [go, name] : {std::pair{c, "c"}, {q, "q"}, {b, "b"}}) go->AddComponent<Probe>(name);
    // OnEnable runs right here with both pointers still null, so it only traces. The targets are
    // set afterwards to keep the switch for the first round.
    auto* s = sw->AddComponent<SwitchOnOther>();
    s->other = o;
    s->sibling = t->transform();
    o->SetActive(false);
    root->SetActive(false);
    Take();
    for (int round = 0; round < 2; ++round) {  // the second walk reuses the first one's buffers
        root->SetActive(true);
        std::vector<std::string> got = Take();
        // Sorted because the test fixes which objects are reached and how often, not their order.
        // A double visit would still show as a repeated entry.
        std::sort(got.begin(), got.end());
        // Only the first round finds o switched off. It stays on after that, so switching it on
        // again raises nothing for q.
        const std::vector<std::string> want = round == 0
            ? std::vector<std::string>{"b.OnEnable", "c.OnEnable", "q.OnEnable", "switch.OnEnable"}
            : std::vector<std::string>{"b.OnEnable", "c.OnEnable", "switch.OnEnable"};
        EXPECT_EQ(got, want) << round;
        EXPECT_TRUE(c->activeInHierarchy() && q->activeInHierarchy());
        EXPECT_TRUE(t->activeInHierarchy()) << "taken out of the tree, still on by itself";
        root->SetActive(false);
        EXPECT_FALSE(c->activeInHierarchy());
        EXPECT_TRUE(q->activeInHierarchy()) << "the other tree is not under root";
        Take();
    }
}

TEST(Transforms, ParentingWithAndWithoutKeepingWorldPose) {
    Engine eng = Engine::ForTest();
    auto* p = GameObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(math::Euler(0, 90, 0));
    auto* c = GameObject::Create("c");
    c->transform()->SetPosition({10, 0, 5});
    // True keeps the world pose and recomputes the local one; false, used for d below, keeps the
    // local pose and lets the world one change.
    c->transform()->SetParent(p->transform(), true);
    EXPECT_NEAR(c->transform()->position().z, 5.0f, 1e-4);
    EXPECT_NEAR(c->transform()->localPosition().x, -5.0f, 1e-4) << "+Z world is -X local under a 90 deg yaw";
    auto* d = GameObject::Create("d");
    d->transform()->SetLocalPosition({0, 0, 1});
    d->transform()->SetParent(p->transform(), false);
    EXPECT_NEAR(d->transform()->position().x, 11.0f, 1e-4) << "local +Z faces world +X";
    // c was attached first and holds index 0.
    EXPECT_EQ(d->transform()->GetSiblingIndex(), 1);
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
    EXPECT_EQ(p->transform()->Find("c"), c->transform());
    EXPECT_EQ(p->transform()->Find("nothing"), nullptr);
    // A cycle is refused.
    LogCapture log;
    // d is already a child of p. The refused call leaves p without a parent and logs exactly one
    // line.
    p->transform()->SetParent(d->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Readers that keep a version and look again later (the physics sync) must see every move of any
// parent, even moves made while the child was never read in between; and a chain posed root first,
// then each link, still gives each link its world pose.
TEST(Transforms, EveryMoveAboveChangesTheVersionAndPosingAChainKeepsEachWorldPose) {
    Engine eng = Engine::ForTest();
    auto* root = GameObject::Create("root");
    Transform* link = root->transform();
    std::vector<Transform*> chain{link};
    for (int i = 0; i < 4; ++i) {
        link = GameObject::Create("link", link)->transform();
        link->SetLocalPosition({0, 1, 0});
        chain.push_back(link);
    }
    Transform* tip = chain.back();
    // Four links, each 1 above its parent. Reading the pose here also brings the whole chain up to
    // date before the moves begin.
    EXPECT_NEAR(tip->position().y, 4.0f, 1e-5);

    uint64_t seen = tip->worldVersion();
    // Only the version is read after this move, not the position. If marking stopped at a child
    // already known to be stale, the move of the root below could go unnoticed.
    chain[1]->SetLocalPosition({1, 1, 0});  // tip left unread
    EXPECT_NE(tip->worldVersion(), seen);
    seen = tip->worldVersion();
    root->transform()->SetPosition({0, 10, 0});  // again, tip still unread
    EXPECT_NE(tip->worldVersion(), seen) << "a second move above a dirty child";
    seen = tip->worldVersion();
    EXPECT_EQ(tip->worldVersion(), seen) << "nothing moved";
    EXPECT_NEAR(tip->position().x, 1.0f, 1e-5);
    // The root's 10 plus four links of 1; the x of 1 comes from the moved first link.
    EXPECT_NEAR(tip->position().y, 14.0f, 1e-5);

    // Reparented under an object that moved long ago: still a new version.
    auto* other = GameObject::Create("other");
    // Moved before the reparenting, so the new version has to come from the change of parent and
    // not from a move.
    other->transform()->SetPosition({5, 0, 0});
    seen = tip->worldVersion();
    tip->SetParent(other->transform(), false);
    EXPECT_NE(tip->worldVersion(), seen);
    EXPECT_NEAR(tip->position().x, 5.0f, 1e-5);

    // Root first, then each link, reading only the last: every link has its pose.
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->SetLocalRotation(math::Euler(0, 0, 90.0f * (i > 0)));
    // Puts the first link back straight above the root, at (0, 11). Its quarter turn sends link 2
    // to (-1, 11), and the second quarter turn sends link 3 down to (-1, 10).
    chain[1]->SetLocalPosition({0, 1, 0});
    // The deeper link is read first, while those above it are still stale, so its pose has to be
    // worked out from the root down.
    EXPECT_NEAR(chain[3]->position().x, -1.0f, 1e-4);
    EXPECT_NEAR(chain[3]->position().y, 10.0f, 1e-4);
    EXPECT_NEAR(chain[2]->position().x, -1.0f, 1e-4);
    EXPECT_NEAR(chain[2]->position().y, 11.0f, 1e-4);
}

TEST(Transforms, EulerOrderAndRange) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 0, 0}, {0, 270, 15}, {45, 135, 300}};
    for (const Vec3& e : cases) {
        const Quat q = math::Euler(e);
        const Vec3 back = math::EulerAngles(q);
        // Compares the rotations rather than the angles, as different angle triples can describe
        // the same rotation.
        EXPECT_LT(math::Angle(q, math::Euler(back)), 0.01f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Z then X then Y: a roll then a pitch then a yaw.
    const Vec3 f = math::Euler(0, 90, 0) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5);
    // Halves go to the even neighbour: 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(math::RoundToInt(2.5f), 2);
    EXPECT_EQ(math::RoundToInt(3.5f), 4);
    EXPECT_EQ(math::RoundToInt(-2.5f), -2);
    const Quat look = math::LookRotation({1, 0, 0});
    EXPECT_NEAR((look * Vec3(0, 0, 1)).x, 1.0f, 1e-5);
    // A zero direction has no facing, so the result is the identity. The quaternion's constructor
    // takes w first.
    EXPECT_EQ(math::LookRotation({0, 0, 0}), Quat(1, 0, 0, 0));
}

TEST_F(LifecycleTest, OnlyComponentsWithAFrameHookAreDispatched) {
    EXPECT_EQ(HookMaskOf<Silent>(), 0);
    // Masked down to the three frame hooks, so any other bits in the mask do not affect the
    // comparison.
    EXPECT_EQ(HookMaskOf<Probe>() & (kHookUpdate | kHookFixedUpdate | kHookLateUpdate),
              kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
}
