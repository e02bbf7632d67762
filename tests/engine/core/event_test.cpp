// Events: the raise rules, and how long a handler lives (its subscription, its owner, the event,
// the engine's teardown). Handlers here write into the object they capture, so one that ran after
// its object died would be caught by the sanitizers as well as by the counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/event.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

class Listener : public Component {
public:
    int heard = 0;
};

// Raises its event as it is disabled, as an input component cancels a held action.
class Announcer : public Component {
public:
    Event<> onDisabled;
    void OnDisable() override { onDisabled.Invoke(); }
};

}  // namespace

TEST(Events, ChangesDuringARaiseTakeEffectNextRaise) {
    Event<int> ev;
    std::vector<std::string> log;
    Subscription second;
    std::vector<Subscription> late;
    Subscription first = ev.Add([&](int v) {
        log.push_back("a" + std::to_string(v));
        second.End();                                                                  // still runs this time
        late.push_back(ev.Add([&](int w) { log.push_back("late" + std::to_string(w)); }));  // not this time
    });
    second = ev.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
    log.clear();
    ev.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
}

TEST(Events, ASubscriptionEndsItsHandlerWhenItGoes) {
    Event<> ev;
    int n = 0;
    {
        Subscription s = ev.Add([&] { ++n; });
        ev.Invoke();
    }
    ev.Invoke();
    EXPECT_EQ(n, 1) << "out of scope, out of the event";
    EXPECT_FALSE(ev.HasListeners());

    Subscription a = ev.Add([&] { n += 10; });
    Subscription moved = std::move(a);
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(moved.active());
    ev.Invoke();
    EXPECT_EQ(n, 11) << "moving keeps the one handler";
    moved = ev.Add([&] { n += 100; });
    ev.Invoke();
    EXPECT_EQ(n, 111) << "assigning over a subscription ends the handler it held";
    moved.End();
    moved.End();
    EXPECT_EQ(ev.Count(), 0);

    ev.AddForever([&] { ++n; });
    ev.Invoke();
    EXPECT_EQ(n, 112);
}

TEST(Events, ASubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        auto ev = std::make_unique<Event<int>>();
        s = ev->Add([](int) {});
        EXPECT_TRUE(s.active());
    }
    EXPECT_FALSE(s.active());
    s.End();  // touches nothing of the gone event
}

TEST(Events, AHandlerCapturingADestroyedObjectNeverRuns) {
    Engine eng = Engine::ForTest();
    Event<> ev;
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    ev.AddFor(a, [a] { ++a->heard; });
    ev.AddFor(b, [b] { ++b->heard; });
    ev.Invoke();
    GameObject::Destroy(a->gameObject());
    ev.Invoke();
    EXPECT_EQ(a->heard, 2) << "destruction waits for the end of the frame";
    eng.Step(0.0f);
    EXPECT_EQ(ev.Count(), 1) << "the destroyed owner's handler no longer counts";
    ev.Invoke();  // a is freed: its handler must not run
    EXPECT_EQ(b->heard, 3);

    // A copy taken for a later raise keeps the owner tie.
    Event<> held = ev.Snapshot();
    GameObject::Destroy(b->gameObject());
    eng.Step(0.0f);
    held.Invoke();
    EXPECT_FALSE(held.HasListeners());
}

TEST(Events, RemovingAnOwnerEndsOnlyItsHandlers) {
    Engine eng = Engine::ForTest();
    Event<> ev;
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    ev.AddFor(a, [a] { ++a->heard; });
    ev.AddFor(a, [a] { ++a->heard; });
    ev.AddFor(b, [b] { ++b->heard; });
    ev.RemoveOwner(a);
    ev.Invoke();
    EXPECT_EQ(a->heard, 0);
    EXPECT_EQ(b->heard, 1);
    ev.AddFor(nullptr, [] { FAIL() << "a handler with no owner is not added"; });
    ev.Invoke();
    EXPECT_EQ(ev.Count(), 1);
}

TEST(Events, ASnapshotReachesTheHandlersStandingWhenItWasTaken) {
    Event<int> ev;
    std::vector<int> early, late;
    Subscription e = ev.Add([&](int v) { early.push_back(v); });
    Event<int> held = ev.Snapshot();
    e.End();
    Subscription l = ev.Add([&](int v) { late.push_back(v); });
    held.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(early, std::vector<int>{1});
    EXPECT_EQ(late, std::vector<int>{2});
}

TEST(Events, NoHandlerRunsDuringTeardown) {
    int raised = 0;
    {
        Engine eng = Engine::ForTest();
        auto* announcer = GameObject::Create("announcer")->AddComponent<Announcer>();
        announcer->onDisabled.AddForever([&raised] { ++raised; });
        announcer->SetEnabled(false);
        announcer->SetEnabled(true);
        EXPECT_EQ(raised, 1) << "disabling in play raises";
        {
            // Held by a scope that ends before the engine does: by teardown it is gone.
            auto gone = std::make_unique<int>(0);
            announcer->onDisabled.AddForever([p = gone.get()] { ++*p; });
        }
    }
    EXPECT_EQ(raised, 1) << "the teardown disables everything but raises nothing";
}
