/*
 * Keeps one review manager alive across scene loads and passes rating and store-page calls to the
 * engine's services. Awake goes on only for the instance that wins the singleton claim; the two
 * public calls do not consult isInitialized.
 */
#include "Scripts/InAppReviewManager.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "engine/services/store.h"

void InAppReviewManager::Awake() {
    if (!ClaimInstanceOrDestroy()) return;
    // Detached first, so that the object kept across loads is a root and does not hang under a
    // scene parent.
    transform()->SetParent(nullptr);
    engine::GameObject::DontDestroyOnLoad(gameObject());
    StartCoroutine(InitializeReviewFlow());
}

engine::Routine InAppReviewManager::InitializeReviewFlow() {
    if (isInitialized) co_return;
    engine::Log::Info("InAppReviewManager: Initializing review flow...");
    isInitialized = true;
    engine::Log::Info("InAppReviewManager: Review flow initialized successfully.");
}

void InAppReviewManager::RequestReview() {
    engine::services::Services::Get().storeReview().RequestReview();
}

void InAppReviewManager::OpenPlayStorePage() {
    // The web page is tried only when the store application did not open, since || stops at the
    // first success.
    const bool opened = engine::platform::OpenStoreApp(applicationId) ||
                        engine::platform::OpenLink(engine::services::StoreWebPage(applicationId));
    // Said only for a page that opened: with neither, the line would report a failure as success.
    if (opened)
        engine::Log::Info("InAppReviewManager: Opened Play Store fallback page.");
    else
        engine::Log::Error("InAppReviewManager: the store page could not be opened");
}
