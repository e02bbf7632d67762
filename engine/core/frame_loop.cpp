// The clock and the frame loop; application pause and focus.
#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/tween.h"

namespace engine {

// Runs one physics tick. Code called inside it sees the fixed step in deltaTime_; the frame's own
// value is put back at the end. Pending starts go first, so a component enabled since the last
// flush gets Start before its first FixedUpdate.
void Runtime::FixedStep() {
    inFixed_ = true;
    const float frameDt = deltaTime_;
    deltaTime_ = kFixedStep;
    FlushStarts();
    RunHookList(kListFixed);
    RunStage(Stage::PhysicsStep, kFixedStep);
    ResumeRoutines(true);
    deltaTime_ = frameDt;
    inFixed_ = false;
}

void Runtime::Step(float realDt) {
    // The negated test also catches NaN, for which >= is false.
    if (!(realDt >= 0) || !std::isfinite(realDt)) realDt = 0;
    ++frame_;
    unscaledDeltaTime_ = realDt;
    deltaTime_ = realDt * timeScale_;
    realTime_ += realDt;
    gameTime_ += deltaTime_;

    ProcessSceneLoads();
    RunStage(Stage::Input, unscaledDeltaTime_);

    accumulator_ += deltaTime_;
    int steps = 0;
    // An accumulator of 2.5 steps runs two, if the cap allows, and leaves half a step for the next
    // frame.
    while (accumulator_ + kTimeEpsilon >= kFixedStep && steps < kMaxFixedStepsPerFrame) {
        accumulator_ -= kFixedStep;
        FixedStep();
        ++steps;
    }
    // Bounded catch-up: a long frame drops the time it could not simulate.
    if (steps == kMaxFixedStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0;
    // The tolerance can let a step run a hair early, leaving a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;

    FlushStarts();
    RunHookList(kListUpdate);
    ResumeRoutines(false);
    RunInvokes();
    Tweens::Advance(deltaTime_, unscaledDeltaTime_);
    RunHookList(kListLate);
    RunStage(Stage::AfterLateFrame, unscaledDeltaTime_);
    FlushDestroys();
    if (pendingSyncLoad_ >= 0) {
        const int idx = pendingSyncLoad_;
        // Cleared before activating, so an index set meanwhile is not wiped.
        pendingSyncLoad_ = -1;
        ActivateScene(idx);
    }
    CompactHookLists();
    RunStage(Stage::Render, unscaledDeltaTime_);
}

void Runtime::Advance(float seconds, float dt) {
    const double end = gameTime_ + seconds;
    int guard = 0;
    while (gameTime_ + kTimeEpsilon < end && guard++ < 10000000) {
        // The last step is trimmed to land on end: at time scale 2 with 0.1 game seconds left, it
        // takes at most 0.05 real seconds.
        Step(timeScale_ > 0 ? static_cast<float>(std::min<double>(dt, (end - gameTime_) / timeScale_)) : dt);
        // Game time stands still at scale 0, so one step is run and the loop ends.
        if (timeScale_ <= 0) break;
    }
}

void Runtime::AdvanceUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
    // Measured in real time, so the limit still arrives when the time scale is 0.
    const double end = realTime_ + maxSeconds;
    while (!pred() && realTime_ < end) Step(dt);
}


// --- application state -------------------------------------------------------------

void Runtime::NotifyApplication(uint8_t hookBit, void (Component::*hook)(bool), bool value) {
    // Collected first: a handler may destroy or add components.
    std::vector<std::weak_ptr<Object>> targets;
    for (auto& [id, o] : objects_)
        for (auto& c : o->components_)
            if ((c->hooks_ & hookBit) && c->isActiveAndEnabled()) targets.push_back(c);
    for (auto& w : targets)
        if (auto s = w.lock(); s && !s->destroyed()) (static_cast<Component*>(s.get())->*hook)(value);
}

void Runtime::SetApplicationPaused(bool p) {
    paused = p;
    NotifyApplication(kHookPause, &Component::OnApplicationPause, p);
}

void Runtime::SetApplicationFocus(bool f) {
    focused = f;
    NotifyApplication(kHookFocus, &Component::OnApplicationFocus, f);
}

}  // namespace engine
