/*
 * Hands the icon, its own transform and the player's to the marker, from Start and again on later
 * enables.
 */
#include "Scripts/Objectives/DistantObjective.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Objectives/DistantObjectiveDisplayer.h"

void DistantObjective::Start() {
    HandOver();
    isInitiale = true;
}

void DistantObjective::OnEnable() {
    // The flag goes up at the end of Start, so an enable before that does nothing.
    if (isInitiale) HandOver();
}

void DistantObjective::HandOver() {
    DistantObjectiveDisplayer* marker = distantObjectiveDisplayer.get();
    if (!marker) {
        MyCustomLogs::LogError("DistantObjective => distantObjectiveDisplayer is missing");
        return;
    }
    MyCharacterController* player = MyCharacterController::Instance();
    // With a null player, Setup logs an error and starts no routine.
    marker->Setup(sprite, transform(), player ? player->transform() : nullptr);
}
