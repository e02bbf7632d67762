// The template preparation of the vehicle base: body collider, corner points, centre of mass,
// body, minimap parts, the required modules and the enter point.
#include <cmath>
#include <functional>


#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/GroundVehicle.h"
#include "Scripts/Vehicle/HelicopterController.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

// Half sizes of a box collider's world bounds, worked out from its shape so it also holds before
// the collider has joined a physics world.
Vec3 WorldHalfSize(const engine::BoxCollider* box) {
    // The centre of the collider is not included, only the extent along each world axis. The size
    // is scaled first and then turned, so e is the half size of the upright box that encloses the
    // rotated one.
    const Transform* t = box->transform();
    const Vec3 half = box->size() * t->lossyScale() * 0.5f;
    const glm::mat3 r = glm::mat3_cast(t->rotation());
    Vec3 e(0);
    // glm stores matrices by column, so r[0][row] is how far the box's own x axis reaches along
    // world axis row. Absolute values make the three reaches add up instead of cancelling. Half
    // sizes (1, 0.5, 2) turned 90 degrees about y give (2, 0.5, 1).
    for (int row = 0; row < 3; ++row)
        e[row] = std::abs(r[0][row]) * half.x + std::abs(r[1][row]) * half.y + std::abs(r[2][row]) * half.z;
    return e;
}

// Depth first, the node itself before its children, so with several boxes the first one in
// hierarchy order wins. Null when the subtree has none.
engine::BoxCollider* FirstBox(Transform* t) {
    if (auto* box = t->gameObject()->GetComponent<engine::BoxCollider>()) return box;
    for (Transform* ch : t->children())
        if (auto* box = FirstBox(ch)) return box;
    return nullptr;
}

// Keeps a component that is already there, with its settings, so preparing a template twice does
// not stack duplicates.
template <class T>
T* GetOrAdd(GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
}

}  // namespace

Transform* VehicleBase::CarHolder() const {
    return transform()->Find("CarHolder");
}

bool VehicleBase::AddRequiredComponentsAndSetReferences() {
    return PrepareBase();
}

// Stops before changing anything when the holder is missing, so isPrepared keeps its old value.
// The order matters after that: the corners and the shared end state both read bodyCollider, and
// FinishPreparation dereferences it without a check.
bool VehicleBase::PrepareBase() {
    Transform* holder = CarHolder();
    if (!holder) {
        MyCustomLogs::LogError("CarHolder Not Found");
        return false;
    }
    // A collider assigned beforehand is kept, then one found under the holder is used, and only
    // then is a new one created.
    if (!bodyCollider) {
        bodyCollider = FirstBox(holder);
        if (!bodyCollider) {
            GameObject* colliders = GameObject::Create("Colliders", holder);
            GameObject* body = GameObject::Create("BodyCollider", colliders->transform());
            bodyCollider = body->AddComponent<engine::BoxCollider>();
        }
    }
    SetCornersForPath();
    FinishPreparation();
    return true;
}

// Both the ground path and AirVehicle end here. bodyCollider must be set by now; the other parts
// are looked up or added.
void VehicleBase::FinishPreparation() {
    cOM = transform()->Find("COM");
    if (!cOM) {
        GameObject* com = GameObject::Create("COM", transform());
        // Only a newly created centre of mass is placed by this rule; an existing COM node keeps
        // its position. A box 2 units high puts it at local y -1, and the lowered centre makes the
        // body harder to tip over.
        const float h = WorldHalfSize(bodyCollider.get()).y * 2.0f;
        com->transform()->SetLocalPosition(Vec3(0, -h / 2, 0));
        cOM = com->transform();
    }
    GameObject* root = gameObject();
    rb = GetOrAdd<engine::Rigidbody>(root);
    minimapItem = GetOrAdd<engine::MiniMapItem>(root);
    minimapCamera = GetOrAdd<engine::MiniMapCamera>(root);
    if (!root->GetComponent<VehicleSoundHandler>()) root->AddComponent<VehicleSoundHandler>();
    // The engine drives wheels and binds the brake module at its set-up: a wheeled vehicle gets
    // both together, a flying one neither.
    if (dynamic_cast<GroundVehicle*>(this) && !root->GetComponent<VehicleGearBoxHandler>()) {
        root->AddComponent<VehicleGearBoxHandler>();
        if (!root->GetComponent<VehicleDriftHandler>()) root->AddComponent<VehicleDriftHandler>();
    }
    GameObject* bodyObj = bodyCollider->gameObject();
    // An enter point that is already assigned may sit on another object and is left alone.
    // Otherwise the one on the collider's object is used, after adding it if needed.
    if (!enterVehicleInteractable && !bodyObj->GetComponent<EnterVehicleInteractable>())
        bodyObj->AddComponent<EnterVehicleInteractable>();
    if (!enterVehicleInteractable) enterVehicleInteractable = bodyObj->GetComponent<EnterVehicleInteractable>();
    // Collected after the additions above, so the new modules are included, and cleared first so
    // that a second run does not list them twice.
    vehicleModuleBaseArr.clear();
    std::vector<VehicleModuleBase*> modules;
    root->GetComponents<VehicleModuleBase>(modules);
    for (VehicleModuleBase* m : modules) {
        m->UpdateReferences();
        // References are filled in here, but the modules stay off in the template until something
        // enables them.
        m->SetEnabled(false);
        vehicleModuleBaseArr.emplace_back(m);
    }
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(false);
    if (auto* item = minimapItem.get()) item->SetEnabled(false);
    rb->SetKinematic(false);
    // Set last, once every step has run. VehicleManager::Initialize reads it to decide whether the
    // vehicle joins the roster.
    isPrepared = true;
}

void VehicleBase::SetCornersForPath() {
    BuildCorners(CarHolder(), vehicleCornerOffset, vehicleGateOffset);
}

void VehicleBase::BuildCorners(Transform* holder, Vec3 c, Vec3 g) {
    engine::BoxCollider* box = bodyCollider.get();
    if (!holder || !box) return;
    // The old set is detached before it is destroyed, so the holder no longer has it as a child
    // when a new node of the same name is made.
    if (Transform* old = holder->Find("CornersForPath")) {
        old->SetParent(nullptr, true);
        GameObject::Destroy(old->gameObject());
    }
    vehicleCornerTransList.clear();
    GameObject* corners = GameObject::Create("CornersForPath", holder);
    const Vec3 e = WorldHalfSize(box);
    // The first four points go round the box in order, starting at -x -z, and the fifth is the
    // gate point on the -x side. For an unscaled, unrotated box with half sizes (1, 0.5, 2) and
    // offset (1, 1, 1), the corners lie at x -2 or 2 and z -3 or 3 from its centre.
    const Vec3 local[5] = {Vec3(-e.x - c.x, -e.y, -e.z - c.z), Vec3(e.x + c.x, -e.y, -e.z - c.z),
                           Vec3(e.x + c.x, -e.y, e.z + c.z), Vec3(-e.x - c.x, -e.y, e.z + c.z),
                           Vec3(-e.x - g.x, -e.y, g.z)};
    const float rootY = transform()->position().y;
    for (int i = 0; i < 5; ++i) {
        Vec3 p = box->transform()->TransformPoint(local[i]);
        // The height from the box is replaced: corners sit level with the vehicle root, and the
        // gate point is g.y above it.
        p.y = rootY + (i == 4 ? g.y : 0.0f);
        GameObject* point = GameObject::Create("", corners->transform());
        point->transform()->SetPositionAndRotation(p, engine::Quat(1, 0, 0, 0));
        vehicleCornerTransList.emplace_back(point->transform());
    }
    MyCustomLogs::Log("Corners Created Successfully");
}

// --- the air version -------------------------------------------------------------------------------

bool AirVehicle::SetHierarchyAndSetReferences() {
    Transform* root = transform();
    Transform* holder = FindOrCreateNewObject("VehicleHolder", root);
    // With a COM node already under the root, FinishPreparation keeps its position instead of
    // lowering it by half the body height.
    cOM = FindOrCreateNewObject("COM", root);
    Transform* body = FindOrCreateNewObject("Body", holder);
    thirdPersonCameraPosTrans = FindOrCreateNewObject("ThirdPersonCameraPosTrans", body);
    Transform* colliders = FindOrCreateNewObject("Colliders", holder);
    Transform* bodyObj = FindOrCreateNewObject("BodyCollider", colliders);
    bodyCollider = bodyObj->gameObject()->GetComponent<engine::BoxCollider>();
    if (!bodyCollider) bodyCollider = bodyObj->gameObject()->AddComponent<engine::BoxCollider>();
    // One enter point, however often the preparation runs.
    if (!bodyObj->gameObject()->GetComponent<EnterVehicleInteractable>())
        bodyObj->gameObject()->AddComponent<EnterVehicleInteractable>();
    enterVehicleInteractable = bodyObj->gameObject()->GetComponent<EnterVehicleInteractable>();
    brakeLightObj = FindOrCreateNewObject("BrakeLights", holder)->gameObject();
    FindOrCreateNewObject("AudioFiles", root);
    // Uses fixed margins of 0.5 rather than vehicleCornerOffset and vehicleGateOffset, so those
    // two fields have no effect on this path.
    BuildCorners(holder, Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0, 0));
    // The base steps look for "CarHolder", which a flying vehicle has not; the shared end state
    // is completed here instead of by hand.
    FinishPreparation();
    return true;
}
