#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineRecord::~RoutineRecord() {
    if (handle) handle.destroy();
}

// --- statics -----------------------------------------------------------------

Runtime& Runtime::Current() { return *g_current; }
bool Runtime::HasCurrent() { return g_current != nullptr; }

float Time::deltaTime() { return g_current->deltaTime; }
float Time::unscaledDeltaTime() { return g_current->unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Runtime::kFixedStep; }
double Time::time() { return g_current->gameTime; }
double Time::unscaledTime() { return g_current->realTime; }
float Time::timeScale() { return g_current->timeScale; }
void Time::SetTimeScale(float s) { g_current->timeScale = std::max(0.0f, std::isfinite(s) ? s : 1.0f); }
uint64_t Time::frameCount() { return g_current->frame; }
bool Time::inFixedStep() { return g_current->inFixed; }

int Application::targetFrameRate() { return g_current->targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { g_current->targetFrameRate = fps; }
void Application::Quit() { g_current->quitRequested = true; }
bool Application::quitRequested() { return g_current->quitRequested; }
bool Application::isPaused() { return g_current->paused; }
bool Application::isFocused() { return g_current->focused; }

namespace detail {
double GameTime() { return g_current->gameTime; }
double RealTime() { return g_current->realTime; }
uint64_t FrameCount() { return g_current->frame; }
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
    // Everything goes: disable all first, then destroy.
    std::vector<GameObject*> roots;
    for (auto& [id, o] : objects_)
        if (!o->transform()->parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DisableTree(r);
    for (GameObject* r : roots)
        if (FindObject(r->GetInstanceID())) DestroyObjectTree(r);
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    for (System* s : systems_) s->runtime_ = nullptr;
    g_current = previous_;
}

System::~System() {
    if (runtime_) runtime_->RemoveSystem(this);
}

void Runtime::AddSystem(System* s) {
    if (s->runtime_ && s->runtime_ != this) s->runtime_->RemoveSystem(s);
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
    s->runtime_ = this;
}
void Runtime::RemoveSystem(System* s) {
    std::erase(systems_, s);
    if (s->runtime_ == this) s->runtime_ = nullptr;
}

// --- objects -----------------------------------------------------------------

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = go.get();
    objects_.emplace(raw->GetInstanceID(), go);
    raw->scene_ = parent ? parent->gameObject()->scene() : active_;
    auto t = std::make_shared<Transform>();
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    t->SetName(raw->name());
    t->awoken_ = true;
    t->onEnableCalled_ = true;
    t->started_ = true;
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    raw->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
    return raw;
}

GameObject* Runtime::FindObject(int instanceId) const {
    auto it = objects_.find(instanceId);
    return it == objects_.end() ? nullptr : it->second.get();
}

void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Every creation of the build runs before any start; parents come before children.
    std::vector<GameObject*> pending;
    pending.swap(pendingActivate_);
    for (GameObject* go : pending) {
        (void)go;
    }
    std::vector<int> ids;
    ids.reserve(pending.size());
    for (GameObject* go : pending) ids.push_back(go->GetInstanceID());
    for (int id : ids) {
        GameObject* go = FindObject(id);
        if (go && go->activeInHierarchy() && !go->destroyRequested()) ActivateComponents(go);
    }
}

void Runtime::OnActivated(GameObject* go) {
    if (building()) {
        pendingActivate_.push_back(go);
        return;
    }
    ActivateComponents(go);
}

void Runtime::ActivateComponents(GameObject* go) {
    // Components may be added by these callbacks; index by position.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!go->activeInHierarchy()) return;
        if (c->destroyRequested()) continue;
        if (!c->awoken_)
            AwakeComponent(c);
        else if (c->enabled_)
            EnableComponent(c);
    }
}

void Runtime::AwakeComponent(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyRequested() && c->gameObject_->activeInHierarchy()) EnableComponent(c);
}

void Runtime::EnableComponent(Component* c) {
    if (c->onEnableCalled_ || !c->awoken_) return;
    c->onEnableCalled_ = true;
    c->OnEnable();
    if (!c->onEnableCalled_) return;  // disabled from inside OnEnable
    if (!c->started_) {
        if (!c->startPending_) {
            c->startPending_ = true;
            pendingStart_.push_back(c);
        }
    } else {
        AddToHookLists(c);
    }
}

void Runtime::DisableComponent(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    RemoveFromHookLists(c);
    c->OnDisable();
}

void Runtime::OnDeactivated(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) DisableComponent(go->components_[i].get());
    StopRoutinesOf(go->GetInstanceID());
}

void Runtime::AddToHookLists(Component* c) {
    static constexpr uint8_t bits[kHookListCount] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (int l = 0; l < kHookListCount; ++l) {
        if (!(c->hooks_ & bits[l]) || c->hookSlot_[l] >= 0) continue;
        c->hookSlot_[l] = static_cast<int>(hookLists_[l].size());
        hookLists_[l].push_back(c);
    }
}

void Runtime::RemoveFromHookLists(Component* c) {
    for (int l = 0; l < kHookListCount; ++l) {
        if (c->hookSlot_[l] < 0) continue;
        hookLists_[l][static_cast<size_t>(c->hookSlot_[l])] = nullptr;
        c->hookSlot_[l] = -1;
        hookListDirty_[l] = true;
    }
}

void Runtime::CompactHookLists() {
    for (int l = 0; l < kHookListCount; ++l) {
        if (!hookListDirty_[l]) continue;
        auto& list = hookLists_[l];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->hookSlot_[l] = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
        hookListDirty_[l] = false;
    }
}

void Runtime::FlushStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (!c) continue;
            c->startPending_ = false;
            if (c->started_ || !c->onEnableCalled_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
            if (c->onEnableCalled_) AddToHookLists(c);
        }
    }
}

namespace {
template <void (Component::*Hook)()>
void RunList(const std::vector<Component*>& v) {
    // Hooks may disable others (their slot turns null) or add more (called from the next frame).
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = v[i]) (c->*Hook)();
}
}  // namespace

void Runtime::RunHookList(HookList list) {
    switch (list) {
        case kListUpdate: RunList<&Component::Update>(hookLists_[list]); break;
        case kListFixed: RunList<&Component::FixedUpdate>(hookLists_[list]); break;
        case kListLate: RunList<&Component::LateUpdate>(hookLists_[list]); break;
        default: break;
    }
}

// --- destruction ---------------------------------------------------------------

void Runtime::RequestDestroy(Object* target, float delay) {
    if (!target || target->destroyRequested_ || target->destroyed_) return;
    if (auto* t = dynamic_cast<Transform*>(target)) {
        (void)t;
        Log::Error("Destroying a Transform is not allowed; destroy its object instead.");
        return;
    }
    if (delay <= 0) target->destroyRequested_ = true;
    pendingDestroy_.push_back({target->weak_from_this(), gameTime + std::max(0.0f, delay)});
}

void Runtime::FlushDestroys() {
    if (pendingDestroy_.empty()) return;
    std::vector<std::shared_ptr<Object>> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_) {
        auto s = p.target.lock();
        if (!s || s->destroyed_) continue;
        if (p.at <= gameTime + kTimeEpsilon)
            due.push_back(std::move(s));
        else
            later.push_back(p);
    }
    pendingDestroy_.swap(later);
    for (auto& o : due) {
        o->destroyRequested_ = true;
        if (!o->destroyed_) DestroyNow(o.get());
    }
}

void Runtime::DestroyImmediate(Object* target) {
    if (!target || target->destroyed_) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroying a Transform is not allowed; destroy its object instead.");
        return;
    }
    target->destroyRequested_ = true;
    DestroyNow(target);
}

void Runtime::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DisableTree(go);
        if (!go->destroyed_) DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponent(c);
    }
}

void Runtime::DisableTree(GameObject* go) {
    if (go->activeInHierarchy_) {
        go->activeInHierarchy_ = false;
        OnDeactivated(go);
    }
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) DisableTree(k->gameObject());
}

void Runtime::DestroyObjectTree(GameObject* go) {
    auto keep = go->shared_from_this();  // alive until this returns
    go->destroyRequested_ = true;
    StopRoutinesOf(go->GetInstanceID());
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        c->destroyRequested_ = true;
        DisableComponent(c);
        if (c->awoken_ && !dynamic_cast<Transform*>(c)) c->OnDestroy();
        c->destroyed_ = true;
        if (c->startPending_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, (Component*)nullptr);
        StopRoutinesStartedBy(c->GetInstanceID());
        CancelInvokes(c, {}, true);
        for (System* s : systems_) s->OnComponentDestroyed(c);
    }
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) DestroyObjectTree(k->gameObject());
    for (System* s : systems_) s->OnObjectDestroyed(go);
    if (const int n = Tweens::Kill(go, false))
        Log::Warning(std::to_string(n) + " tween(s) stopped: their target '" + go->name() + "' was destroyed.");
    if (Transform* p = go->transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), go->transform_));
        go->transform_->parent_ = nullptr;
    }
    go->destroyed_ = true;
    objects_.erase(go->GetInstanceID());
}

void Runtime::DestroyComponent(Component* c) {
    if (c->destroyed_) return;
    auto keep = c->shared_from_this();
    c->destroyRequested_ = true;
    DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    if (c->startPending_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, (Component*)nullptr);
    StopRoutinesStartedBy(c->GetInstanceID());
    CancelInvokes(c, {}, true);
    if (const int n = Tweens::Kill(c, false))
        Log::Warning(std::to_string(n) + " tween(s) stopped: their target '" + c->name() + "' was destroyed.");
    for (System* s : systems_) s->OnComponentDestroyed(c);
    if (GameObject* go = c->gameObject_) {
        std::erase_if(go->components_, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    }
}

void Runtime::MarkPersistent(GameObject* go) {
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + go->name() + "' is kept with its root.");
        go = go->transform()->root()->gameObject();
    }
    go->SetSceneRecursive(persistent_.get());
}

// --- routines ------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(std::coroutine_handle<> h, PromiseBase& promise, int ownerId, int starterId,
                                    bool isTask, RoutineRecord* parent) {
    auto rec = std::make_shared<RoutineRecord>();
    rec->handle = h;
    rec->ownerId = ownerId;
    rec->starterId = starterId;
    rec->isTask = isTask;
    promise.record = rec.get();
    if (parent) {
        for (auto& r : routines_)
            if (r.get() == parent) {
                rec->parent = r;
                break;
            }
    }
    routines_.push_back(rec);
    Resume(rec.get());
    return RoutineHandle(rec);
}

void Runtime::Resume(RoutineRecord* r) {
    if (r->done || r->stopRequested || !r->handle) return;
    r->running = true;
    r->wait.kind = WaitKind::None;
    r->handle.resume();
    r->running = false;
    if (r->done || r->stopRequested) {
        r->done = true;
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        // A parent waiting on this one carries on at once.
        if (auto p = r->parent.lock()) {
            if (!p->running && !p->done && p->wait.kind == WaitKind::Record && p->wait.awaited.get() == r) {
                p->wait.awaited.reset();
                Resume(p.get());
            }
        }
    }
}

void Runtime::StopRoutine(const std::shared_ptr<RoutineRecord>& r) {
    if (!r || r->done) return;
    r->stopRequested = true;
    if (!r->running) {
        r->done = true;
        if (r->handle) {
            auto h = r->handle;
            r->handle = {};
            h.destroy();
        }
    }
}

void Runtime::StopRoutinesOf(int objectId) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        auto r = routines_[i];
        if (!r->isTask && r->ownerId == objectId) StopRoutine(r);
    }
}

void Runtime::StopRoutinesStartedBy(int componentId) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        auto r = routines_[i];
        if (!r->isTask && r->starterId == componentId) StopRoutine(r);
    }
}

void Runtime::ResumeRoutines(bool fixedPhase) {
    const size_t n = routines_.size();
    bool anyDone = false;
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = routines_[i].get();
        if (r->done || r->stopRequested) {
            anyDone = true;
            continue;
        }
        if (r->running) continue;
        const WaitState& w = r->wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::FixedStep: ready = fixedPhase; break;
            case WaitKind::NextFrame: ready = !fixedPhase && frame > w.frame; break;
            case WaitKind::Seconds: ready = !fixedPhase && frame > w.frame && gameTime + kTimeEpsilon >= w.until; break;
            case WaitKind::RealSeconds:
                ready = !fixedPhase && frame > w.frame && realTime + kTimeEpsilon >= w.until;
                break;
            case WaitKind::Until: ready = !fixedPhase && frame > w.frame && w.predicate(w.predicateCtx); break;
            case WaitKind::Record:
                ready = !w.awaited || w.awaited->done || w.awaited->stopRequested;
                break;
            case WaitKind::None: ready = false; break;
        }
        // Records leave the list only in the compaction below, so r stays valid across the resume.
        if (ready) Resume(r);
        if (r->done) anyDone = true;
    }
    if (anyDone) std::erase_if(routines_, [](const std::shared_ptr<RoutineRecord>& r) { return r->done; });
}

// --- delayed calls -----------------------------------------------------------------

void Runtime::AddInvoke(Component* c, std::string name, float delay, float repeat, std::function<void()> fn) {
    if (!c || c->destroyRequested()) return;
    invokes_.push_back({c->GetInstanceID(), c->weak_from_this(), std::move(name), gameTime + std::max(0.0f, delay),
                        repeat, std::move(fn), false, frame});
}

void Runtime::CancelInvokes(const Component* c, std::string_view name, bool all) {
    for (auto& e : invokes_)
        if (e.componentId == c->GetInstanceID() && (all || e.name == name)) e.cancelled = true;
}

bool Runtime::HasInvoke(const Component* c, std::string_view name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.componentId == c->GetInstanceID() && e.name == name) return true;
    return false;
}

void Runtime::RunInvokes() {
    if (invokes_.empty()) return;
    const size_t n = invokes_.size();
    bool anyCancelled = false;
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) {
            anyCancelled = true;
            continue;
        }
        if (invokes_[i].frameAdded >= frame || invokes_[i].at > gameTime + kTimeEpsilon) continue;
        auto comp = invokes_[i].component.lock();
        if (!comp || comp->destroyed()) {
            invokes_[i].cancelled = true;
            anyCancelled = true;
            continue;
        }
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes
        if (invokes_[i].repeat > 0)
            invokes_[i].at += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        if (fn) fn();
        anyCancelled = anyCancelled || invokes_[i].cancelled;
    }
    if (anyCancelled) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// --- scenes ------------------------------------------------------------------------

bool Runtime::RequestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list.");
        return false;
    }
    pendingSyncLoad_ = buildIndex;
    return true;
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    asyncLoads_.push_back(op);
    return op;
}

void Runtime::ProcessSceneLoads() {
    if (asyncLoads_.empty()) return;
    // The first load in flight progresses; the rest wait their turn.
    auto op = asyncLoads_.front();
    ++op->framesLoading_;
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
        asyncLoads_.erase(asyncLoads_.begin());
        ActivateScene(op->buildIndex_);
        op->progress_ = 1.0f;
        op->done_ = true;
        if (op->completed) op->completed();
    }
}

void Runtime::ActivateScene(int buildIndex) {
    Scene* old = active_;
    std::vector<GameObject*> roots;
    for (auto& [id, o] : objects_)
        if (o->scene_ == old && !o->transform()->parent()) roots.push_back(o.get());
    // Every component of the old scene is disabled before any is destroyed.
    for (GameObject* r : roots) DisableTree(r);
    for (GameObject* r : roots)
        if (FindObject(r->GetInstanceID())) DestroyObjectTree(r);
    std::erase_if(scenes_, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    const SceneEntry& e = sceneList_[static_cast<size_t>(buildIndex)];
    scenes_.push_back(std::make_unique<Scene>(e.name, buildIndex));
    active_ = scenes_.back().get();
    BeginBuild();
    if (e.builder) e.builder();
    active_->loaded_ = true;
    EndBuild();
}

// --- the frame loop ----------------------------------------------------------------

void Runtime::FixedStep() {
    inFixed = true;
    const float frameDt = deltaTime;
    deltaTime = kFixedStep;
    FlushStarts();
    RunHookList(kListFixed);
    for (System* s : systems_) s->BeforePhysicsStep(kFixedStep);
    for (System* s : systems_) s->PhysicsStep(kFixedStep);
    ResumeRoutines(true);
    deltaTime = frameDt;
    inFixed = false;
}

void Runtime::Step(float realDt) {
    if (!(realDt >= 0) || !std::isfinite(realDt)) realDt = 0;
    ++frame;
    unscaledDeltaTime = realDt;
    deltaTime = realDt * timeScale;
    realTime += realDt;
    gameTime += deltaTime;

    ProcessSceneLoads();
    for (System* s : systems_) s->BeforeFrame();

    accumulator_ += deltaTime;
    int steps = 0;
    while (accumulator_ + kTimeEpsilon >= kFixedStep && steps < kMaxFixedStepsPerFrame) {
        accumulator_ -= kFixedStep;
        FixedStep();
        ++steps;
    }
    // Bounded catch-up: a long frame drops the time it could not simulate.
    if (steps == kMaxFixedStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0;
    if (accumulator_ < 0) accumulator_ = 0;

    FlushStarts();
    RunHookList(kListUpdate);
    ResumeRoutines(false);
    RunInvokes();
    Tweens::Advance(deltaTime, unscaledDeltaTime);
    RunHookList(kListLate);
    for (System* s : systems_) s->AfterLateUpdate();
    for (System* s : systems_) s->Render();
    FlushDestroys();
    if (pendingSyncLoad_ >= 0) {
        const int idx = pendingSyncLoad_;
        pendingSyncLoad_ = -1;
        ActivateScene(idx);
    }
    CompactHookLists();
}

void Runtime::Advance(float seconds, float dt) {
    const double end = gameTime + seconds;
    int guard = 0;
    while (gameTime + kTimeEpsilon < end && guard++ < 10000000) {
        Step(timeScale > 0 ? static_cast<float>(std::min<double>(dt, (end - gameTime) / timeScale)) : dt);
        if (timeScale <= 0) break;
    }
}

void Runtime::AdvanceUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
    const double end = realTime + maxSeconds;
    while (!pred() && realTime < end) Step(dt);
}

// --- application state -------------------------------------------------------------

void Runtime::SetApplicationPaused(bool p) {
    paused = p;
    std::vector<std::weak_ptr<Object>> targets;
    for (auto& [id, o] : objects_)
        for (auto& c : o->components_)
            if ((c->hooks_ & kHookPause) && c->isActiveAndEnabled()) targets.push_back(c);
    for (auto& w : targets)
        if (auto s = w.lock(); s && !s->destroyed()) static_cast<Component*>(s.get())->OnApplicationPause(p);
}

void Runtime::SetApplicationFocus(bool f) {
    focused = f;
    std::vector<std::weak_ptr<Object>> targets;
    for (auto& [id, o] : objects_)
        for (auto& c : o->components_)
            if ((c->hooks_ & kHookFocus) && c->isActiveAndEnabled()) targets.push_back(c);
    for (auto& w : targets)
        if (auto s = w.lock(); s && !s->destroyed()) static_cast<Component*>(s.get())->OnApplicationFocus(f);
}

}  // namespace engine
