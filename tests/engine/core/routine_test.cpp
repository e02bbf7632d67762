/*
 * Drives the engine one frame at a time and checks on which frame waiting work goes on: routines,
 * tasks, calls delayed by name and tweens, with a last test for the block pool behind routine
 * frames. A test builds an engine with Engine::ForTest, then creates objects and starts work
 * through calls that take no engine argument, so the engine has to exist first. Step runs one
 * frame of a given length and Advance covers a span in frames of a given length; nothing moves
 * between those calls. Results are gathered in local variables reached by pointer or reference,
 * which must outlive the work that writes to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

// Adds nothing to Component; it gives the tests a concrete type to attach and to start routines
// and delayed calls from.
class Host : public Component {};

// Records the time of the frame that resumed it, not the moment the wait ran out, so a stamp can
// be up to a frame late. The next wait starts from that frame, and lateness can add up over
// several rounds.
Routine Ticker(std::vector<double>* stamps, float seconds, int count) {
    for (int i = 0; i < count; ++i) {
        co_await WaitForSeconds(seconds);
        stamps->push_back(Time::time());
    }
}

// Waits and stamps on the unscaled clock, so a time scale of zero does not hold it back.
Routine RealTicker(std::vector<double>* stamps, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    stamps->push_back(Time::unscaledTime());
}

// Members are initialised in declaration order, and the order matters: the engine must stand
// before the object and component are made. The test framework builds a new fixture for each test,
// so routine counts start from nothing.
struct RoutineTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* go = GameObject::Create("host");
    Host* host = go->AddComponent<Host>();
};

}  // namespace

TEST_F(RoutineTest, StartRunsToFirstWaitSynchronously) {
    int stage = 0;
    // State comes in as a pointer parameter because parameters are copied into the coroutine
    // frame, while lambda captures stay in the closure object and would dangle once that is gone.
    auto body = [](int* s) -> Routine {
        *s = 1;
        co_await NextFrame();
        *s = 2;
    };
    host->StartCoroutine(body(&stage));
    // No frame has run yet: StartCoroutine itself carried the body up to its first co_await.
    EXPECT_EQ(stage, 1);
    rt.Step(0.01f);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, TimedWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        double realSecondsFor1s;
    };
    // At scale 0.5 a 0.01 s step adds 0.005 s of game time, so one game second takes 200 steps, or
    // 2 real seconds.
    for (const Case c : {Case{1.0f, 1.0}, Case{0.5f, 2.0}}) {
        // A new engine for each case starts the clock afresh; it is made before the object and the
        // time scale are set up, so both apply to it.
        Engine localEngine = Engine::ForTest();
        Runtime& local = localEngine.runtime();
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        Time::SetTimeScale(c.scale);
        std::vector<double> stamps;
        h->StartCoroutine(Ticker(&stamps, 1.0f, 1));
        int frames = 0;
        // The cap of 1000 frames turns a wait that never ends into a failed check instead of a
        // hang.
        while (stamps.empty() && frames < 1000) {
            local.Step(0.01f);
            ++frames;
        }
        // The tolerance is one 0.01 s frame plus a little for rounding in the summed steps.
        EXPECT_NEAR(frames * 0.01, c.realSecondsFor1s, 0.011) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, ZeroTimeScaleHoldsGameWaitsButNotRealOnes) {
    std::vector<double> game, real;
    host->StartCoroutine(Ticker(&game, 0.5f, 1));
    host->StartCoroutine(RealTicker(&real, 0.5f));
    Time::SetTimeScale(0.0f);
    // One real second passes, twice what the real-time wait needs, while game time stands still.
    for (int i = 0; i < 100; ++i) rt.Step(0.01f);
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(real.size(), 1u);
    Time::SetTimeScale(1.0f);
    // 0.6 s of game time covers the whole 0.5 s wait, since none of it ran down while the scale
    // was zero.
    for (int i = 0; i < 60; ++i) rt.Step(0.01f);
    EXPECT_EQ(game.size(), 1u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    std::vector<double> stamps;
    host->StartCoroutine(Ticker(&stamps, 0.1f, 100));
    host->SetEnabled(false);
    // 0.35 s leaves room for rounding: even if each wait ends a frame late, the stamps fall at
    // 0.11, 0.22 and 0.33, and a fourth cannot fit.
    rt.Advance(0.35f, 0.01f);
    EXPECT_EQ(stamps.size(), 3u) << "a disabled component's routines keep running";
    // No frame runs between these two calls, so the stop has to come from the deactivation itself;
    // looking at the active state on the next frame would miss it.
    go->SetActive(false);
    go->SetActive(true);
    rt.Advance(0.5f, 0.01f);
    EXPECT_EQ(stamps.size(), 3u) << "deactivation stopped it for good";
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    go->SetActive(false);
    // Capturing begins after the deactivation, so the one line counted below comes from the
    // refused start.
    LogCapture log;
    std::vector<double> stamps;
    auto h = host->StartCoroutine(Ticker(&stamps, 0.1f, 1));
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    std::vector<double> stamps;
    host->StartCoroutine(Ticker(&stamps, 0.1f, 100));
    rt.Advance(0.15f, 0.01f);
    GameObject::Destroy(go);
    rt.Advance(1.0f, 0.01f);
    EXPECT_EQ(stamps.size(), 1u);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenItEnds) {
    std::vector<int> order;
    auto child = [](std::vector<int>* o) -> Routine {
        o->push_back(1);
        co_await WaitForSeconds(0.1f);
        o->push_back(2);
    };
    // This lambda does capture, so the closure must live until the routine has ended; as a local
    // of the test it does. Each co_await runs a fresh child to its end before the parent's next
    // push.
    auto parent = [child](std::vector<int>* o) -> Routine {
        co_await child(o);
        o->push_back(3);
        co_await child(o);
        o->push_back(4);
    };
    host->StartCoroutine(parent(&order));
    rt.Advance(0.5f, 0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 4}));
}

TEST_F(RoutineTest, StopByHandleFromInsideAnotherRoutineAndWaitUntil) {
    std::vector<double> stamps;
    RoutineHandle victim = host->StartCoroutine(Ticker(&stamps, 0.1f, 100));
    bool flag = false;
    auto killer = [](bool* f, Host* h, RoutineHandle* v) -> Routine {
        // The predicate reads the flag through the pointer each time it is evaluated, so a change
        // made between frames is seen on a later one.
        co_await WaitUntil([f] { return *f; });
        h->StopCoroutine(*v);
    };
    host->StartCoroutine(killer(&flag, host, &victim));
    // The victim stamps near 0.1 and 0.2 s. The flag is set at 0.25 s, so the killer acts before
    // the third stamp near 0.3 s.
    rt.Advance(0.25f, 0.01f);
    flag = true;
    rt.Advance(0.5f, 0.01f);
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_TRUE(victim.done());
}

TEST_F(RoutineTest, PhysicsStepWaitResumesInsideTheFixedStep) {
    bool inFixed = false;
    auto body = [](bool* r) -> Routine {
        co_await WaitForFixedUpdate();
        *r = Time::inFixedStep();
    };
    host->StartCoroutine(body(&inFixed));
    rt.Step(0.02f);
    EXPECT_TRUE(inFixed);
}

TEST_F(RoutineTest, TasksRunOnTheMainLoopAwaitEachOtherAndCancel) {
    std::vector<int> order;
    auto inner = [](std::vector<int>* o) -> Task {
        // Delay counts in milliseconds, unlike WaitForSeconds: 100 here is 0.1 s, well inside the
        // 0.2 s advanced below.
        co_await Delay(100);
        o->push_back(1);
    };
    auto outer = [inner](std::vector<int>* o) -> Task {
        co_await inner(o);
        o->push_back(2);
        co_await NextFrame();
        o->push_back(3);
    };
    RunTask(outer(&order));
    rt.Advance(0.2f, 0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    std::vector<int> never;
    RoutineHandle t = RunTask(inner(&never));
    Cancel(t);
    rt.Advance(0.3f, 0.01f);
    EXPECT_TRUE(never.empty());
    // Tasks are not tied to objects.
    std::vector<int> survives;
    RunTask(inner(&survives));
    GameObject::Destroy(go);
    rt.Advance(0.3f, 0.01f);
    EXPECT_EQ(survives.size(), 1u);
}

TEST_F(RoutineTest, DelayedCallsByNameAreCancelledWithTheirComponent) {
    int calls = 0;
    host->Invoke("Ping", 0.1f, [&] { ++calls; });
    EXPECT_TRUE(host->IsInvoking("Ping"));
    rt.Advance(0.2f, 0.01f);
    EXPECT_EQ(calls, 1);
    // From here each call is dropped in a different way: Ping by its name, Other by destroying the
    // component while its object stays. The count must therefore remain at 1.
    host->Invoke("Ping", 0.1f, [&] { ++calls; });
    host->CancelInvoke("Ping");
    host->Invoke("Other", 0.1f, [&] { ++calls; });
    GameObject::Destroy(host);
    rt.Advance(0.3f, 0.01f);
    EXPECT_EQ(calls, 1);
}

TEST(Tweens, KillsZeroLengthAndDeadTargets) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    auto* go = GameObject::Create("t");
    float v = 0;
    int completes = 0;
    Tweens::Float(go, 0, 10, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    rt.Advance(0.5f, 0.05f);
    EXPECT_NEAR(v, 5.0f, 0.01f);
    // Kill returns how many tweens it stopped; with false the value stays where it was, halfway
    // from 0 to 10.
    EXPECT_EQ(Tweens::Kill(go, false), 1);
    rt.Advance(1.0f, 0.05f);
    EXPECT_NEAR(v, 5.0f, 0.01f);
    EXPECT_EQ(completes, 0) << "a kill without completing never completes";

    // Zero length: completes at the next tween update, never synchronously.
    bool done = false;
    Tweens::Rotate(go->transform(), math::Euler(0, 90, 0), 0.0f).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    // A frame of no length still runs the tween update, which is enough to finish a tween of no
    // length.
    rt.Step(0.0f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90.0f, 0.01f);

    // Killing all from inside a completion, and adding from inside one, is safe.
    int later = 0;
    // Both delays fall due in the same frame. The first completion kills the second before its
    // turn, so the 100 is never added, and the delay it adds then fires alone, giving 1.
    Tweens::Delay(go, 0.1f).OnComplete([&] {
        Tweens::KillAll(false);
        Tweens::Delay(go, 0.1f).OnComplete([&] { ++later; });
    });
    Tweens::Delay(go, 0.1f).OnComplete([&] { later += 100; });
    rt.Advance(0.5f, 0.05f);
    EXPECT_EQ(later, 1);

    // A tween whose target is destroyed dies quietly.
    auto* other = GameObject::Create("gone");
    int touched = 0;
    Tweens::Float(other, 0, 1, 1.0f, [&](float) { ++touched; });
    LogCapture log;
    GameObject::Destroy(other);
    rt.Step(0.05f);  // destruction lands at the end of this frame
    // Taken after the frame in which the object goes, because the tween may still write its value
    // during that frame.
    const int before = touched;
    rt.Advance(0.5f, 0.05f);
    EXPECT_EQ(touched, before);
    EXPECT_EQ(log.Count("tween(s) stopped: their target 'gone' was destroyed"), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Frames where no timer is due skip the routines; starting, stopping and nested ends in between
// must still be seen on the frame they matter.
TEST_F(RoutineTest, SleepersWakeOnTheirFrameWhateverStartsOrStopsBetween) {
    std::vector<double> slow, fast, late, stopped;
    host->StartCoroutine(Ticker(&slow, 1.0f, 2));
    rt.Step(0.1f);
    rt.Step(0.1f);
    // Started from outside any routine, between frames, while the first sleeps.
    host->StartCoroutine(Ticker(&fast, 0.3f, 2));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    RoutineHandle h = other->StartCoroutine(Ticker(&stopped, 0.5f, 1));
    // Time goes from 0.2 to 0.5 s: the fast ticker's first wait ends on the last of these frames,
    // while the one to be stopped is not due until 0.7 s.
    for (int i = 0; i < 3; ++i) rt.Step(0.1f);
    other->StopCoroutine(h);
    // A routine waiting on another that ends while everything else sleeps.
    int after = 0;
    auto parent = [](std::vector<double>* s, int* a) -> Routine {
        co_await Ticker(s, 0.25f, 1);
        *a = Time::frameCount() > 0 ? 1 : 0;
    };
    host->StartCoroutine(parent(&late, &after));
    for (int i = 0; i < 30; ++i) rt.Step(0.1f);
    ASSERT_EQ(slow.size(), 2u);
    // 0.051 is about half a frame, so each check accepts one frame only; its neighbours are 0.1 s
    // away.
    EXPECT_NEAR(slow[0], 1.0, 0.051);
    EXPECT_NEAR(slow[1], 2.0, 0.051);
    ASSERT_EQ(fast.size(), 2u);
    EXPECT_NEAR(fast[0], 0.5, 0.051);
    EXPECT_NEAR(fast[1], 0.8, 0.051);
    EXPECT_TRUE(stopped.empty()) << "stopped before it was due";
    ASSERT_EQ(late.size(), 1u);
    EXPECT_NEAR(late[0], 0.8, 0.051) << "the first frame at or past 0.75 s";
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt.routineCount(), 0u);
}

// Whatever each waits on, the routines that can go on in a frame go on in the order they started.
TEST_F(RoutineTest, RoutinesDueInOneFrameGoOnInTheOrderTheyStarted) {
    std::vector<char> order;
    auto timed = [](std::vector<char>* o, char name) -> Routine {
        co_await WaitForSeconds(0.05f);
        o->push_back(name);
    };
    auto eachFrame = [](std::vector<char>* o, char name) -> Routine {
        for (;;) {
            co_await NextFrame();
            // Five float steps of 0.01 can sum to slightly less than 0.05, so the small slack
            // keeps this routine from slipping to a sixth frame.
            if (Time::time() >= 0.05 - 1e-6) {
                o->push_back(name);
                co_return;
            }
        }
    };
    auto untilDue = [](std::vector<char>* o, char name) -> Routine {
        co_await WaitUntil([] { return Time::time() >= 0.05 - 1e-6; });
        o->push_back(name);
    };
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    // Kinds of wait and owners are interleaved on purpose: handling timers, predicates or
    // components as groups would give another string than abcde.
    host->StartCoroutine(untilDue(&order, 'a'));
    host->StartCoroutine(timed(&order, 'b'));
    other->StartCoroutine(eachFrame(&order, 'c'));
    // The closure dies with this statement, but it captures nothing and the pointer is copied into
    // the task's frame.
    RunTask([](std::vector<char>* o) -> Task {
        co_await Delay(50);
        o->push_back('d');
    }(&order));
    host->StartCoroutine(timed(&order, 'e'));
    // The fifth frame is the first on which any of them is due and also the last one run, so a
    // latecomer would be absent from the string.
    for (int i = 0; i < 5; ++i) rt.Step(0.01f);
    EXPECT_EQ(std::string(order.begin(), order.end()), "abcde");
}

TEST_F(RoutineTest, LongWaitsBigJumpsAndTimesThatNeverComeAreKept) {
    std::vector<double> minute, hour, never, infinite;
    host->StartCoroutine(Ticker(&minute, 60.0f, 2));
    host->StartCoroutine(Ticker(&hour, 3600.0f, 1));
    // NaN compares false with every time and infinity lies beyond any finite one. Both must stay
    // waiting without upsetting the order of the timers beside them.
    host->StartCoroutine(Ticker(&never, std::nanf(""), 1));
    host->StartCoroutine(Ticker(&infinite, std::numeric_limits<float>::infinity(), 1));
    rt.Advance(59.9f, 0.1f);
    EXPECT_TRUE(minute.empty());
    rt.Advance(0.2f, 0.1f);
    ASSERT_EQ(minute.size(), 1u);
    EXPECT_NEAR(minute[0], 60.0, 0.11);
    // One frame of a whole hour: every wait it passes is due at once.
    rt.Step(3600.0f);
    // The jump starts near 60.1 s and ends near 3660 s, passing the minute ticker's second wait at
    // about 120 s and the hour at 3600 s.
    EXPECT_EQ(minute.size(), 2u);
    EXPECT_EQ(hour.size(), 1u);
    rt.Advance(10.0f, 0.5f);
    EXPECT_TRUE(never.empty());
    EXPECT_TRUE(infinite.empty());
    EXPECT_EQ(rt.routineCount(), 2u) << "the two that wait for ever";
    GameObject::Destroy(go);
    rt.Step(0.01f);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsKeepTheirOrderAndMayCancelOrAddFromInsideACall) {
    std::vector<std::string> calls;
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    host->Invoke("first", 0.05f, [&] { calls.push_back("first"); });
    other->Invoke("second", 0.05f, [&] {
        calls.push_back("second");
        // Cancelling itself and others, adding one with the same name: the new one waits its turn.
        other->CancelInvoke("second");
        // The third call is due in this same frame and comes after this one, so the cancel has to
        // take effect on calls already due.
        host->CancelInvoke("third");
        other->Invoke("second", 0.05f, [&] { calls.push_back("second again"); });
    });
    host->Invoke("third", 0.05f, [&] { calls.push_back("third"); });
    int ticks = 0;
    // The interval is a tenth of a frame, yet missed repeats are not made up: five frames give
    // five ticks, not fifty.
    host->InvokeRepeating("tick", 0.0f, 0.001f, [&] { ++ticks; });
    for (int i = 0; i < 5; ++i) rt.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ticks, 5) << "a repeating call runs at most once a frame, from the frame after it was added";
    // Added at 0.05 s with a delay of 0.05 s, the new call is due at 0.10 s, the last of these
    // frames.
    for (int i = 0; i < 5; ++i) rt.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second again"}));
    EXPECT_TRUE(host->IsInvoking("tick"));
    EXPECT_FALSE(other->IsInvoking("second"));
    GameObject::Destroy(host->gameObject());
    rt.Step(0.01f);  // the object goes at the end of this frame
    rt.Step(0.01f);
    // Ten ticks from the first ten frames, one more in the frame that ends with the destruction,
    // and none in the next.
    EXPECT_EQ(ticks, 11) << "nothing of a destroyed object is called";
}

TEST(Tweens, ManyKillsLeaveTheOthersFoundInTheirOrderAndComponentsGoWithTheirObject) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    auto* go = GameObject::Create("t");
    // Two hundred tweens on one value, every fourth kept: the newest kept one sets it last each frame.
    float v = 0;
    std::vector<TweenRef> refs;
    // Each tween runs from i to i, so the value left in v names the tween that wrote last. The
    // kept ones are 0, 4 and so on to 196, fifty in all.
    for (int i = 0; i < 200; ++i)
        refs.push_back(Tweens::Float(go, static_cast<float>(i), static_cast<float>(i), 1.0f, [&](float x) { v = x; }));
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 0) refs[static_cast<size_t>(i)].Kill();
    rt.Step(0.01f);
    EXPECT_FLOAT_EQ(v, 196.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 50);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(refs[static_cast<size_t>(i)].active(), i % 4 == 0) << i;
    // Killing with true applies the end value at once. With 196 gone, the next frame leaves 192 as
    // the last writer, and 49 tweens remain for the kill by target.
    refs[196].SetEase(Ease::Linear).Kill(true);
    EXPECT_FLOAT_EQ(v, 196.0f) << "completed at its end";
    rt.Step(0.01f);
    EXPECT_FLOAT_EQ(v, 192.0f);
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_EQ(Tweens::Kill(go), 49);
    EXPECT_FALSE(Tweens::IsTweening(go));

    // A tween on a component stops, saying so once, when the component goes with its object.
    auto* holder = GameObject::Create("holder");
    auto* part = holder->AddComponent<Host>();
    int touched = 0;
    Tweens::Float(part, 0, 1, 1.0f, [&](float) { ++touched; });
    // A second target on the same object: the component and the transform each get their own
    // message, hence the count of 2 below.
    Tweens::Move(holder->transform(), Vec3(1, 0, 0), 1.0f);
    LogCapture log;
    GameObject::Destroy(holder);
    rt.Step(0.01f);
    const int before = touched;
    rt.Step(0.01f);
    rt.Step(0.01f);
    EXPECT_EQ(touched, before);
    EXPECT_EQ(log.Count("stopped: its target is gone."), 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Routine frames and records come from reused blocks: a freed block serves the next request of
// its size class, other classes and oversized requests get their own, and a thread's blocks end
// with it.
TEST(BlockPool, AFreedBlockServesTheNextOfItsSizeClass) {
    void* a = BlockAllocate(100);
    // Filling the whole requested size checks that the block can really be written to its end.
    std::memset(a, 0xab, 100);
    BlockFree(a, 100);
    void* same = BlockAllocate(120);
    void* other = BlockAllocate(200);
    // Addresses can be compared only while the pool is in use; without it nothing fixes which
    // address comes back. The writes and frees below run either way.
    if (BlockPoolActive()) {
        EXPECT_EQ(same, a) << "100 and 120 bytes share the 128-byte class";
        EXPECT_NE(other, a);
    }
    std::memset(same, 0, 120);
    std::memset(other, 0, 200);
    void* big = BlockAllocate(1 << 16);
    std::memset(big, 0, 1 << 16);
    // BlockFree is given the same size as the request it undoes, since the caller supplies the
    // size by which the block is returned.
    BlockFree(big, 1 << 16);
    BlockFree(same, 120);
    BlockFree(other, 200);
    // Joining makes sure the thread has ended, and its blocks with it, before the test goes on.
    std::thread([] {
        for (int i = 0; i < 3; ++i) BlockFree(BlockAllocate(64), 64);
    }).join();
    // Frames of finished routines are reused by the next ones, which still run as they should.
    Engine eng = Engine::ForTest();
    auto* h = GameObject::Create("host")->AddComponent<Host>();
    std::vector<double> stamps;
    for (int round = 0; round < 3; ++round) {
        h->StartCoroutine(Ticker(&stamps, 0.05f, 1));
        // The 0.05 s wait ends on the third 0.02 s frame, so each round's routine is over before
        // the next starts and its block can be used again.
        for (int i = 0; i < 5; ++i) eng.runtime().Step(0.02f);
    }
    EXPECT_EQ(stamps.size(), 3u);
    EXPECT_EQ(eng.runtime().routineCount(), 0u);
}
