#pragma once
// The base of every rideable vehicle: tuning, seat, body and centre of mass, the module registry,
// ignition, the steering target, the hand-over of controls, the view flag, ground detection with a
// blob shadow, contact damage and the upright reset.
#include <functional>
#include <utility>
#include <vector>

#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/IDamagableInterface.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/input_action.h"
#include "engine/physics/physics.h"

class VehicleSeatInfoBase;
class VehicleModuleBase;
class EnterVehicleInteractable;
class MyCharacterController;
class CharacterRigHandler;
namespace engine {
class MiniMapItem;
class MiniMapCamera;
}  // namespace engine

enum class VehicleType { None = 0, Bike = 1, Car = 2, Scooty = 3, Hoverboard = 4, Helicopter = 5 };
enum class VehicleModuleType { GearBox = 0, SoundHandler = 1, DriftHandler = 2, NOSHandler = 3 };

class VehicleBase : public engine::Component, public engine::ContactListener, public IDamagableInterface {
public:
    VehicleInfoSO* vehicleInfoSO = nullptr;
    engine::Ref<VehicleSeatInfoBase> vehicleInfoSeatBase;
    engine::Ref<engine::GameObject> brakeLightObj;
    engine::Ref<engine::Transform> thirdPersonCameraPosTrans;
    engine::Ref<engine::Transform> firstPersonCameraPosTrans;
    engine::Ref<engine::Transform> handleTrans;
    engine::Ref<engine::Transform> handPivotTrans;
    engine::Ref<engine::Transform> shadowHolder;
    float shadowShowDistance = 10;
    engine::LayerMask groundLayerToDetect = 0;
    float smoothSteerRate = 10;
    float turnSmoothValue = 10;
    engine::Ref<engine::GameObject> playerHandObj;
    engine::Vec3 vehicleCornerOffset{1, 1, 1};
    engine::Vec3 vehicleGateOffset{0, 0, 0};
    VehicleType vehicleType = VehicleType::None;
    engine::Ref<engine::BoxCollider> bodyCollider;
    std::vector<engine::Ref<engine::Transform>> vehicleCornerTransList;
    engine::Ref<EnterVehicleInteractable> enterVehicleInteractable;
    engine::Ref<engine::MiniMapCamera> minimapCamera;
    engine::Ref<engine::MiniMapItem> minimapItem;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> cOM;
    std::vector<engine::Ref<VehicleModuleBase>> vehicleModuleBaseArr;

    bool isInitialize = false;
    // Set by a preparation that found every named part; the roster leaves other templates out.
    bool isPrepared = false;
    // Registry order is insertion order, so a small list of pairs rather than a sorted map.
    std::vector<std::pair<VehicleModuleType, engine::Ref<VehicleModuleBase>>> vehicleModuleTypeDict;
    bool isControlledByPlayer = false;
    float triggerCoolDown = 0;
    engine::Vec2 moveInput{0, 0};
    bool isGrounded = false;
    bool isFirstPerson = false;
    float groundYPos = 0;
    float distanceFromGround = 0;
    engine::Ref<MyCharacterController> myCharacterController;
    float currentSteerAngle = 0;
    float currentSpeed = 0;
    engine::Event<bool> onCameraViewChange;

    // --- properties ---
    engine::Rigidbody* RB() const { return rb.get(); }
    VehicleInfoSO* VehicleInfo() const { return vehicleInfoSO; }
    VehicleType GetVehicleType() const { return vehicleType; }
    void SetVehicleType(VehicleType t) { vehicleType = t; }
    VehicleSeatInfoBase* GetVehicleSeatInfoBase() const { return vehicleInfoSeatBase.get(); }
    engine::MiniMapCamera* MinimapCamera() const { return minimapCamera.get(); }
    engine::MiniMapItem* MinimapItem() const { return minimapItem.get(); }
    engine::GameObject* BrakeLightObj() const { return brakeLightObj.get(); }
    engine::Transform* ThirdPersonCameraPosTrans() const { return thirdPersonCameraPosTrans.get(); }
    engine::Transform* FirstPersonCameraPosTrans() const { return firstPersonCameraPosTrans.get(); }
    engine::Transform* _COM() const { return cOM.get(); }
    bool IsControlledByPlayer() const { return isControlledByPlayer; }
    const std::vector<engine::Ref<engine::Transform>>& VehicleCornersTransList() const {
        return vehicleCornerTransList;
    }
    bool IsInitialize() const { return isInitialize; }
    float SmoothSteerRate() const { return smoothSteerRate; }
    EnterVehicleInteractable* GetEnterVehicleInteractable() const;
    engine::BoxCollider* BodyCollider() const { return bodyCollider.get(); }
    bool IsGrounded() const { return isGrounded; }
    float GroundYPos() const { return groundYPos; }
    float DistanceFromGround() const { return distanceFromGround; }
    engine::Transform* HandleTrans() const { return handleTrans.get(); }
    engine::Transform* HandPivotTrans() const { return handPivotTrans.get(); }
    float CurrentSteerAngle() const { return currentSteerAngle; }
    engine::Event<bool>& OnCameraViewChange() { return onCameraViewChange; }
    float HorizontalInput() const { return moveInput.x; }
    float VerticalInput() const { return moveInput.y; }
    int MaxSpeed() const { return vehicleInfoSO ? vehicleInfoSO->maxSpeed : 0; }
    float MinSteerAngle() const { return vehicleInfoSO ? static_cast<float>(vehicleInfoSO->minSteerAngle) : 0; }
    // Body speed in km/h; also kept in currentSpeed.
    float CurrentSpeed();

    // The registered module of a type, or none (logged) when the vehicle does not carry one.
    VehicleModuleBase* GetVehicleModuleBase(VehicleModuleType type) const;
    // Whether a module of the type is registered, without the lookup's error line.
    bool HasVehicleModule(VehicleModuleType type) const;
    template <class T>
    T* GetVehicleModule(VehicleModuleType type) const {
        return dynamic_cast<T*>(GetVehicleModuleBase(type));
    }

    // --- the virtual surface the hand-over and the concrete vehicles use ---
    void TakeDamage(float damageValue, engine::Vec3 hitPoint, NatureElementType hitElement,
                    float stunDuration) override;
    virtual engine::Routine Initialize();
    virtual void UpdateBehaviour();
    virtual void HandleSteering();
    virtual void PlayerTakingThisVehicle() {}
    virtual void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                                 std::function<void()> onSittingSittingVehicleComplete, bool skipTransition);
    virtual void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExiting,
                                std::function<void()> onExitVehicle, bool skipTransition);
    virtual void TakeVehicleControls(MyCharacterController* _myCharacterController,
                                     CharacterRigHandler* characterRigHandler);
    virtual void ReleaseVehicleControls();
    virtual void SetForFirstPerson();
    virtual void SetForThirdPerson();
    virtual void SubscribeControls();
    virtual void UnsubscribeConstrols();
    virtual engine::Routine StartIgnition();
    virtual engine::Routine StopIgnition();
    // Edit-time preparation of the template; never called while playing.
    virtual bool AddRequiredComponentsAndSetReferences();
    void SetCornersForPath();

    void RefillFuel();
    engine::Routine ResetPositionCoroutine();
    void ResetPosition();

    void OnMoveEvent(const engine::CallbackContext& context);
    void OnCameraSwitch(const engine::CallbackContext& context);
    // A movement vector from outside, made safe: NaN reads as zero, each axis within -1..1.
    static engine::Vec2 SafeInput(engine::Vec2 v);

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionEnter(const engine::Collision& collision) override { OnCollisionStay(collision); }

    // How many times the parked brake or the ignition ran, for tests.
    int ignitionRuns = 0;

protected:
    engine::Routine GroundDetection();
    // Shared body of the base preparation; false when the template lacks a required node.
    bool PrepareBase();
    // The end state every prepared vehicle shares once its body collider and corners are set:
    // centre of mass, body, minimap parts, modules, enter point.
    void FinishPreparation();
    // The four corners and the gate point around the body collider, under holder.
    void BuildCorners(engine::Transform* holder, engine::Vec3 cornerOffset, engine::Vec3 gateOffset);
    // Turns a door about its local up to angle degrees; done runs at the end (at once without a door).
    static void TurnDoor(engine::Transform* door, float angle, float seconds, std::function<void()> done);
    // The walk in through a door: it opens, the rider is put on the seat point (turned in 0.5 s,
    // moved in 1 s), the door closes, then the base entering seats him.
    void EnterThroughDoor(engine::Transform* playerTrans, engine::Transform* door, float openAngle,
                          std::function<void()> onSeated);
    engine::Transform* CarHolder() const;
    engine::RoutineHandle initRoutine_;

private:
    engine::Subscription moveSub_;
    engine::Subscription cameraSub_;
    bool subscribed_ = false;
    bool startedOnce_ = false;
};
