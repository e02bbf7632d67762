#include "Scripts/TutorialHandler.h"

#include "Scripts/SaveSystem.h"

int TutorialHandler::SavedStep(int) {
    return SaveSystem::CurrentTutorialStep();
}
bool TutorialHandler::SavedCompleted(int total) {
    return SaveSystem::CurrentTutorialStep() >= total - 1;
}

int TutorialHandler::CurrentTutorialStep() {
    cachedStep_ = SaveSystem::CurrentTutorialStep();
    return cachedStep_;
}
void TutorialHandler::SetCurrentTutorialStep(int step) {
    cachedStep_ = step;
    SaveSystem::SetCurrentTutorialStep(step);
}
bool TutorialHandler::IsTutorialCompleted() {
    return CurrentTutorialStep() >= totalSteps - 1;
}
engine::Routine TutorialHandler::Initialize() {
    co_return;
}
