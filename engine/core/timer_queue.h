#pragma once
// Waits ordered by when they fall due, so a frame touches only the ones due now. Those due within a
// short horizon sit in a list scanned only on a frame when one of them is due; later ones sit in a ring of
// time buckets (a bucket joins the list as its time comes), and ones beyond the ring's span in a heap.
// The buckets are lists threaded through one pool of nodes, so once the pool has held the most waits
// ever pending at once, no push allocates.
// Entries carry what their owner needs to find the waiter and to tell a wait that was replaced or
// cancelled since: the queue never looks inside.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace engine {

struct TimerEntry {
    double due;
    uint64_t order;   // the waiter's place in the order waits are served in
    uint64_t ticket;  // this wait; the waiter knows whether it still holds it
    uint32_t slot;    // where the waiter is
};

class TimerQueue {
public:
    static constexpr double kBucket = 1.0 / 32.0;  // seconds a bucket spans, and the list's horizon
    static constexpr int64_t kBuckets = 1024;       // the ring's span: 32 s

    TimerQueue() { std::fill(std::begin(ring_), std::end(ring_), kNil); }

    void Push(const TimerEntry& e, double now) { Push(e.due, e.order, e.ticket, e.slot, now); }
    void Push(double due, uint64_t order, uint64_t ticket, uint32_t slot, double now) {
        if (started_ && due < ringStart_) {
            // The common case, small enough to inline; built in place (a copy of an entry just stored
            // field by field makes the processor wait).
            soon_.emplace_back(due, order, ticket, slot);
            soonEarliest_ = std::min(soonEarliest_, due);
            soonLatest_ = std::max(soonLatest_, due);
            return;
        }
        PushLater(TimerEntry{due, order, ticket, slot}, now);
    }

    bool empty() const { return soon_.empty() && inRing_ == 0 && far_.empty(); }

    // Whether TakeDue(until, now) can find anything: false costs the caller nothing.
    bool MaybeDue(double until, double now) const {
        if (soonEarliest_ <= until) return true;
        if (inRing_ == 0 && far_.empty()) return false;
        return ringStart_ <= now + kBucket || (!far_.empty() && far_.front().due <= until);
    }

    // Appends to out every entry due by `until`, in no set order, and keeps the rest.
    void TakeDue(double until, double now, std::vector<TimerEntry>& out) {
        if (now + kBucket >= ringStart_) Advance(BucketOf(now) + 1);
        if (soonEarliest_ > until) return;
        if (soonLatest_ <= until && out.empty()) {
            // All of them (every routine waking each frame): hand the list over whole.
            std::swap(soon_, out);
            soon_.clear();
            soonEarliest_ = kNever;
            soonLatest_ = -kNever;
            return;
        }
        size_t kept = 0;
        double earliest = kNever, latest = -kNever;
        for (const TimerEntry& e : soon_) {
            if (e.due <= until) {
                out.push_back(e);
            } else {
                soon_[kept++] = e;
                earliest = std::min(earliest, e.due);
                latest = std::max(latest, e.due);
            }
        }
        soon_.resize(kept);
        soonEarliest_ = earliest;
        soonLatest_ = latest;
    }

    void Clear() {
        soon_.clear();
        for (uint32_t& head : ring_) head = kNil;
        nodes_.clear();
        freeNode_ = kNil;
        far_.clear();
        inRing_ = 0;
        soonEarliest_ = kNever;
        soonLatest_ = -kNever;
        started_ = false;
    }

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    static bool Later(const TimerEntry& a, const TimerEntry& b) { return a.due > b.due; }
    static int64_t BucketOf(double t) {
        // Infinite and huge times land past the ring, in the heap.
        const double b = std::floor(t / kBucket);
        return b > 1e15 ? static_cast<int64_t>(1e15) : b < -1e15 ? static_cast<int64_t>(-1e15) : static_cast<int64_t>(b);
    }
    __attribute__((noinline)) void PushLater(const TimerEntry& e, double now) {
        if (!started_) {
            next_ = BucketOf(now) + 1;
            ringStart_ = static_cast<double>(next_) * kBucket;
            started_ = true;
        }
        const int64_t b = BucketOf(e.due);
        if (b < next_) {
            ToSoon(e);
        } else if (b - next_ < kBuckets) {
            ToRing(e, b);
        } else {
            far_.push_back(e);
            std::push_heap(far_.begin(), far_.end(), Later);
        }
    }
    void ToSoon(const TimerEntry& e) {
        soon_.push_back(e);
        soonEarliest_ = std::min(soonEarliest_, e.due);
        soonLatest_ = std::max(soonLatest_, e.due);
    }
    // Moves the buckets before `upTo` into the list, and heap entries that now fit the ring into it.
    void Advance(int64_t upTo) {
        if (!started_ || upTo <= next_) return;
        // A jump past the whole ring empties it at once.
        const int64_t steps = std::min(upTo - next_, kBuckets);
        for (int64_t i = 0; i < steps && inRing_ > 0; ++i) {
            uint32_t& head = ring_[static_cast<size_t>((next_ + i) % kBuckets)];
            while (head != kNil) {
                Node& n = nodes_[head];
                ToSoon(n.entry);
                const uint32_t done = head;
                head = n.next;
                n.next = freeNode_;
                freeNode_ = done;
                --inRing_;
            }
        }
        next_ = upTo;
        ringStart_ = static_cast<double>(next_) * kBucket;
        while (!far_.empty() && BucketOf(far_.front().due) - next_ < kBuckets) {
            std::pop_heap(far_.begin(), far_.end(), Later);
            const TimerEntry e = far_.back();
            far_.pop_back();
            const int64_t b = BucketOf(e.due);
            if (b < next_) {
                ToSoon(e);
            } else {
                ToRing(e, b);
            }
        }
    }
    void ToRing(const TimerEntry& e, int64_t bucket) {
        uint32_t n = freeNode_;
        if (n != kNil) {
            freeNode_ = nodes_[n].next;
        } else {
            n = static_cast<uint32_t>(nodes_.size());
            nodes_.emplace_back();
        }
        uint32_t& head = ring_[static_cast<size_t>(bucket % kBuckets)];
        nodes_[n] = Node{e, head};
        head = n;
        ++inRing_;
    }

    static constexpr uint32_t kNil = std::numeric_limits<uint32_t>::max();
    struct Node {
        TimerEntry entry;
        uint32_t next;
    };
    std::vector<TimerEntry> soon_;
    uint32_t ring_[kBuckets];  // each bucket's first node
    std::vector<Node> nodes_;
    uint32_t freeNode_ = kNil;
    std::vector<TimerEntry> far_;  // a min-heap on due
    size_t inRing_ = 0;
    int64_t next_ = 0;  // the first bucket still in the ring
    double ringStart_ = 0;  // its start time: anything due before is in the list
    bool started_ = false;
    double soonEarliest_ = kNever, soonLatest_ = -kNever;
};

}  // namespace engine
