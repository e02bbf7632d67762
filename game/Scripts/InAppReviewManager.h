#pragma once
// The store review manager of the whole run: passes a rating request on to the store, and opens the
// store's page of this game (the store application's, else the store's web page).
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class InAppReviewManager : public engine::Component, public engine::Singleton<InAppReviewManager> {
public:
    bool isInitialized = false;
    // The game's identifier in the store: a build setting (letters, digits, '.' and '_').
    std::string applicationId;

    void RequestReview();
    void OpenPlayStorePage();

    void Awake() override;

private:
    engine::Routine InitializeReviewFlow();
};
