#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}  // namespace

RoutineRecord::~RoutineRecord() {
    if (handle) handle.destroy();
}

// --- statics -----------------------------------------------------------------

Runtime& Runtime::Current() { return *g_current; }
bool Runtime::HasCurrent() { return g_current != nullptr; }

float Time::deltaTime() { return g_current->deltaTime_; }
float Time::unscaledDeltaTime() { return g_current->unscaledDeltaTime_; }
float Time::fixedDeltaTime() { return Runtime::kFixedStep; }
double Time::time() { return g_current->gameTime_; }
double Time::unscaledTime() { return g_current->realTime_; }
float Time::timeScale() { return g_current->timeScale_; }
void Time::SetTimeScale(float s) { g_current->timeScale_ = std::max(0.0f, std::isfinite(s) ? s : 1.0f); }
uint64_t Time::frameCount() { return g_current->frame_; }
bool Time::inFixedStep() { return g_current->inFixed_; }

int Application::targetFrameRate() { return g_current->targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_current->targetFrameRate = fps; }
void Application::Quit() { g_current->quitRequested = true; }
bool Application::quitRequested() { return g_current->quitRequested; }
bool Application::isPaused() { return g_current->paused; }
bool Application::isFocused() { return g_current->focused; }

namespace detail {
double GameTime() { return g_current->gameTime_; }
double RealTime() { return g_current->realTime_; }
uint64_t FrameCount() { return g_current->frame_; }
RoutineHandle StartChild(std::coroutine_handle<> h, PromiseBase& promise, RoutineRecord* parent) {
    const bool task = promise.isTask;
    return g_current->StartRoutine(h, promise, task ? 0 : parent->ownerId, task ? 0 : parent->starterId, task,
                                   parent);
}
}  // namespace detail

RoutineHandle RunTask(Task task) {
    auto h = task.release();
    if (!h) return {};
    return g_current->StartRoutine(h, h.promise(), 0, 0, true, nullptr);
}

void Cancel(const RoutineHandle& handle) {
    if (handle.record() && g_current) {
        handle.record()->cancelled = true;
        g_current->StopRoutine(handle.record());
    }
}

// --- construction ------------------------------------------------------------

Runtime::Runtime() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    previous_ = g_current;
    g_current = this;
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
    for (System* s : systems_) s->runtime_ = nullptr;
    DropStates();
    g_current = previous_;
}

System::~System() {
    if (runtime_) runtime_->Unschedule(this);
}

void Runtime::Schedule(Stage stage, System* s) {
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
    if (states_.size() <= slot) states_.resize(slot + 1);
    states_[slot] = {p, drop};
    stateOrder_.push_back(slot);
}

void Runtime::DropStates() {
    // Newest first: a later state may refer to an earlier one.
    while (!stateOrder_.empty()) {
        StateBox box = states_[stateOrder_.back()];
        states_[stateOrder_.back()] = {};
        stateOrder_.pop_back();
        box.drop(box.p);
    }
}

}  // namespace engine
