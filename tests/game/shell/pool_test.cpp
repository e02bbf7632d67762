/*
 * Checks the object pool: registering a template, taking copies, giving them back and refusing bad
 * input. The fixture creates the pool manager and two templates, one whose copies carry the pool
 * marker and a probe, and one without either. The probe listens to the marker's events and writes
 * the copy's state at that moment into a trace shared through a global pointer. Tests then compare
 * the trace, the pool's counts and the log.
 */
#include <string>
#include <vector>

#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "game_fixture.h"

using engine::GameObject;
using engine::Template;
using engine::Vec3;

namespace {

// Templates build the probes without access to the fixture, so the trace reaches them through this
// pointer. Null means nothing is recorded.
std::vector<std::string>* g_trace = nullptr;

// Records what the copy looks like when the pool raises its events.
class SpawnProbe : public engine::Component {
public:
    void Awake() override {
        // The marker is looked up on the same object, which is why the template adds ObjectToPool
        // before the probe.
        auto* marker = GetComponent<ObjectToPool>();
        if (!marker) return;
        marker->onSpawn.AddFor(this, [this] { Note("spawn"); });
        marker->onDeSpawn.AddFor(this, [this] { Note("despawn"); });
    }
    void Note(const char* what) {
        if (!g_trace) return;
        // The position is in world space and cut to a whole number. The parent part appears only
        // when there is one, so a copy at the root yields "spawn active x=3".
        const Vec3 p = transform()->position();
        g_trace->push_back(
            std::string(what) + (gameObject()->activeSelf() ? " active" : " inactive") +
            " x=" + std::to_string(static_cast<int>(p.x)) +
            (transform()->parent() ? " parent=" + transform()->parent()->gameObject()->name() : ""));
    }
};

struct PoolTest : GameFixture {
    std::vector<std::string> trace;
    PoolSystemManager* pool = nullptr;
    Template marked{"Crate", [](GameObject* root) {
                        root->AddComponent<ObjectToPool>();
                        root->AddComponent<SpawnProbe>();
                    }};
    Template bare{"Bare", [](GameObject*) {}};
    PoolTest() {
        g_trace = &trace;
        pool = GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
    }
    // Cleared before the trace member is destroyed, so a probe that outlives it has nowhere to
    // write.
    ~PoolTest() override { g_trace = nullptr; }
    // Returns null when the pool hands out nothing, as for an unregistered template.
    ObjectToPool* Take(const Template& t, float x = 0) {
        GameObject* go = pool->GetPooledObject(&t, Vec3(x, 0, 0), engine::Quat(1, 0, 0, 0));
        return go ? go->GetComponent<ObjectToPool>() : nullptr;
    }
};

}  // namespace

TEST_F(PoolTest, RegisteringTwiceChangesNothing) {
    auto* parent = GameObject::Create("Parent");
    pool->RegisterObject(&marked, 2, nullptr);
    // The second call differs in both count and parent, so the checks below show that neither is
    // taken over.
    pool->RegisterObject(&marked, 5, parent->transform());
    const PooledObject* p = pool->FindPool(&marked);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TotalSpawned(), 2);
    EXPECT_EQ(p->InactiveCount(), 2);
    EXPECT_EQ(p->parent.get(), nullptr);
    EXPECT_EQ(p->prefabID, marked.id());
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_TRUE(trace.empty()) << "pre-created copies raise no onSpawn";
}

TEST_F(PoolTest, FirstInFirstOutAndGrowthOnDemand) {
    pool->RegisterObject(&marked, 1, nullptr);
    ObjectToPool* a = Take(marked);
    ObjectToPool* b = Take(marked);  // queue empty: created on demand
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(log.Contains("Getting Object Crate"));
    EXPECT_TRUE(log.Contains("_objectToPool = Crate"));
    EXPECT_EQ(b->objectID, marked.id());
    const PooledObject* p = pool->FindPool(&marked);
    EXPECT_EQ(p->TotalSpawned(), 2);
    EXPECT_EQ(p->ActiveCount(), 2);
    // Giving back a before b fixes the queue order. A last-in, first-out pool would hand out b
    // first.
    a->ReturnToPool();
    b->ReturnToPool();
    EXPECT_EQ(Take(marked), a) << "the one given back longest ago comes out first";
    EXPECT_EQ(Take(marked), b);
    // Both copies are out again, so this third request has to create one and the total goes from 2
    // to 3.
    Take(marked);
    EXPECT_EQ(p->TotalSpawned(), 3) << "spawnedCount only grows";
}

TEST_F(PoolTest, EventsSeeTheCopyAtTheRightMoment) {
    auto* parent = GameObject::Create("PoolParent");
    parent->transform()->SetPosition(Vec3(100, 0, 0));
    pool->RegisterObject(&marked, 1, parent->transform());
    ObjectToPool* c = Take(marked, 7);
    ASSERT_TRUE(c);
    // Moved under someone's hand, then given back: it returns under the pool's parent, world pose kept.
    auto* hand = GameObject::Create("Hand");
    // Moves the copy away from the pool's parent, so the trace can show which parent it has when
    // the despawn event fires.
    c->transform()->SetParent(hand->transform(), true);
    c->transform()->SetPosition(Vec3(42, 0, 0));
    c->ReturnToPool();
    // Spawn is raised after the copy has been placed and activated; despawn is raised before it is
    // switched off and moved back, so listeners still see where it was in use.
    EXPECT_EQ(trace, (std::vector<std::string>{"spawn active x=7 parent=PoolParent",
                                               "despawn active x=42 parent=Hand"}));
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->transform()->parent(), parent->transform());
    // The pool's parent stands at x = 100, so keeping the world position means a local x of -58.
    EXPECT_NEAR(c->transform()->position().x, 42.0f, 1e-4f);
}

TEST_F(PoolTest, OnDemandCopyRaisesSpawnAtOnce) {
    // Registering with a count of zero leaves the queue empty, so the very first request has to
    // create its copy. Its listeners must be connected by the time the event is raised.
    pool->RegisterObject(&marked, 0, nullptr);
    ObjectToPool* c = Take(marked, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(trace, (std::vector<std::string>{"spawn active x=3"}));
}

TEST_F(PoolTest, BadInputIsLoggedAndHarmless) {
    pool->RegisterObject(nullptr, 1, nullptr);
    EXPECT_TRUE(log.Contains("Cannot register a null prefab."));

    EXPECT_EQ(Take(marked), nullptr);
    EXPECT_TRUE(
        log.Contains("Object with ID " + std::to_string(marked.id()) + " is not registered in the pool."));

    const size_t before = log.lines().size();
    pool->ReturnPooledObject(nullptr);
    EXPECT_EQ(log.lines().size(), before) << "giving back none logs nothing";

    // A template without the pool marker: the pre-created copy stays outside, an on-demand one is refused.
    pool->RegisterObject(&bare, 1, nullptr);
    EXPECT_TRUE(log.Contains("BareDoes not Contains ObjectToPool Component"));
    // A copy without the marker is not counted, so the pool is registered but stays empty and the
    // next request must try to create one.
    EXPECT_EQ(pool->FindPool(&bare)->TotalSpawned(), 0);
    EXPECT_NE(GameObject::Find("Bare"), nullptr) << "the pre-created copy stays in the scene as created";
    EXPECT_EQ(pool->GetPooledObject(&bare, Vec3(0), engine::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count("BareDoes not Contains ObjectToPool Component"), 2);
    Frames(1);
}

TEST_F(PoolTest, CopyGivenBackTwiceIsQueuedOnce) {
    pool->RegisterObject(&marked, 1, nullptr);
    ObjectToPool* a = Take(marked);
    a->ReturnToPool();
    a->ReturnToPool();
    EXPECT_TRUE(log.Contains("is already in the pool"));
    EXPECT_EQ(pool->FindPool(&marked)->InactiveCount(), 1);
    // The second return is rejected before the event is raised, so listeners do not clean up
    // twice.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "despawn active x=0"), 1);
    ObjectToPool* first = Take(marked);
    // Only one copy was queued, so this one is newly created. A double entry would have returned
    // the same copy again.
    ObjectToPool* second = Take(marked);
    EXPECT_NE(first, second) << "one copy never goes to two callers";
}

TEST_F(PoolTest, CopyOfNoPoolLosesItsMarkerOnly) {
    auto* stray = GameObject::Create("Stray");
    auto* marker = stray->AddComponent<ObjectToPool>();
    // No pool was registered for this marker, so only the component is removed and the object
    // stays active. The removal shows after the next frame.
    pool->ReturnPooledObject(marker);
    EXPECT_TRUE(log.Contains("DoesNot Contains Stray"));
    Frames(1);
    EXPECT_EQ(stray->GetComponent<ObjectToPool>(), nullptr);
    EXPECT_TRUE(stray->activeSelf());
}

TEST_F(PoolTest, ReturnWithoutAPoolManagerDoesNothing) {
    pool->RegisterObject(&marked, 1, nullptr);
    ObjectToPool* a = Take(marked);
    // The copy was registered without a parent, so it outlives the manager and can still be given
    // back.
    GameObject::Destroy(pool->gameObject());
    Frames(1);
    EXPECT_EQ(PoolSystemManager::Instance(), nullptr);
    a->ReturnToPool();
    // With no manager to take it, the copy is left as it was and not switched off.
    EXPECT_TRUE(a->gameObject()->activeSelf());
}
