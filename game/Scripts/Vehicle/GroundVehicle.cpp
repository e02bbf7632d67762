/*
 * Builds and runs the wheels of a vehicle. Preparation fills wheelDataList and creates a collider
 * per wheel, then Initialize groups pointers to those entries by axle. Steering and the wheel loop
 * work through these groups, so the list must not grow, shrink or be reordered afterwards without
 * running Initialize again. The loop moves the visible wheels and brakes the vehicle while nobody
 * drives it.
 */
#include "Scripts/Vehicle/GroundVehicle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Scripts/MyCustomLogs.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/traffic/traffic.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// Of the two friction settings only the stiffness is written; the rest of the collider's friction
// stays as it was.
void WheelSetting::SetWheel(engine::WheelCollider* wc) const {
    if (!wc) return;
    wc->wheelDampingRate = wheelDampingRate;
    wc->suspensionDistance = suspensionDistance;
    wc->suspensionSpring = engine::JointSpring{spring, damper, targetPosition};
    wc->forwardFriction.stiffness = forwardWheelFriction.stiffness;
    wc->sidewaysFriction.stiffness = sidewayWheelFriction.stiffness;
}

const std::vector<WheelData*>& GroundVehicle::_WheelDataList(WheelPos side) const {
    for (const auto& [pos, list] : wheelDataDict)
        if (pos == side) return list;
    // A shared empty list lets callers loop over a missing axle without a null check, and being
    // static it outlives the returned reference.
    static const std::vector<WheelData*> none;
    return none;
}

void GroundVehicle::SetWheelColliders(bool state) {
    for (WheelData& w : wheelDataList)
        if (auto* wc = w.wheelCollider.get()) wc->SetEnabled(state);
}

// --- lifecycle ---------------------------------------------------------------------------------

void GroundVehicle::Start() {
    StartWheelLoop();
    VehicleBase::Start();
}

void GroundVehicle::OnEnable() {
    // On the first enable the vehicle is not initialised yet and Start begins the loop; later
    // enables restart it here.
    if (isInitialize) StartWheelLoop();
    VehicleBase::OnEnable();
}

void GroundVehicle::StartWheelLoop() {
    // Start and OnEnable may both ask for the loop. Two running at once would do every wheel pass
    // twice, so a live one is kept.
    if (wheelLoop_.valid() && !wheelLoop_.done()) return;
    wheelLoop_ = StartCoroutine(UpdateWheelsCoroutine());
}

engine::Routine GroundVehicle::Initialize() {
    // Cleared first so that a repeated Initialize does not list wheels twice or keep stale
    // pointers.
    wheelDataDict.clear();
    for (WheelData& w : wheelDataList) {
        // Wheels ordered Front, Back, Front give two groups: Front with entries 0 and 2, then Back
        // with entry 1.
        auto it = std::find_if(wheelDataDict.begin(), wheelDataDict.end(),
                               [&](const auto& e) { return e.first == w.wheelPosition; });
        if (it == wheelDataDict.end()) {
            wheelDataDict.emplace_back(w.wheelPosition, std::vector<WheelData*>{});
            // Adding a group may move the storage, so the iterator is taken afresh.
            it = wheelDataDict.end() - 1;
        }
        it->second.push_back(&w);
    }
    // The exhaust stays off until StartIgnition switches it on.
    if (GameObject* exhaust = exhaustParticleParentObj.get())
        exhaust->SetActive(false);
    else
        // Without it the vehicle still drives; only the smoke is missing.
        MyCustomLogs::LogError("GroundVehicle => Initialize() exhaustParticleParentObj is missing on " +
                               gameObject()->name());
    co_await BaseInitialize();
}

void GroundVehicle::UpdateBehaviour() {
    VehicleBase::UpdateBehaviour();
}

void GroundVehicle::HandleSteering() {
    const float dt = engine::Time::fixedDeltaTime();
    // Each step closes a fixed share of the remaining gap. With a rate of 5 and a step of 0.02, k
    // is 0.1: towards 30 degrees the wheel goes from 0 to 3, then to 5.7. The clamp keeps a high
    // rate from overshooting the target.
    const float k = std::clamp(smoothSteerRate * dt, 0.0f, 1.0f);
    for (WheelData* w : _WheelDataList(WheelPos::Front))
        if (auto* wc = w->wheelCollider.get()) wc->steerAngle += k * (currentSteerAngle - wc->steerAngle);
    VehicleBase::HandleSteering();
}

engine::Routine GroundVehicle::UpdateWheelsCoroutine() {
    // Tested again after each wait, so the loop ends by itself once the vehicle is disabled or
    // inactive.
    while (enabled() && gameObject()->activeInHierarchy()) {
        for (auto& [pos, list] : wheelDataDict)
            for (WheelData* w : list) UpdateSingleWheel(*w);
        if (isControlledByPlayer) {
            // The brakes are the brake module's; a vehicle without one must not stay parked-braked.
            if (!HasVehicleModule(VehicleModuleType::DriftHandler))
                for (WheelData& w : wheelDataList)
                    if (auto* wc = w.wheelCollider.get()) wc->brakeTorque = 0;
            // A driven vehicle needs its wheels redrawn on every physics step; a parked one makes
            // do with a pass every 0.1 seconds. After the player takes over, the parked brake can
            // therefore hold for up to about that long.
            co_await engine::WaitForFixedUpdate{};
            continue;
        }
        // Without vehicle info the parked brake torque is 0.
        const float brake = vehicleInfoSO ? static_cast<float>(vehicleInfoSO->breakForce) : 0.0f;
        for (WheelData& w : wheelDataList)
            if (auto* wc = w.wheelCollider.get()) wc->brakeTorque = brake;
        ++parkedBrakePasses;
        co_await engine::WaitForSeconds{0.1f};
    }
}

void GroundVehicle::UpdateSingleWheel(WheelData& w) {
    engine::WheelCollider* wc = w.wheelCollider.get();
    Transform* graphics = w.wheelGraphics.get();
    // A wheel lacking its collider or its graphics is skipped, and the others still update.
    if (!wc || !graphics) return;
    Vec3 pos;
    engine::Quat rot;
    wc->GetWorldPose(pos, rot);
    graphics->SetRotation(rot);
    graphics->SetPosition(pos);
}

engine::Routine GroundVehicle::StartIgnition() {
    if (GameObject* exhaust = exhaustParticleParentObj.get()) {
        // Activated before the particle systems are played, since they sit beneath this object.
        exhaust->SetActive(true);
        std::vector<engine::ParticleSystem*> smoke;
        exhaust->GetComponentsInChildren<engine::ParticleSystem>(smoke);
        for (engine::ParticleSystem* p : smoke) p->Play();
    }
    co_await BaseStartIgnition();
}

engine::Routine GroundVehicle::StopIgnition() {
    // The smoke goes at once, before the base class runs its own shutdown.
    if (GameObject* exhaust = exhaustParticleParentObj.get()) exhaust->SetActive(false);
    co_await BaseStopIgnition();
}

// --- road traffic ---------------------------------------------------------------------------------

void GroundVehicle::TakeVehicleFromTrafficSystem() {
    engine::TrafficSystem* traffic = engine::TrafficSystem::Instance();
    // No traffic system and an unregistered vehicle both give -1. In either case the wheel
    // colliders are left as they are; they are enabled only for a vehicle really taken out of
    // traffic.
    const int index = traffic ? traffic->GetTrafficIndex(gameObject()) : -1;
    if (index == -1) return;
    traffic->RemoveFromTrafficControl(index);
    SetWheelColliders(true);
}

engine::Routine GroundVehicle::RemoveVehicleFromTrafficSystem() {
    // The instance is looked up on each check because it may appear later than this vehicle. If
    // none ever gets initialised, the routine keeps waiting.
    co_await engine::WaitUntil([] {
        engine::TrafficSystem* t = engine::TrafficSystem::Instance();
        return t && t->IsInitialised();
    });
    PlayerTakingThisVehicle();
}

// --- preparation ---------------------------------------------------------------------------------

namespace {
// Walks the whole subtree and keeps the largest scaled side of any mesh, which serves as the
// wheel's diameter. A mesh of 0.2 by 0.6 by 0.6 at scale 1 gives 0.6. Absolute values make
// mirrored, negatively scaled wheels count too.
void MeasureMeshes(Transform* t, float& largest) {
    if (auto* mesh = t->gameObject()->GetComponent<engine::MeshRenderer>()) {
        const Vec3 s = mesh->size * t->lossyScale();
        largest = std::max({largest, std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    }
    for (Transform* ch : t->children()) MeasureMeshes(ch, largest);
}
}  // namespace

bool GroundVehicle::AddRequiredComponentsAndSetReferences() {
    // The base preparation is not run when the wheels fail.
    if (!PrepareWheels()) return false;
    return PrepareBase();
}

bool GroundVehicle::PrepareWheels() {
    Transform* holder = CarHolder();
    if (!holder) {
        MyCustomLogs::LogError("CarHolder Not Found");
        return false;
    }
    // A hand-made table is kept only if it has at least two wheels and each has its transform. One
    // gap discards the table, and it is rebuilt from the children of "Wheels".
    const bool manual = wheelDataList.size() > 1 &&
                        std::all_of(wheelDataList.begin(), wheelDataList.end(),
                                    [](const WheelData& w) { return static_cast<bool>(w.wheelTransform); });
    if (manual) {
        MyCustomLogs::Log("All wheels ware manually assigned, make sure they are correct");
    } else {
        wheelDataList.clear();
        // If this child is missing the list stays empty, and the back wheel check below rejects
        // the vehicle.
        if (Transform* wheels = holder->Find("Wheels")) {
            for (Transform* child : wheels->children()) {
                WheelData w;
                w.wheelTransform = child;
                const std::string& n = child->gameObject()->name();
                w.wheelPosition = WheelPos::Front;
                if (n.find("Front") != std::string::npos) w.wheelPosition = WheelPos::Front;
                // Tested last, so a name holding both "Front" and "Back" counts as Back. A name
                // with none of these words stays Front.
                if (n.find("Back") != std::string::npos || n.find("Rear") != std::string::npos)
                    w.wheelPosition = WheelPos::Back;
                // The first child is taken as the visible wheel; null here makes the check below
                // fail.
                w.wheelGraphics = child->childCount() > 0 ? child->GetChild(0) : nullptr;
                wheelDataList.push_back(w);
            }
        }
    }
    // Every wheel needs its visible wheel and the vehicle a back axle; a template that breaks this
    // is reported and left out rather than given a pivot or colliders at made-up places.
    int backs = 0;
    float backZ = 0;
    for (const WheelData& w : wheelDataList) {
        if (!w.wheelGraphics || !w.wheelTransform) {
            MyCustomLogs::LogError("GroundVehicle => AddRequiredComponentsAndSetReferences() a wheel of " +
                                   gameObject()->name() + " has no visible wheel");
            return false;
        }
        if (w.wheelPosition == WheelPos::Back) {
            ++backs;
            backZ += w.wheelTransform->localPosition().z;
        }
    }
    // Also guards the division by the number of back wheels.
    if (backs == 0) {
        MyCustomLogs::LogError("GroundVehicle => AddRequiredComponentsAndSetReferences() " + gameObject()->name() +
                               " has no Back wheel");
        return false;
    }
    // Shifts the holder so that the back axle lies at the vehicle's origin along z. Two back
    // wheels at z -1.2 average -1.2, so the holder moves to +1.2. Its x and y are reset to 0.
    holder->SetLocalPosition(Vec3(0, 0, -backZ / static_cast<float>(backs)));

    for (WheelData& w : wheelDataList) {
        float largest = 0;
        MeasureMeshes(w.wheelTransform.get(), largest);
        const float candidate = largest * 0.5f;
        // A radius set by hand is kept; 0 means take it from the mesh. A mesh size of 0.6 gives
        // radius 0.3, and with maxSuspension 0 the travel is 0.15, the ray length 0.45 and the
        // circumference about 1.88.
        if (w.wheelRadius == 0) w.wheelRadius = candidate;
        w.maxSuspension = maxSuspension != 0 ? maxSuspension : candidate * 0.5f;
        w.raycastLength = w.wheelRadius + w.maxSuspension;
        w.wheelCircumference = 2.0f * std::numbers::pi_v<float> * w.wheelRadius;
    }

    if (Transform* old = holder->Find("WheelColliders")) {
        // Detached first so that the holder no longer finds the old set, even if the destruction
        // takes effect later.
        old->SetParent(nullptr, true);
        GameObject::Destroy(old->gameObject());
    }
    GameObject* colliders = GameObject::Create("WheelColliders", holder);
    const int wheelLayer = engine::Physics::NameToLayer("WheelCollider");
    for (size_t i = 0; i < wheelDataList.size(); ++i) {
        WheelData& w = wheelDataList[i];
        GameObject* node = GameObject::Create("WheelCollider_" + std::to_string(i), colliders->transform());
        // The world pose of the visible wheel is used, because the new node has a different
        // parent.
        node->transform()->SetPositionAndRotation(w.wheelGraphics->position(), w.wheelGraphics->rotation());
        // A negative index means the project has no such layer, and the node keeps its default
        // one.
        if (wheelLayer >= 0) node->SetLayer(wheelLayer);
        auto* wc = node->AddComponent<engine::WheelCollider>();
        wc->radius = w.wheelRadius;
        wc->suspensionDistance = w.maxSuspension;
        (w.wheelPosition == WheelPos::Front ? frontWheelSetting : backWheelSetting).SetWheel(wc);
        w.wheelCollider = wc;
    }

    Transform* trails = holder->Find("TyreTrails");
    if (!trails) {
        MyCustomLogs::LogError("TyreTrails Object Not Present In " + holder->gameObject()->name());
        return false;
    }
    // Trails are matched to wheels by index, so there must be at least as many; extra children are
    // ignored.
    if (trails->childCount() < static_cast<int>(wheelDataList.size())) {
        MyCustomLogs::LogError("GroundVehicle => AddRequiredComponentsAndSetReferences() TyreTrails of " +
                               gameObject()->name() + " has fewer children than wheels");
        return false;
    }
    for (size_t i = 0; i < wheelDataList.size(); ++i) {
        WheelData& w = wheelDataList[i];
        Transform* trail = trails->GetChild(static_cast<int>(i));
        trail->SetLocalPosition(w.wheelTransform->localPosition());
        w.tyreTrailRenderer = trail->gameObject()->GetComponent<engine::TrailRenderer>();
        // Smoke is optional: a trail without a child leaves it null and does not fail the
        // preparation.
        w.tyreTyreSmoke = trail->childCount() > 0 ? trail->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>()
                                                  : nullptr;
    }
    return true;
}
