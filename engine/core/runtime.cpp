/*
 * Implements the runtime's lifetime, its stage lists of systems and its per-runtime states, along
 * with the static Time, Application and task functions. Those statics reach their data through
 * detail::currentRuntime, which the constructor points at the new runtime and the destructor sets
 * back. Systems are registered per stage and run by RunStage, while states live in numbered slots
 * and are dropped in reverse order at shutdown.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace engine {

// The record owns the coroutine frame, so dropping the last reference to it also destroys the
// locals of a suspended body.
RoutineRecord::~RoutineRecord() {
    if (handle) handle.destroy();
}

// --- statics -----------------------------------------------------------------

float Time::deltaTime() { return detail::currentRuntime->deltaTime_; }
float Time::unscaledDeltaTime() { return detail::currentRuntime->unscaledDeltaTime_; }
float Time::measuredFrameTime() {
    const Runtime* rt = detail::currentRuntime;
    // A negative measured time means there is none, and the unscaled delta stands in.
    return rt->measuredFrameTime_ >= 0 ? rt->measuredFrameTime_ : rt->unscaledDeltaTime_;
}
float Time::fixedDeltaTime() { return Runtime::kFixedStep; }
double Time::time() { return detail::currentRuntime->gameTime_; }
double Time::unscaledTime() { return detail::currentRuntime->realTime_; }
float Time::timeScale() { return detail::currentRuntime->timeScale_; }
// Negative scales become 0, while NaN and infinity become 1, so game time can't run backwards or
// turn non-finite through the scale.
void Time::SetTimeScale(float s) { detail::currentRuntime->timeScale_ = std::max(0.0f, std::isfinite(s) ? s : 1.0f); }
uint64_t Time::frameCount() { return detail::currentRuntime->frame_; }
bool Time::inFixedStep() { return detail::currentRuntime->inFixed_; }

int Application::targetFrameRate() { return detail::currentRuntime->targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { detail::currentRuntime->targetFrameRate = fps; }
void Application::Quit() { detail::currentRuntime->quitRequested = true; }
bool Application::quitRequested() { return detail::currentRuntime->quitRequested; }
bool Application::isPaused() { return detail::currentRuntime->paused; }
bool Application::isFocused() { return detail::currentRuntime->focused; }

namespace detail {
double GameTime() { return detail::currentRuntime->gameTime_; }
double RealTime() { return detail::currentRuntime->realTime_; }
uint64_t FrameCount() { return detail::currentRuntime->frame_; }
RoutineHandle StartChild(std::coroutine_handle<> h, PromiseBase& promise, RoutineRecord* parent) {
    const bool task = promise.isTask;
    // A child task gets owner 0 even when a routine awaits it, so it isn't tied to the routine's
    // object; a child routine inherits both ids from its parent, which must then not be null.
    return detail::currentRuntime->StartRoutine(h, promise, task ? 0 : parent->ownerId, task ? 0 : parent->starterId, task,
                                   parent);
}
}  // namespace detail

RoutineHandle RunTask(Task task) {
    // Releasing empties the Task, so its destructor won't destroy the frame that the started
    // record now needs.
    auto h = task.release();
    if (!h) return {};
    return detail::currentRuntime->StartRoutine(h, h.promise(), 0, 0, true, nullptr);
}

void Cancel(const RoutineHandle& handle) {
    if (handle.record() && detail::currentRuntime) {
        // Set before the stop, so code that runs during StopRoutine already sees the record as
        // cancelled.
        handle.record()->cancelled = true;
        detail::currentRuntime->StopRoutine(handle.record());
    }
}

// --- construction ------------------------------------------------------------

Runtime::Runtime() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // Runtimes may nest, with the inner one current until it is destroyed; they must go in reverse
    // order of creation for this pointer to stay right.
    previous_ = detail::currentRuntime;
    detail::currentRuntime = this;
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = scenes_.back().get();
    active_->loaded_ = true;
    persistent_->loaded_ = true;
}

Runtime::~Runtime() {
    // No handler runs while everything goes: what it captured may already be gone.
    const EventMute mute;
    Tweens::KillAll(false);
    DestroyRoots(nullptr);
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    // Systems are not owned here and may outlive the runtime; with the pointer cleared, their
    // destructors won't call Unschedule on it.
    for (System* s : systems_) s->runtime_ = nullptr;
    // Runs while currentRuntime still points here, so drop functions can use the statics.
    DropStates();
    detail::currentRuntime = previous_;
}

System::~System() {
    if (runtime_) runtime_->Unschedule(this);
}

void Runtime::Schedule(Stage stage, System* s) {
    // A system belongs to one runtime at a time, so it leaves its old one first. Within a runtime
    // it may sit in several stages, but once in each.
    if (s->runtime_ && s->runtime_ != this) s->runtime_->Unschedule(s);
    auto& list = stages_[static_cast<int>(stage)];
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
    s->runtime_ = this;
}

void Runtime::Unschedule(System* s) {
    for (auto& list : stages_) std::erase(list, s);
    std::erase(systems_, s);
    if (s->runtime_ == this) s->runtime_ = nullptr;
}

void Runtime::RunStage(Stage stage, float dt) {
    for (System* s : stages_[static_cast<int>(stage)]) s->Run(stage, dt);
}

namespace detail {
size_t NewStateSlot() {
    static size_t next = 0;
    return next++;
}
}  // namespace detail

void Runtime::PutState(size_t slot, void* p, void (*drop)(void*)) {
    // Slot numbers are shared by the whole process while this array is per runtime, so it may have
    // to grow past unused slots: slot 4 makes it 5 long.
    if (states_.size() <= slot) states_.resize(slot + 1);
    states_[slot] = {p, drop};
    stateOrder_.push_back(slot);
}

void Runtime::DropStates() {
    // Newest first: a later state may refer to an earlier one.
    while (!stateOrder_.empty()) {
        // The box is copied and its slot emptied before the call, so a drop function that adds a
        // state can't disturb it; the loop then drops the added state too.
        StateBox box = states_[stateOrder_.back()];
        states_[stateOrder_.back()] = {};
        stateOrder_.pop_back();
        box.drop(box.p);
    }
}

}  // namespace engine
