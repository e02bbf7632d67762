// The memory gate: exact thresholds, measured levels, the change event and the single monitor.
#include <vector>

#include "services_fixture.h"

namespace {

using State = MemoryMonitor::MemoryState;
// 64 bits wide on purpose: 2048 * MiB is already 2147483648, one more than a 32-bit int can hold.
constexpr int64_t MiB = 1048576;

struct MemoryGate : ServicesFixture {
    MemoryMonitor* monitor = nullptr;
    std::vector<std::pair<State, int64_t>> changes;
    engine::Subscription token;

    MemoryGate() {
        Install(Live());
        StartServices();
        monitor = MemoryMonitor::sInstance();
        // Subscribed after the services have started, so a change raised while starting is not in
        // the list.
        token = MemoryMonitor::onMemoryStateChanged().Add([this](State s, int64_t ram) { changes.emplace_back(s, ram); });
    }

    // Heap maximum and use, RAM available; free heap 0 so used = total.
    void Figures(int64_t maxHeap, int64_t used, int64_t availRam, int level = 33) {
        // The order is level, heap maximum, heap total, heap free, total RAM and available RAM.
        // Total RAM is fixed at 8192 MiB because the cases vary the other figures.
        memory->figures = {level, maxHeap, used, 0, 8192 * MiB, availRam};
    }
};

TEST_F(MemoryGate, TheRulesAtTheirExactThresholds) {
    struct Case {
        const char* what;
        int64_t maxHeap, used, availRam;
        State expected;
    };
    // Critical: under 400 MiB of RAM, under 20 % of the heap free, or more heap headroom than RAM
    // left. 2048 - 100 = 1948 MiB of headroom against 1024 MiB is Critical, while 1124 - 100 =
    // 1024 is not. Approaching: under 500 MiB of RAM or under 30 % free. With 8001 of 10000 used,
    // 19.99 % is free, so Critical; with 7001 it is 29.99 %, so approaching.
    const Case cases[] = {
        {"RAM one byte under 400 MiB", 400 * MiB, 200 * MiB, 419430399, State::Critical},
        {"RAM exactly 400 MiB, heap half free", 400 * MiB, 200 * MiB, 419430400, State::ApproachingLimit},
        {"RAM one byte under 500 MiB", 400 * MiB, 200 * MiB, 524287999, State::ApproachingLimit},
        {"RAM exactly 500 MiB", 400 * MiB, 200 * MiB, 524288000, State::OK},
        {"heap exactly 20 % free (8 of 10)", 10 * MiB, 8 * MiB, 4096 * MiB, State::ApproachingLimit},
        {"heap 400 MiB used of 500 MiB", 500 * MiB, 400 * MiB, 4096 * MiB, State::ApproachingLimit},
        {"heap just under 20 % free", 10000, 8001, 4096 * MiB, State::Critical},
        {"heap exactly 30 % free", 10 * MiB, 7 * MiB, 4096 * MiB, State::OK},
        {"heap just under 30 % free", 10000, 7001, 4096 * MiB, State::ApproachingLimit},
        {"heap headroom larger than the RAM left", 2048 * MiB, 100 * MiB, 1024 * MiB, State::Critical},
        {"heap headroom equal to the RAM left", 1124 * MiB, 100 * MiB, 1024 * MiB, State::OK},
        {"heap over its maximum", 100 * MiB, 120 * MiB, 4096 * MiB, State::Critical},
    };
    for (const Case& c : cases) {
        // The same figures go through the plain rule and then through the probe and the monitor,
        // so a mix-up of fields on the way would show.
        EXPECT_EQ(MemoryMonitor::Classify(c.maxHeap, c.used, c.availRam), c.expected) << c.what;
        Figures(c.maxHeap, c.used, c.availRam);
        EXPECT_EQ(monitor->GetMemoryState(true), c.expected) << c.what << " (measured)";
    }
}

TEST_F(MemoryGate, LevelsOutsideTheListAreNeverMeasuredAndReportMinusOne) {
    Figures(400 * MiB, 200 * MiB, 100 * MiB);  // Critical by RAM when measured
    // Brings the monitor to Critical first, so that the later OK is a change and raises the event.
    EXPECT_EQ(monitor->GetMemoryState(true), State::Critical);
    changes.clear();
    // The levels just outside the measured ones: 22 and 33 are read further down, 21 and 34 are
    // not. The second pass goes from OK to OK and so raises nothing.
    for (int level : {34, 21}) {
        Figures(400 * MiB, 200 * MiB, 100 * MiB, level);
        EXPECT_EQ(monitor->GetMemoryState(true), State::OK) << level;
    }
    ASSERT_EQ(changes.size(), 1u) << "only the change back to OK is raised";
    EXPECT_EQ(changes[0].first, State::OK);
    // No RAM was read, so the event carries -1 in place of a figure.
    EXPECT_EQ(changes[0].second, -1);
    for (int level : {22, 33}) {
        Figures(400 * MiB, 200 * MiB, 100 * MiB, level);
        EXPECT_EQ(monitor->GetMemoryState(true), State::Critical) << level;
    }
}

TEST_F(MemoryGate, TheEventFiresOnlyOnChangesWithTheRamFigure) {
    Figures(400 * MiB, 200 * MiB, 300 * MiB);
    monitor->CalculateMemoryState();
    monitor->CalculateMemoryState();
    Figures(400 * MiB, 200 * MiB, 450 * MiB);
    // Loading the remote configuration classifies again as well. 450 MiB lies between the limits
    // of 400 and 500, and the heap is half free, so the state is ApproachingLimit.
    monitor->OnRemoteConfigLoad();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(State::Critical, 300 * MiB));
    EXPECT_EQ(changes[1], std::make_pair(State::ApproachingLimit, 450 * MiB));
}

// A probe that cannot read, or figures without a heap maximum, are "not measured": ads go on.
TEST_F(MemoryGate, AnUnreadableProbeOrAnEmptyHeapCountsAsEnoughMemory) {
    Figures(400 * MiB, 200 * MiB, 100 * MiB);
    EXPECT_EQ(monitor->GetMemoryState(true), State::Critical);
    memory->readable = false;
    // Falls back to OK and not to the last known Critical, so a probe that stops working cannot
    // hold the ads back for good.
    EXPECT_EQ(monitor->GetMemoryState(true), State::OK);
    EXPECT_EQ(monitor->GetMemoryState(true), State::OK);
    EXPECT_EQ(CountLines("the memory figures cannot be read"), 1) << "one line per failing stretch";
    memory->readable = true;
    Figures(0, 0, 4096 * MiB);
    EXPECT_EQ(monitor->GetMemoryState(true), State::OK);
    // The RAM figure alone would be Critical, yet the result is OK: without a positive heap
    // maximum none of the rules is applied.
    Figures(-5, 0, 100 * MiB);
    EXPECT_EQ(monitor->GetMemoryState(true), State::OK);
}

TEST_F(MemoryGate, TheGateReadsAFreshFigureAtEveryCheck) {
    // The gate is not there right after the start, so the test waits before asking for its
    // instance.
    Seconds(3.1f);
    CheckMemoryState* gate = CheckMemoryState::Instance();
    ASSERT_NE(gate, nullptr);
    const int before = memory->reads;
    SetMemory("critical");
    EXPECT_TRUE(CheckMemoryState::HoldsAdsBack());
    SetMemory("approaching");
    EXPECT_FALSE(CheckMemoryState::HoldsAdsBack());
    EXPECT_EQ(gate->state(), State::ApproachingLimit);
    EXPECT_TRUE(gate->IsEnoughMemory());
    // Only the two calls to HoldsAdsBack read the probe. state() and IsEnoughMemory() answer from
    // the last result, so they are only as fresh as the check before them.
    EXPECT_EQ(memory->reads - before, 2);
}

TEST_F(MemoryGate, ALaterMonitorRemovesItselfAndTheFirstStays) {
    auto* second = engine::GameObject::Create("MemoryMonitor2")->AddComponent<MemoryMonitor>();
    // The id is taken while the object still exists. After the frame the pointer must not be used,
    // and a lookup by id is how its removal can be seen.
    const int secondId = second->gameObject()->GetInstanceID();
    Frames(1);
    EXPECT_EQ(MemoryMonitor::sInstance(), monitor);
    EXPECT_EQ(engine::Runtime::Current().FindObject(secondId), nullptr);
    EXPECT_TRUE(monitor->gameObject()->persistent());
}

TEST(MemoryProbe, TheMachineReportsItsRam) {
    plat::ProcMemoryProbe probe;
    plat::MemoryFigures f;
    // An ASSERT because the figures mean nothing when the read failed. They differ from machine to
    // machine, so only their signs and their relation are checked.
    ASSERT_TRUE(probe.Read(f));
    EXPECT_GT(f.totalRam, 0);
    EXPECT_GT(f.availRam, 0);
    EXPECT_LE(f.availRam, f.totalRam);
    EXPECT_GT(f.maxHeap, 0);
    EXPECT_EQ(f.platformLevel, 33);
}

}  // namespace
