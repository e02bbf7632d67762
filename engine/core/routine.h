#pragma once
// Cooperative routines (owned by a scene object) and main-thread tasks (owned by nobody),
// both C++20 coroutines resumed by the runtime's frame loop.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/block_pool.h"

namespace engine {

class GameObject;
class Component;

enum class WaitKind : uint8_t {
    None,        // runnable / finished
    NextFrame,   // the frame after the one it asked in
    Seconds,     // game time
    RealSeconds, // real time
    FixedStep,   // after the next physics step
    Until,       // predicate
    Record,      // another routine or task
};

struct RoutineRecord;

// What a suspended coroutine waits for. Lives in the scheduler's record.
struct WaitState {
    WaitKind kind = WaitKind::None;
    uint64_t frame = 0;
    double until = 0;
    bool (*predicate)(void*) = nullptr;
    void* predicateCtx = nullptr;
    std::shared_ptr<RoutineRecord> awaited;
};

// Shared state of one running routine or task.
struct RoutineRecord {
    std::coroutine_handle<> handle;
    WaitState wait;
    int ownerId = 0;      // object whose deactivation stops it (0 for tasks)
    int starterId = 0;    // component that started it
    bool isTask = false;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool cancelled = false;
    std::weak_ptr<RoutineRecord> parent;  // resumed as soon as this finishes
    ~RoutineRecord();
};

struct PromiseBase {
    RoutineRecord* record = nullptr;
    bool isTask = false;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            if (h.promise().record) h.promise().record->done = true;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames are reused: pooled objects start routines all the time.
    static void* operator new(std::size_t bytes) { return BlockAllocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { BlockFree(p, bytes); }
};

// Handle to a started routine or task; empty when it never started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineRecord> r) : rec_(std::move(r)) {}
    bool valid() const { return rec_ != nullptr; }
    bool done() const { return !rec_ || rec_->done || rec_->stopRequested; }
    explicit operator bool() const { return valid(); }
    const std::shared_ptr<RoutineRecord>& record() const { return rec_; }
    bool operator==(const RoutineHandle& o) const { return rec_ == o.rec_; }
    // Waiting on a handle resumes when that routine ends (or is stopped).
    struct Awaiter {
        std::shared_ptr<RoutineRecord> rec;
        bool await_ready() const { return !rec || rec->done || rec->stopRequested; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            auto* me = h.promise().record;
            me->wait = {};
            me->wait.kind = WaitKind::Record;
            me->wait.awaited = rec;
        }
        void await_resume() const {}
    };
    Awaiter operator co_await() const { return Awaiter{rec_}; }

private:
    std::shared_ptr<RoutineRecord> rec_;
};

// A coroutine body. `Routine Foo() { co_await WaitForSeconds(1); ... }` is started with
// Component::StartCoroutine and belongs to that object; `Task Foo() { co_await NextFrame(); ... }`
// is started with RunTask, belongs to nobody and stops only when cancelled. Awaiting either from
// another coroutine starts it as a child and resumes the parent when it ends.
template <bool IsTask>
class Coroutine {
public:
    struct promise_type : PromiseBase {
        promise_type() { isTask = IsTask; }
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Coroutine() {
        if (h_) h_.destroy();
    }
    std::coroutine_handle<promise_type> release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Coroutine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

using Routine = Coroutine<false>;
using Task = Coroutine<true>;

// Starts a task now (it runs to its first wait) and returns its handle.
RoutineHandle RunTask(Task task);
// Cancels a task or stops a routine; it is never resumed again.
void Cancel(const RoutineHandle& handle);

namespace detail {
RoutineHandle StartChild(std::coroutine_handle<> h, PromiseBase& promise, RoutineRecord* parent);
double GameTime();
double RealTime();
uint64_t FrameCount();
}  // namespace detail

template <bool IsTask>
struct Coroutine<IsTask>::ChildAwaiter {
    Coroutine body;
    RoutineHandle child;
    bool await_ready() { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        auto ch = body.release();
        child = detail::StartChild(ch, ch.promise(), h.promise().record);
        if (child.done()) return false;  // finished synchronously: carry on
        auto* me = h.promise().record;
        me->wait = {};
        me->wait.kind = WaitKind::Record;
        me->wait.awaited = child.record();
        return true;
    }
    void await_resume() {}
};

template <bool IsTask>
typename Coroutine<IsTask>::ChildAwaiter Coroutine<IsTask>::operator co_await() && {
    return ChildAwaiter{std::move(*this), {}};
}

// --- Waits ---------------------------------------------------------------

struct NextFrame {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& w = h.promise().record->wait;
        w = {};
        w.kind = WaitKind::NextFrame;
        w.frame = detail::FrameCount();
    }
    void await_resume() const {}
};

// Game-time seconds; resumes on the first frame whose game time reaches the target (0: next frame).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& w = h.promise().record->wait;
        w = {};
        w.kind = WaitKind::Seconds;
        w.frame = detail::FrameCount();
        w.until = detail::GameTime() + seconds;
    }
    void await_resume() const {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& w = h.promise().record->wait;
        w = {};
        w.kind = WaitKind::RealSeconds;
        w.frame = detail::FrameCount();
        w.until = detail::RealTime() + seconds;
    }
    void await_resume() const {}
};
// Real-time milliseconds, for tasks.
inline WaitForSecondsRealtime Delay(int milliseconds) { return {milliseconds / 1000.0f}; }

struct WaitForFixedUpdate {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& w = h.promise().record->wait;
        w = {};
        w.kind = WaitKind::FixedStep;
    }
    void await_resume() const {}
};

// Resumes on the first frame the predicate holds (checked once a frame, from the next frame on).
template <class F>
struct WaitUntil {
    F pred;
    explicit WaitUntil(F f) : pred(std::move(f)) {}
    bool await_ready() { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto& w = h.promise().record->wait;
        w = {};
        w.kind = WaitKind::Until;
        w.frame = detail::FrameCount();
        w.predicate = [](void* c) -> bool { return static_cast<WaitUntil*>(c)->pred(); };
        w.predicateCtx = this;
    }
    void await_resume() {}
};

}  // namespace engine
