#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/timer_queue.h"

namespace engine {
namespace {

// Waits spread over the near list, the ring and the heap beyond it, pushed while the clock runs in
// frames and in jumps (one longer than the ring's whole span): each comes out once, never before it
// is due, and by the first frame that reaches its time.
TEST(TimerQueue, EveryWaitComesOutOnceOnTheFirstFrameThatReachesIt) {
    TimerQueue q;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> soon(0.0, 0.05), later(0.05, 30.0), far(30.0, 200.0);
    std::vector<double> due;
    std::vector<int> taken;
    auto push = [&](double at, double now) {
        const uint32_t slot = static_cast<uint32_t>(due.size());
        due.push_back(at);
        taken.push_back(0);
        q.Push(at, slot, slot, slot, now);
    };
    double now = 0;
    for (int i = 0; i < 300; ++i) push(now + (i % 3 == 0 ? soon(rng) : i % 3 == 1 ? later(rng) : far(rng)), now);

    std::vector<TimerEntry> out;
    for (int frame = 0; frame < 20000; ++frame) {
        now += frame == 5000 ? 45.0 : 1.0 / 60.0;
        if (frame % 7 == 0) push(now + (frame % 2 ? later(rng) : soon(rng)), now);
        if (frame % 997 == 0) push(now + far(rng), now);
        out.clear();
        q.TakeDue(now, now, out);
        for (const TimerEntry& e : out) {
            ASSERT_LE(due[e.slot], now) << "early: " << e.slot;
            ASSERT_EQ(taken[e.slot]++, 0) << "twice: " << e.slot;
        }
        // Nothing due by now is left behind.
        for (size_t s = 0; s < due.size(); ++s) {
            if (due[s] <= now) {
                ASSERT_EQ(taken[s], 1) << "late: " << s << " at " << now;
            }
        }
    }
    for (size_t s = 0; s < due.size(); ++s) {
        if (due[s] > now) {
            EXPECT_EQ(taken[s], 0);
        }
    }
}

// Times that never come stay in; a cleared queue gives nothing back and starts again from its next push.
TEST(TimerQueue, InfiniteWaitsStayAndAClearedQueueStartsAgain) {
    TimerQueue q;
    q.Push(INFINITY, 1, 1, 1, 0.0);
    q.Push(0.5, 2, 2, 2, 0.0);
    std::vector<TimerEntry> out;
    q.TakeDue(1e12, 1e12, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].slot, 2u);
    EXPECT_FALSE(q.empty());
    q.Clear();
    EXPECT_TRUE(q.empty());
    out.clear();
    q.Push(3.0, 3, 3, 3, 2.0);
    q.TakeDue(2.5, 2.5, out);
    EXPECT_TRUE(out.empty());
    q.TakeDue(3.0, 3.0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].slot, 3u);
}

}  // namespace
}  // namespace engine
