#pragma once
// Placeholder of the minimap wrapper until its own work lands: route calls with no behaviour.
#include "engine/core/object.h"

class MiniMapHandler : public engine::Component {
public:
    static MiniMapHandler* Instance() { return instance_; }
    void ShowRoute(engine::Transform* destination);
    void HideRoute();

    // The route last asked for (nothing is drawn yet).
    engine::Ref<engine::Transform> routeTarget;
    bool routeShown = false;

    void Awake() override {
        if (!instance_) instance_ = this;
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline MiniMapHandler* instance_ = nullptr;
};
