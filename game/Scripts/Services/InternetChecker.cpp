/*
 * Polls the network state and shows or hides the popup to match. OnEnable starts the polling
 * coroutine and OnDisable stops it, so a disabled checker leaves the popup as the last check set
 * it. StopInternetChecker checks once more before it deactivates its own object.
 */
#include "Scripts/Services/InternetChecker.h"

#include "Scripts/Services/AnalyticsManager.h"
#include "engine/platform/platform.h"

void InternetChecker::OnEnable() {
    if (!canvas) {
        AnalyticsManager::Log("NoInternetPopup reference is missing.");
        SetEnabled(false);
        return;
    }
    canvas->SetActive(false);
    _checkInternetCoroutine = StartCoroutine(CheckRoutine());
}

void InternetChecker::OnDisable() {
    if (_checkInternetCoroutine) StopCoroutine(_checkInternetCoroutine);
    _checkInternetCoroutine = {};
}

engine::Routine InternetChecker::CheckRoutine() {
    for (;;) {
        CheckInternetConnection();
        co_await engine::WaitForSeconds{CheckInterval};
    }
}

void InternetChecker::CheckInternetConnection() {
    if (!canvas) return;
    canvas->SetActive(engine::platform::Reachability() == engine::platform::NetworkReachability::NotReachable);
}

void InternetChecker::StopInternetChecker() {
    CheckInternetConnection();
    gameObject()->SetActive(false);
}
