#pragma once
// Delegate fields: handlers run in the order added; adding or removing during a raise takes
// effect at the next raise; removal is by the token Add returned or by owner.
#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

using EventToken = uint64_t;

namespace detail {
EventToken NextEventToken();
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler h, const void* owner = nullptr) {
        const EventToken t = detail::NextEventToken();
        entries_.push_back({std::move(h), t, owner, false});
        return t;
    }
    void Remove(EventToken t) {
        for (auto& e : entries_)
            if (e.token == t) MarkRemoved(e);
        Compact();
    }
    void RemoveOwner(const void* owner) {
        if (!owner) return;
        for (auto& e : entries_)
            if (e.owner == owner) MarkRemoved(e);
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) MarkRemoved(e);
        Compact();
    }
    bool HasListeners() const {
        for (auto& e : entries_)
            if (!e.removed) return true;
        return false;
    }
    int Count() const {
        int n = 0;
        for (auto& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }
    // The handlers present when the raise began run, in order; removals made meanwhile apply next time.
    void Invoke(Args... args) {
        const size_t n = entries_.size();
        ++depth_;
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].removedBefore) continue;
            // deque: entries added by a handler do not move the one running
            if (entries_[i].fn) entries_[i].fn(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Handler fn;
        EventToken token;
        const void* owner;
        bool removed;
        bool removedBefore = false;  // removed before the current raise began
    };
    void MarkRemoved(Entry& e) {
        e.removed = true;
        if (depth_ == 0) e.removedBefore = true;
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
    std::deque<Entry> entries_;
    int depth_ = 0;
};

}  // namespace engine
