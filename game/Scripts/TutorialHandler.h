#pragma once
// Placeholder of the first-play tutorial until its own work lands: the saved step and the
// completion test that the order loop and the start-up read. Not placed in the gameplay scene.
#include "engine/core/object.h"
#include "engine/core/routine.h"

class TutorialHandler : public engine::Component {
public:
    // The scene's value: with it all thirteen steps show and the tutorial ends after the garage.
    static constexpr int kSceneTotalSteps = 14;
    static TutorialHandler* Instance() { return instance_; }

    int totalSteps = 12;
    int CurrentTutorialStep();
    void SetCurrentTutorialStep(int step);
    bool IsTutorialCompleted();
    // No behaviour yet.
    engine::Routine Initialize();

    // Read straight from the save when the tutorial object is not in the scene.
    static int SavedStep(int totalSteps);
    static bool SavedCompleted(int totalSteps = kSceneTotalSteps);

    void Awake() override {
        if (!instance_) instance_ = this;
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline TutorialHandler* instance_ = nullptr;
    int cachedStep_ = 0;
};
