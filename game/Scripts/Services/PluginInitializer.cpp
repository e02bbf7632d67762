#include "Scripts/Services/PluginInitializer.h"

void PluginInitializer::Awake() {
    // A first scene entered again brings a second start-up object: the services are already up.
    ClaimInstanceOrDestroy();
}

void PluginInitializer::Start() {
    if (Instance() != this) return;
    StartCoroutine(StartUp());
}

engine::Routine PluginInitializer::StartUp() {
    engine::GameObject::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
    if (memoryMonitor) memoryMonitor->SetActive(true);
    if (analyticsManager) analyticsManager->SetActive(true);
    co_await engine::WaitForSeconds{kAdsDelay};
    if (adsCaller) adsCaller->SetActive(true);
}
