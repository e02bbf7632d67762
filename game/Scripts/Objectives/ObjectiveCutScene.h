#pragma once
// Times a timeline cut-scene in half-second steps and raises its completion when the timeline's
// whole seconds have passed; a rewarded video skips it.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/fx/timeline.h"

class ObjectiveCutScene : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.5f;

    engine::Event<> onComplete;
    engine::Ref<engine::TimelinePlayer> playableDirector;
    int duration = 0;         // the timeline's length in whole seconds
    float currentTime = 0;    // never reset: a cut-scene enabled again after its end completes at once

    // Hooks for the timeline's signals.
    void CutSceneStarted() {}
    void CutSceneEnded() { onComplete.Invoke(); }
    // The skip button.
    void SkipCutSceneBtn();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine CutSceneDurationCoroutine();
    engine::RoutineHandle routine_;
};
