#pragma once
// Placeholder of the first-play tutorial until its own work lands: the saved step and the
// completion test that the order loop and the start-up read. Not placed in the gameplay scene.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class TutorialHandler : public engine::Component, public engine::Singleton<TutorialHandler> {
public:
    // The scene's value: with it all thirteen steps show and the tutorial ends after the garage.
    static constexpr int kSceneTotalSteps = 14;

    int totalSteps = 12;
    int CurrentTutorialStep();
    void SetCurrentTutorialStep(int step);
    bool IsTutorialCompleted();
    // No behaviour yet.
    engine::Routine Initialize();

    // Read straight from the save when the tutorial object is not in the scene.
    static int SavedStep(int totalSteps);
    static bool SavedCompleted(int totalSteps = kSceneTotalSteps);

    void Awake() override { ClaimInstance(); }

private:
    int cachedStep_ = 0;
};
