#pragma once
// Delegate fields: handlers run in the order added; adding or removing during a raise takes
// effect at the next raise. Every handler has a lifetime:
//   Add         the returned Subscription; the handler goes when it does (or at End()).
//   AddFor      an owner object; the handler never runs once the owner is destroyed.
//   AddForever  the event's own life; for handlers that capture nothing that can die first.
// Either side may go first: a subscription that outlives its event ends nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/object.h"

namespace engine {

namespace detail {
// What a subscription needs of the handler list behind an event.
class HandlerList {
public:
    virtual void Remove(uint64_t id) = 0;

protected:
    ~HandlerList() = default;
};
// Above zero while an EventMute lives: no event raises then.
inline int eventsMuted = 0;
}  // namespace detail

// One handler's hold on an event: movable, not copyable; ends the handler when destroyed.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            End();
            list_ = std::move(o.list_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

    // Removes the handler now (during a raise it still runs this once, like any removal).
    void End() {
        if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // Not ended, and its event still exists.
    bool active() const { return id_ != 0 && !list_.expired(); }

private:
    template <class...>
    friend class Event;
    Subscription(std::weak_ptr<detail::HandlerList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    std::weak_ptr<detail::HandlerList> list_;
    uint64_t id_ = 0;
};

// While one lives, raises do nothing: the engine's teardown holds one, so no handler runs
// against a world that is half gone.
class EventMute {
public:
    EventMute() { ++detail::eventsMuted; }
    ~EventMute() { --detail::eventsMuted; }
    EventMute(const EventMute&) = delete;
    EventMute& operator=(const EventMute&) = delete;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    // A copy would share or split handlers silently; Snapshot says which is meant.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Add(Handler h) {
        const uint64_t id = Push(std::move(h), nullptr);
        return Subscription(list_, id);
    }
    // Ends with owner: once it is destroyed the handler never runs. A null owner adds nothing.
    void AddFor(const Object* owner, Handler h) {
        if (owner) Push(std::move(h), owner);
    }
    void AddForever(Handler h) { Push(std::move(h), nullptr); }

    // Ends every handler AddFor tied to owner.
    void RemoveOwner(const Object* owner) {
        if (!list_ || !owner) return;
        for (Entry& e : list_->entries)
            if (e.owner == owner) list_->MarkRemoved(e);
        list_->Compact();
    }
    void Clear() {
        if (!list_) return;
        for (Entry& e : list_->entries) list_->MarkRemoved(e);
        list_->Compact();
    }
    bool HasListeners() const {
        if (list_)
            for (const Entry& e : list_->entries)
                if (e.Runs()) return true;
        return false;
    }
    int Count() const {
        int n = 0;
        if (list_)
            for (const Entry& e : list_->entries) n += e.Runs() ? 1 : 0;
        return n;
    }

    // The handlers present when the raise began run, in order; removals made meanwhile apply next
    // time, except that a handler whose owner has been destroyed never runs.
    void Invoke(Args... args) {
        if (!list_ || detail::eventsMuted > 0) return;
        Handlers& l = *list_;
        const size_t n = l.entries.size();
        ++l.depth;
        for (size_t i = 0; i < n; ++i) {
            // deque: entries added by a handler do not move the one running
            Entry& e = l.entries[i];
            if (e.removedBefore) continue;
            if (!e.OwnerAlive()) {
                l.MarkRemoved(e);
                continue;
            }
            if (e.fn) e.fn(args...);
        }
        --l.depth;
        if (l.removedCount > 0) l.Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    // A separate event holding the handlers that stand now, for a raise that must reach exactly
    // those whatever is added or removed here later. Owner-tied handlers keep their owner.
    Event Snapshot() const {
        Event copy;
        if (list_)
            for (const Entry& e : list_->entries)
                if (e.Runs()) copy.Push(e.fn, e.owner, e.ownerLife);
        return copy;
    }

private:
    struct Entry {
        Handler fn;
        uint64_t id;
        const Object* owner;  // set by AddFor
        std::weak_ptr<const Object> ownerLife;
        bool removed = false;
        bool removedBefore = false;  // removed before the current raise began
        bool OwnerAlive() const { return !owner || (!ownerLife.expired() && !owner->destroyed()); }
        bool Runs() const { return !removed && OwnerAlive(); }
    };
    struct Handlers final : detail::HandlerList {
        std::deque<Entry> entries;
        uint64_t nextId = 1;
        int depth = 0;
        size_t removedCount = 0;  // marked removed and still in entries: a raise compacts only then
        void Remove(uint64_t id) override {
            for (Entry& e : entries)
                if (e.id == id) MarkRemoved(e);
            Compact();
        }
        void MarkRemoved(Entry& e) {
            if (!e.removed) ++removedCount;
            e.removed = true;
            if (depth == 0) e.removedBefore = true;
        }
        void Compact() {
            if (depth > 0) return;
            std::erase_if(entries, [](const Entry& e) { return e.removed || !e.OwnerAlive(); });
            removedCount = 0;
        }
    };

    uint64_t Push(Handler h, const Object* owner, std::weak_ptr<const Object> life = {}) {
        if (!list_) list_ = std::make_shared<Handlers>();
        if (owner && life.expired()) life = owner->weak_from_this();
        const uint64_t id = list_->nextId++;
        list_->entries.push_back({std::move(h), id, owner, std::move(life)});
        // Handlers of owners gone since the last raise are dropped as new ones come.
        if (owner) list_->Compact();
        return id;
    }

    std::shared_ptr<Handlers> list_;
};

}  // namespace engine
