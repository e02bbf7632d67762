#pragma once
// The engine: the runtime and every system, made in one call for a headless run, a windowed run or a
// test, with the frame order declared in one place. The newest engine alive is the current one; the
// facades (Time, Physics, Prefs, SceneManager ...) read it.
#include <functional>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/camera/camera_collider.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

namespace engine {

class InputScriptPlayer;

struct EngineOptions {
    // The preference store; a fresh memory store when none is given.
    std::unique_ptr<PrefStore> prefs;
    // Timed input played at the end of each input stage (not owned).
    InputScriptPlayer* script = nullptr;
};

// The camera rigs' obstacles are the physics world's solid colliders.
class PhysicsCameraObstacles final : public CameraObstacles {
public:
    std::optional<float> SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                                    uint32_t layerMask) override;
};

class Engine {
public:
    // No window, no audio device: the app's headless run.
    static Engine Headless(EngineOptions options = {});
    // The audio device when one opens; the window attaches its renderer to the render stage.
    static Engine Windowed(EngineOptions options = {});
    // As headless, for tests and benchmarks: the same systems the game runs.
    static Engine ForTest(EngineOptions options = {});

    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Runtime& runtime() { return runtime_; }
    PhysicsWorld& physics() { return physics_; }
    InputSystem& input() { return input_; }
    UISystem& ui() { return ui_; }
    AudioSystem& audio() { return audio_; }

    // The manual clock: one frame of realDt seconds, or frames of dt until the game time moved on.
    void Step(float realDt) { runtime_.Step(realDt); }
    void Advance(float seconds, float dt = 1.0f / 60.0f) { runtime_.Advance(seconds, dt); }
    void AdvanceUntil(const std::function<bool()>& pred, float maxSeconds, float dt = 1.0f / 60.0f) {
        runtime_.AdvanceUntil(pred, maxSeconds, dt);
    }

    // The renderer draws each frame at its end; one at a time.
    void AttachRenderer(System* renderer);
    void DetachRenderer(System* renderer);

private:
    Engine(AudioSystem::Output audio, EngineOptions options);

    // Declared in the order they are made; the runtime goes last, tearing its objects down once the
    // systems are gone.
    Runtime runtime_;
    PhysicsWorld physics_;
    InputSystem input_;
    UISystem ui_;
    UIInputBridge uiInput_;
    AudioSystem audio_;
    PhysicsCameraObstacles cameraObstacles_;
    System* renderer_ = nullptr;
    Engine* previous_ = nullptr;
};

}  // namespace engine
