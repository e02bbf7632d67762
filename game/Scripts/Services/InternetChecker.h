#pragma once
// Shows the no-internet popup while the device has no network, checking every 5 s.
#include "engine/core/object.h"
#include "engine/core/routine.h"

class InternetChecker : public engine::Component {
public:
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> closeButton;
    static constexpr float CheckInterval = 5.0f;

    void OnEnable() override;
    void OnDisable() override;
    void CheckInternetConnection();
    void StopInternetChecker();

private:
    engine::Routine CheckRoutine();
    engine::RoutineHandle _checkInternetCoroutine;
};
