#pragma once
// The flying vehicles. AirVehicle adds the climb input and the air version of the template
// preparation; the helicopter adds its flight model (rotor spin-up, lift and thrust, tilt, yaw and
// self-levelling), its door around the rider's walk in and out, and the downwash on the ground.
#include "Scripts/Vehicle/VehicleBase.h"

class AirVehicle : public VehicleBase {
public:
    float goingUpDownValue = 0;
    float GoingUpDownValue() const { return goingUpDownValue; }

    void OnFlyUpEvent(const engine::CallbackContext& context);
    void OnFlyDownEvent(const engine::CallbackContext& context);
    // Climb on the brake action, descend on the wheelie action, while flown.
    void SubscribeControls() override;
    void UnsubscribeConstrols() override;
    // Edit-time: the helicopter's named nodes, references and corner points, then the end state
    // every prepared vehicle shares.
    bool SetHierarchyAndSetReferences();
    bool AddRequiredComponentsAndSetReferences() override { return SetHierarchyAndSetReferences(); }
    static engine::Transform* FindOrCreateNewObject(const std::string& str, engine::Transform* parentTrans);

private:
    engine::Subscription upSub_, downSub_;
    bool climbSubscribed_ = false;
};

class HelicopterController : public AirVehicle {
public:
    engine::Ref<engine::Transform> wingsTrans;
    float wingsRotationPower = 2;
    float wingsMaxRotationPower = 20;
    engine::Ref<engine::Transform> windParticleTrans;
    float windParticleShowDistance = 10;
    engine::Ref<engine::Transform> doorTrans;
    float openDoorAngle = 50;
    float liftForceRatio = 0.3f;
    float moveForceRatio = 0.3f;
    float tiltAngle = 30;
    float tiltSmoothness = 3;
    float yawSpeed = 100;
    float maxTiltAngle = 30;
    float hoverSmoothValue = 1;
    float currentYaw = 0;
    float currentWingRotationSpeed = 0;
    float currentEnginePower = 0;

    float CurrentEnginePower() const { return currentEnginePower; }

    void OpenDoor(std::function<void()> onDoorOpened);
    void CloseDoor(std::function<void()> onCloseDoor);
    engine::Routine WindParticles();

    void UpdateBehaviour() override;
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingComplete, bool skipTransition) override;
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> onStartExitingVehicle,
                        std::function<void()> onExitVehicleCompleted, bool skipTransition) override;
    void ReleaseVehicleControls() override;
    engine::Routine StartIgnition() override;
    bool AddRequiredComponentsAndSetReferences() override;

    void Start() override;
    void OnEnable() override;

    int windPasses = 0;  // passes of the downwash loop, for tests

private:
    void Rotor(float dt);
    void Forces(engine::Rigidbody* body, float dt);
    void Attitude(float dt);
    engine::Routine BaseStartIgnition() { return VehicleBase::StartIgnition(); }
};
