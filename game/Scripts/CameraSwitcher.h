#pragma once
// The gameplay scene's camera switcher: the rendering camera, the three orbiting rigs and the
// switch that aims one of them at a target and makes it the live one.
#include <array>

#include "engine/camera/virtual_camera.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/core/visual.h"

class CameraSwitcher : public engine::Component, public engine::Singleton<CameraSwitcher> {
public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::VirtualCamera> thirdPersonCamera;
    engine::Ref<engine::VirtualCamera> vehicleThirdPersonCamera;
    engine::Ref<engine::VirtualCamera> firstPersonCamera;
    engine::Ref<engine::Transform> phoneHoldingPosTrans;
    engine::Ref<engine::VirtualCamera> currentVirtualCameraBase;
    engine::Ref<engine::VirtualCameraOffset> thirdPersonCameraOffet;
    engine::Ref<engine::Transform> aimTargetTrans;
    // Switches counted towards the next interstitial request.
    int ShowAd = 0;

    engine::VirtualCamera* ThirPersonCamera() const { return thirdPersonCamera.get(); }
    engine::VirtualCamera* VehicleThirdPersonCamera() const { return vehicleThirdPersonCamera.get(); }
    engine::VirtualCamera* FirstPersonCamera() const { return firstPersonCamera.get(); }
    engine::Transform* PhoneHoldingPosTrans() const { return phoneHoldingPosTrans.get(); }
    engine::Event<engine::VirtualCamera*>& OnCameraSwitch() { return onCameraSwitch; }
    engine::Transform* GetTarget() const { return aimTargetTrans.get(); }

    void SwitchCamera(engine::Transform* targetTrans, engine::VirtualCamera* virtualCamera);
    void SwitchToThirdPersonCamera(engine::Transform* targetTrans) {
        SwitchCamera(targetTrans, thirdPersonCamera.get());
    }
    void SwitchToVehicleThirdPersonCamera(engine::Transform* targetTrans) {
        SwitchCamera(targetTrans, vehicleThirdPersonCamera.get());
    }
    void SwitchToFirstPersonCamera(engine::Transform* targetTrans) {
        SwitchCamera(targetTrans, firstPersonCamera.get());
    }

    // The priority a rig rests at (the live one stands one above it).
    int RestingPriority(const engine::VirtualCamera* rig) const;

    void Awake() override;

private:
    engine::Event<engine::VirtualCamera*> onCameraSwitch;
    struct Resting {
        engine::Ref<engine::VirtualCamera> rig;
        int priority = 0;
    };
    std::array<Resting, 3> resting_{};
    bool restingTaken_ = false;
    void TakeRestingPriorities();
};
