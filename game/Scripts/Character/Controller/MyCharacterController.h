#pragma once
// Placeholder of the walking player until its own work lands: only what others already read.
// Not placed in the gameplay scene, so Instance() stays none and callers fall back.
#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class MyCharacterController : public engine::Component {
public:
    static MyCharacterController* Instance() { return instance_; }
    PlayerInfoSO* heroStats = nullptr;
    // No behaviour yet.
    engine::Routine Initialize();

    void Awake() override {
        if (!instance_) instance_ = this;
    }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline MyCharacterController* instance_ = nullptr;
};
