#pragma once
// The services start-up object, kept for the whole run: at its first frame it switches on the
// memory monitor and the analytics, and 3 s later the ads.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class PluginInitializer : public engine::Component, public engine::Singleton<PluginInitializer> {
public:
    engine::Ref<engine::GameObject> memoryMonitor;
    engine::Ref<engine::GameObject> analyticsManager;
    engine::Ref<engine::GameObject> adsCaller;

    static constexpr float kAdsDelay = 3.0f;

    void Awake() override;
    void Start() override;

private:
    engine::Routine StartUp();
};
