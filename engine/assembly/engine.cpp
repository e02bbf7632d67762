#include "engine/assembly/engine.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
}  // namespace

Engine::Engine(AudioSystem::Output audio, EngineOptions options)
    : physics_(runtime_), input_(runtime_), ui_(runtime_), uiInput_(ui_, input_), audio_(runtime_, audio) {
    previous_ = g_engine;
    g_engine = this;
    Prefs::Install(std::move(options.prefs));
    input_.SetScriptPlayer(options.script);
    runtime_.Provide<CameraObstacles>(&cameraObstacles_);

    // The frame order. The runtime's own work sits between the stages (see Stage):
    //   input events       input, then the audio clock
    //   each fixed step    physics-step hooks, physics, routines waiting on the step
    //   the frame          frame hooks, routines, delayed calls, tweens, late frame (cameras)
    //   after late frame   UI layout, then audio out
    //   end of frame       destruction, scene switch, then the renderer (windowed runs)
    runtime_.Schedule(Stage::Input, &input_);
    runtime_.Schedule(Stage::Input, &audio_);
    runtime_.Schedule(Stage::PhysicsStep, &physics_);
    runtime_.Schedule(Stage::AfterLateFrame, &ui_);
    runtime_.Schedule(Stage::AfterLateFrame, &audio_);
}

Engine::~Engine() {
    runtime_.Withdraw<CameraObstacles>(&cameraObstacles_);
    g_engine = previous_;
}

std::optional<float> PhysicsCameraObstacles::SphereCast(const Vec3& origin, float radius, const Vec3& dir,
                                                        float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    if (!Physics::SphereCast(origin, radius, dir, hit, maxDistance, layerMask, QueryTriggerInteraction::Ignore))
        return std::nullopt;
    return hit.distance;
}

Engine Engine::Headless(EngineOptions options) { return Engine(AudioSystem::Output::Silent, std::move(options)); }
Engine Engine::Windowed(EngineOptions options) { return Engine(AudioSystem::Output::Device, std::move(options)); }
Engine Engine::ForTest(EngineOptions options) { return Engine(AudioSystem::Output::Silent, std::move(options)); }

Engine& Engine::Current() { return *g_engine; }
bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::AttachRenderer(System* renderer) {
    if (renderer_ && renderer_ != renderer) runtime_.Unschedule(renderer_);
    renderer_ = renderer;
    if (renderer) runtime_.Schedule(Stage::Render, renderer);
}

void Engine::DetachRenderer(System* renderer) {
    if (!renderer || renderer_ != renderer) return;
    runtime_.Unschedule(renderer);
    renderer_ = nullptr;
}

}  // namespace engine
