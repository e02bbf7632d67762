#pragma once
// The runtime: owns the scenes and objects and runs the frame loop on a real or manual clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/timer_queue.h"

namespace engine {

// The stages of a frame that systems run in, in frame order. The runtime's own work sits between them:
// a fixed step runs the physics-step hooks before PhysicsStep and the routines waiting on the step after it;
// the frame hooks, routines, delayed calls, tweens and late frame (cameras) run before AfterLateFrame; the
// frame's destruction and a scene switch run before Render.
enum class Stage : uint8_t {
    Input,           // device events, before any game code
    PhysicsStep,     // simulation, then contacts and triggers
    AfterLateFrame,  // UI layout, audio out
    Render,
};
inline constexpr int kStageCount = 4;

// Engine layers hook into the frame loop through systems; the engine schedules each in its stages.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    // Leaves the runtime it was scheduled in, so either may go first.
    virtual ~System();
    // dt is the fixed step in PhysicsStep and the frame's real time in the others.
    virtual void Run(Stage stage, float dt) = 0;
    virtual void OnObjectDestroyed(GameObject* go) {}
    virtual void OnComponentDestroyed(Component* c) {}
    bool scheduled() const { return runtime_ != nullptr; }

private:
    friend class Runtime;
    Runtime* runtime_ = nullptr;
};

class Runtime;

namespace detail {
// The newest runtime alive; read inline, as every facade and per-engine registry goes through it.
inline Runtime* currentRuntime = nullptr;
size_t NewStateSlot();
template <class T>
size_t StateSlot() {
    static const size_t slot = NewStateSlot();
    return slot;
}
}  // namespace detail

class Time {
public:
    static float deltaTime();          // scaled; the fixed step inside a physics step
    static float unscaledDeltaTime();
    // How long the last frame took on the wall clock, as the loop driving the engine measured it;
    // the unscaled frame time when nothing measures (headless, tests, a fixed frame time unmeasured).
    static float measuredFrameTime();
    static float fixedDeltaTime();
    static double time();              // game time since start
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static uint64_t frameCount();
    static bool inFixedStep();
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();
    static bool isPaused();
    static bool isFocused();
};

class Runtime {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxFixedStepsPerFrame = 8;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    static Runtime& Current() { return *detail::currentRuntime; }
    static bool HasCurrent() { return detail::currentRuntime != nullptr; }

    // One frame of realDt seconds (the manual clock of tests and of the headless run).
    void Step(float realDt);
    // Steps frames of dt until the game time has advanced by seconds.
    void Advance(float seconds, float dt = 1.0f / 60.0f);
    void AdvanceUntil(const std::function<bool()>& pred, float maxSeconds, float dt = 1.0f / 60.0f);

    // Runs s in a stage after the systems scheduled there before it; a system may run in several stages.
    void Schedule(Stage stage, System* s);
    // Takes s out of every stage.
    void Unschedule(System* s);

    // State a layer keeps per engine (registries, settings, its system of a kind): made on first use,
    // dropped with the runtime after its objects, newest first.
    template <class T>
    struct SystemSlot {
        T* system = nullptr;
    };
    // The system of a kind the engine made for this runtime; a system gives itself when made and
    // withdraws when it goes.
    template <class T>
    void Provide(T* s) {
        State<SystemSlot<T>>().system = s;
    }
    template <class T>
    void Withdraw(T* s) {
        auto& slot = State<SystemSlot<T>>();
        if (slot.system == s) slot.system = nullptr;
    }
    // The current engine's system of a kind, or none.
    template <class T>
    static T* CurrentSystem() {
        return HasCurrent() ? Current().State<SystemSlot<T>>().system : nullptr;
    }

    template <class T>
    T& State() {
        const size_t slot = detail::StateSlot<T>();
        if (slot < states_.size() && states_[slot].get()) return *static_cast<T*>(states_[slot].get());
        return MakeState<T>(slot);
    }

    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);

    // Destroys at once, not at the frame's end (tests, and handlers that must see it gone).
    void DestroyImmediate(Object* target);
    Scene* activeScene() const { return active_; }
    Scene* persistentScene() const { return persistent_.get(); }
    template <class F>
    void ForEachObject(F&& f) const {
        for (auto& [id, o] : objects_) f(o.get());
    }
    GameObject* FindObject(int instanceId) const;
    size_t objectCount() const { return objects_.size(); }

    // Activation is held while building a tree (templates, scenes) so every creation comes first.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Scene registry.
    struct SceneEntry {
        std::string name;
        std::function<void()> builder;
    };
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    // Routines and tasks not yet ended or stopped.
    size_t routineCount() const { return liveRoutines_; }

    // The clock, read-only here: Time sets the scale, Step moves it on.
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }
    uint64_t frame() const { return frame_; }
    // The windowed loop reports each frame's wall-clock length here (a virtual clock may differ).
    void SetMeasuredFrameTime(float seconds) { measuredFrameTime_ = seconds; }
    // Counts tag changes of any object, so indexes keyed by tag know when to rebuild.
    uint64_t tagStamp() const { return tagStamp_; }
    // Counts objects and components destroyed, so code calling out while it holds plain pointers to
    // components knows when to look again.
    uint64_t destroyStamp() const { return destroyStamp_; }

    // Application state.
    int targetFrameRate = -1;
    bool quitRequested = false;
    bool paused = false;
    bool focused = true;

private:
    uint64_t tagStamp_ = 0;
    uint64_t destroyStamp_ = 0;
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Template;
    friend class SceneManager;
    friend class Time;
    friend RoutineHandle RunTask(Task task);
    friend void Cancel(const RoutineHandle& handle);
    friend RoutineHandle detail::StartChild(std::coroutine_handle<> h, PromiseBase& promise, RoutineRecord* parent);
    friend double detail::GameTime();
    friend double detail::RealTime();
    friend uint64_t detail::FrameCount();
    static constexpr double kTimeEpsilon = 1e-6;

    // Objects (GameObject, Template and SceneManager).
    GameObject* CreateObject(std::string name, Transform* parent);
    void RequestDestroy(Object* target, float delay);
    void MarkPersistent(GameObject* root);
    std::vector<SceneEntry>& sceneList() { return sceneList_; }
    bool RequestLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);

    // Lifecycle plumbing (GameObject and Component).
    void OnActivated(GameObject* go);
    void OnDeactivated(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void AwakeComponent(Component* c);

    // Routines.
    RoutineHandle StartRoutine(std::coroutine_handle<> h, PromiseBase& promise, int ownerId, int starterId,
                               bool isTask, RoutineRecord* parent);
    void StopRoutine(const std::shared_ptr<RoutineRecord>& r);
    void StopRoutinesOf(int objectId);
    void StopRoutinesStartedBy(const Component* c);
    void StopAndCancelForComponentsOf(GameObject* go);

    // Delayed calls.
    void AddInvoke(Component* c, std::string name, float delay, float repeat, std::function<void()> fn);
    void CancelInvokes(const Component* c, std::string_view name, bool all);
    bool HasInvoke(const Component* c, std::string_view name) const;

    // Disables every root object of a scene (of all scenes for none), then destroys them: no component
    // of the set is destroyed while another is still enabled.
    void DestroyRoots(const Scene* onlyScene);
    // Calls an application hook on every active, enabled component that overrides it.
    void NotifyApplication(uint8_t hookBit, void (Component::*hook)(bool), bool value);

    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float measuredFrameTime_ = -1;
    double gameTime_ = 0, realTime_ = 0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
    bool inFixed_ = false;

    struct StateBox {
        void* p = nullptr;
        void (*drop)(void*) = nullptr;
        void* get() const { return p; }
    };
    template <class T>
    T& MakeState(size_t slot) {
        T* made = new T();
        PutState(slot, made, [](void* q) { delete static_cast<T*>(q); });
        return *made;
    }
    void PutState(size_t slot, void* p, void (*drop)(void*));
    void DropStates();
    void RunStage(Stage stage, float dt);

    void FixedStep();
    void FlushStarts();
    void RunHookList(HookList list);
    void ResumeRoutines(bool fixedPhase);
    void Resume(RoutineRecord* r);
    void RunInvokes();
    void ProcessSceneLoads();
    void ActivateScene(int buildIndex);
    void FlushDestroys();
    void DestroyNow(Object* target);
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    void DisableTree(GameObject* go);
    void AddToHookLists(Component* c);
    void RemoveFromHookLists(Component* c);
    void ActivateComponents(GameObject* go);
    void CompactHookLists();

    // First, so the layers' state outlives everything else here.
    std::vector<StateBox> states_;
    std::vector<size_t> stateOrder_;
    std::map<int, std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> hookLists_[kHookListCount];
    bool hookListDirty_[kHookListCount] = {};
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingActivate_;
    int buildDepth_ = 0;
    struct PendingDestroy {
        std::weak_ptr<Object> target;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    // Routines: each live record has a slot and is listed under its owning object; each wait it holds
    // is one entry in the queue of its kind, so a frame looks only at what is due and a destroy only at
    // the object's own routines. Entries name the slot and the wait's ticket: one whose record has moved
    // on to another wait, or gone, is dropped when met.
    struct ScheduledRecord;
    std::vector<std::shared_ptr<ScheduledRecord>> routineSlots_;
    std::vector<uint32_t> freeRoutineSlots_;
    size_t liveRoutines_ = 0;
    uint64_t routineOrder_ = 0, waitTicket_ = 0;
    TimerQueue gameTimers_, realTimers_;
    std::vector<TimerEntry> polledWaits_;  // next frame and predicates: checked every frame
    std::vector<TimerEntry> recordWaits_;  // on another routine: checked in physics steps too
    std::vector<TimerEntry> fixedWaits_;   // the next physics step
    struct OwnedList {
        uint32_t first, last;  // slots
    };
    BlockHashMap<int, OwnedList> routinesByOwner_;  // by object id
    std::vector<TimerEntry> passEntries_;  // a pass's candidates, in start order
    void StopRecord(RoutineRecord* r);
    void Enqueue(ScheduledRecord* r);
    void Release(ScheduledRecord* r);
    ScheduledRecord* Holder(const TimerEntry& e) const;
    void Prefetch(uint32_t slot, bool frame) const;
    // Moves the entries still held from a list to the pass.
    void CollectWaits(std::vector<TimerEntry>& from);

    // Delayed calls: in slots that keep their place while a call runs, listed under their object, their
    // times in a queue.
    struct InvokeEntry {
        int componentId = 0, objectId = 0;
        std::weak_ptr<Object> component;
        std::string name;
        double at = 0;
        float repeat = 0;
        std::function<void()> fn;
        bool cancelled = true;
        uint64_t frameAdded = 0, order = 0, ticket = 0;
        uint32_t prevOfObject = 0, nextOfObject = 0;
    };
    std::deque<InvokeEntry> invokes_;
    std::vector<uint32_t> freeInvokeSlots_;
    std::vector<uint32_t> cancelledInvokes_;  // freed once no call is running
    TimerQueue invokeTimers_;
    BlockHashMap<int, uint32_t> invokesByObject_;
    uint64_t invokeOrder_ = 0, invokeTicket_ = 0;
    int invokeDepth_ = 0;
    std::vector<TimerEntry> dueInvokes_;
    void CancelInvoke(uint32_t slot);
    void FreeCancelledInvokes();
    std::vector<System*> systems_;  // every scheduled one, in the order first scheduled
    std::vector<System*> stages_[kStageCount];
    std::vector<SceneEntry> sceneList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> persistent_;
    int pendingSyncLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    double accumulator_ = 0;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
