/*
 * Builds the playable courier in code and wires its parts together. BuildCourier runs the main
 * chain in a fixed order: layer names, input hub, camera rigs, character, and last the link from
 * the camera's cone detector to the controller, which does not exist earlier. The touch controls
 * and the city colliders are separate calls. Keys, pads and touch controls all feed the same named
 * actions, and the touch side is matched by control name alone. Layer numbers are the other shared
 * thread: the ground check, the camera collision and the cone casts depend on the layers assigned
 * to the character and the city.
 */
#include "player/Courier.h"

#include <string>

#include "Scripts/Bridge/PlayerInput.h"
#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/Character/Controller/FirstPersonHandler.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/Character/Controller/ThirdPersonHandler.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "city/city_builder.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/rig.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "gameplay/DataAssets.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

GameObject* Child(const char* name, Transform* parent) {
    return GameObject::Create(name, parent);
}

// Turns an action name into its virtual control name, so "Nos" becomes "OnScreen/Nos".
// AddCourierActions binds to this name and BuildOnFootControls creates the buttons with it; if the
// two sides differed, a touch button would press nothing.
std::string OnScreenName(const char* action) {
    return std::string("OnScreen/") + action;
}

// Right stick looking: the stick becomes a screen drag of a finger that did not start over the UI.
class GamepadLookDrag : public engine::Component {
public:
    // At full deflection and 60 frames per second this gives 900 / 60 = 15 pixels of drag per
    // frame. Scaling by the unscaled frame time keeps the turning speed the same at other frame
    // rates and when game time is slowed or paused.
    float pixelsPerSecond = 900.0f;
    void Update() override {
        engine::InputSystem* in = engine::InputSystem::Current();
        if (!in) return;
        const Vec2 stick = in->ReadBinding(stick_);
        // A stick at rest injects nothing at all, rather than a drag of zero length.
        if (stick.x != 0 || stick.y != 0)
            in->InjectDrag(stick * pixelsPerSecond * engine::Time::unscaledDeltaTime());
    }

private:
    engine::InputBinding stick_ = engine::InputBinding::Stick(engine::GamepadStick::Right);
};

// Creates one limb's IK constraint under the rig, with a child named after it, such as
// "LeftHandIK_target", as the goal. The three bones go from the body outwards: upper arm, lower
// arm, hand. They are looked up once and stored, so the skeleton must be bound before this is
// called.
engine::TwoBoneIKConstraint* Limb(Transform* rig, const char* name, const engine::HumanSkeleton& s,
                                  engine::HumanBone root, engine::HumanBone mid, engine::HumanBone tip) {
    GameObject* go = Child(name, rig);
    auto* ik = go->AddComponent<engine::TwoBoneIKConstraint>();
    ik->root = s.bone(root);
    ik->mid = s.bone(mid);
    ik->tip = s.bone(tip);
    GameObject* target = Child((std::string(name) + "_target").c_str(), go->transform());
    // The goal starts on the tip's own pose, so raising the weight before anything has moved the
    // goal holds the limb where it was built. Without a tip bone the goal keeps the place it was
    // created at.
    if (Transform* t = s.bone(tip)) target->transform()->SetPositionAndRotation(t->position(), t->rotation());
    ik->target = target->transform();
    // Only the vehicle seats pin the limbs; on foot the animation rules.
    ik->weight = 0.0f;
    return ik;
}

}  // namespace

// Starts from the default raycast layers and clears four bits. The ground layer is not among them,
// so the pavement still stops a camera from sinking below it, while the courier's own capsule
// cannot push the camera into his back.
engine::LayerMask CameraSolidLayers() {
    return engine::Physics::kDefaultRaycastLayers &
           ~(engine::LayerBit(kPlayerLayer) | engine::LayerBit(kInteractableLayer) |
             engine::LayerBit(kVehicleComponentLayer) | engine::LayerBit(kWheelColliderLayer));
}

void RegisterGameLayers() {
    const std::pair<int, const char*> layers[] = {{kPlayerLayer, "Player"},
                                                  {kInteractableLayer, "Interactable"},
                                                  {kVehicleComponentLayer, "VehicleComponent"},
                                                  {kWheelColliderLayer, "WheelCollider"},
                                                  {kGroundLayer, "Ground"}};
    // A name is set only where the slot is still empty. That makes repeated calls harmless, and a
    // name that something else gave the layer earlier is kept. The code itself works with the
    // layer numbers, not with these names.
    for (auto [layer, name] : layers)
        if (engine::Physics::LayerToName(layer).empty()) engine::Physics::SetLayerName(layer, name);
}

// The graph is built on the first call and then shared: later calls return the same pointer. It is
// handed out as const because a change for one animator would show in all the others using it.
std::shared_ptr<const engine::AnimatorGraph> CourierAnimatorGraph() {
    static const std::shared_ptr<const engine::AnimatorGraph> graph = [] {
        auto g = std::make_shared<engine::AnimatorGraph>();
        g->Float("MovementMagnitude").Float("Horizontal").Float("Vertical");
        // IsGrounded starts as true so that the courier begins in Locomotion; with false, the
        // first evaluation would already start the blend to Fall before any ground check had
        // reported.
        g->Bool("IsGrounded", true).Bool("HoldingItem").Int("VehicleTypeIndex", 0);
        engine::AnimatorLayer& base = g->AddLayer("Base");
        // The thresholds place the clips on the parameter's 0 to 1 range. A magnitude of 0.25 lies
        // halfway between idle and walk and mixes them equally, and 0.75 does the same for walk
        // and run.
        base.states.push_back(engine::Blend1DState("Locomotion", "MovementMagnitude",
                                                   {{engine::clips::Idle(), 0.0f, {}},
                                                    {engine::clips::Walk(), 0.5f, {}},
                                                    {engine::clips::Run(), 1.0f, {}}}));
        base.states.push_back(engine::ClipState("Fall", engine::clips::Fall()));
        base.states.push_back(engine::ClipState("Sit", engine::clips::Sit()));
        base.defaultState = "Locomotion";
        using engine::ConditionMode;
        base.transitions.push_back({"Locomotion", "Fall", {{"IsGrounded", ConditionMode::IfNot, 0}}, 0.2f});
        base.transitions.push_back({"Fall", "Locomotion", {{"IsGrounded", ConditionMode::If, 0}}, 0.15f});
        // VehicleTypeIndex is a whole number, so 0.5 splits it cleanly: 0 means not seated, and 1
        // or more leads to Sit. The way back tests the same limit from the other side, so both
        // conditions can never hold at once and the pose cannot flicker between them.
        base.transitions.push_back({"", "Sit", {{"VehicleTypeIndex", ConditionMode::Greater, 0.5f}}, 0.2f});
        base.transitions.push_back(
            {"Sit", "Locomotion", {{"VehicleTypeIndex", ConditionMode::Less, 0.5f}}, 0.2f});
        // The layer starts with weight 0, so the Hold pose stays invisible until something raises
        // the weight. The mask limits it to the upper body, which lets the legs go on walking
        // while the arms carry an item. It must be added second, since it is addressed by index 1.
        engine::AnimatorLayer& upper = g->AddLayer("UpperBody", 0.0f, engine::UpperBodyMask());
        upper.states.push_back(engine::ClipState("Hold", engine::clips::Hold()));
        return std::shared_ptr<const engine::AnimatorGraph>(std::move(g));
    }();
    return graph;
}

// Adds the actions to the set that the PlayerInput already owns; its actions pointer is
// dereferenced unchecked, so the set must exist. Movement is a value with four sources, the other
// seven are buttons with one key, one pad button and one on-screen control each.
void AddCourierActions(PlayerInput& input) {
    using engine::GamepadButton;
    using engine::InputActionType;
    using engine::InputBinding;
    using engine::Key;
    engine::InputActionSet& set = *input.actions;
    set.AddAction("Movement", InputActionType::Value)
        .AddBinding(InputBinding::Wasd())
        .AddBinding(InputBinding::Arrows())
        .AddBinding(InputBinding::Stick(engine::GamepadStick::Left))
        .AddBinding(InputBinding::Virtual(kStickControl));
    struct ButtonAction {
        const char* name;
        Key key;
        GamepadButton pad;
    };
    // The names double as lookup keys and as the tail of the on-screen control names, so renaming
    // one here also means renaming it in BuildOnFootControls. On the pad, CameraSwitch is the
    // press of the right stick, while tilting that same stick drives GamepadLookDrag.
    const ButtonAction buttons[] = {
        {"EnterVehicle", Key::E, GamepadButton::Y},
        {"ExitVehicle", Key::Q, GamepadButton::B},
        {"PickNDrop", Key::R, GamepadButton::X},
        {"Brake", Key::Space, GamepadButton::A},
        {"Nos", Key::LeftShift, GamepadButton::RightShoulder},
        {"Wheelie", Key::LeftCtrl, GamepadButton::LeftShoulder},
        {"CameraSwitch", Key::C, GamepadButton::RightStick},
    };
    for (const ButtonAction& b : buttons)
        set.AddAction(b.name, InputActionType::Button)
            .AddBinding(InputBinding::KeyBinding(b.key))
            .AddBinding(InputBinding::Button(b.pad))
            .AddBinding(InputBinding::Virtual(OnScreenName(b.name)));
}

// Puts the input component, the stick look and the hub on one object at the top of the scene. The
// hub receives the PlayerInput after its actions have been filled in.
ControlsInputManager* BuildControlsInput() {
    BuildScope scope;
    GameObject* go = GameObject::Create("ControlsInputManager");
    auto* input = go->AddComponent<PlayerInput>();
    AddCourierActions(*input);
    go->AddComponent<GamepadLookDrag>();
    auto* hub = go->AddComponent<ControlsInputManager>();
    hub->playerInput = input;
    return hub;
}

// Creates one real camera and three virtual rigs for it: on foot, in a vehicle and first person.
// Only the courier's starting pose is needed, not the courier, so this can run before the
// character exists. The follow targets are left unset here.
CameraSwitcher* BuildCameraRigs(const Vec3& playerPosition, const engine::Quat& playerRotation) {
    BuildScope scope;
    GameObject* root = GameObject::Create("CameraSwitcher");
    GameObject* camGo = Child("MainCamera", root->transform());
    camGo->SetTag("MainCamera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;
    camGo->AddComponent<engine::CameraBrain>()->defaultBlendTime = 0.5f;
    // Start behind the courier, so the first frame already looks the way the courier faces.
    camGo->transform()->SetPositionAndRotation(playerPosition + playerRotation * Vec3(0, 2.6f, -4.2f),
                                               playerRotation);
    // As a child of the camera this anchor keeps its place in the view: 18 cm to the right, 12 cm
    // down and 45 cm ahead, whichever way the camera turns.
    GameObject* phone = Child("PhoneHoldingPos", camGo->transform());
    phone->transform()->SetLocalPosition(Vec3(0.18f, -0.12f, 0.45f));

    auto* cone = camGo->AddComponent<RaycastFoodBoxInteraction>();
    cone->cam = camera;
    // The casts must see past the courier, the vehicles' own bodies and the ground, so a point
    // whose collider sits partly in the pavement is not hidden by it.
    cone->interactionLayers = engine::LayerBit(kPlayerLayer) | engine::LayerBit(2) |
                              engine::LayerBit(kWheelColliderLayer) | engine::LayerBit(kGroundLayer);
    // The on-foot rig stands about 4 m behind the courier, so the cone reaches 3 m past it.
    cone->rayDistance = 7.0f;

    GameObject* third = Child("ThirdPersonCamera", root->transform());
    auto* thirdRig = third->AddComponent<engine::VirtualCamera>();
    thirdRig->orbit = engine::OrbitStyle::ThreeRings;
    thirdRig->rings[0] = {4.6f, 2.6f};
    // The middle ring has the same 2.6 and 4.2 as the main camera's starting offset, and the
    // vertical axis starts at 0.5, halfway along its range. The first blend therefore has little
    // or no distance to cover.
    thirdRig->rings[1] = {2.6f, 4.2f};
    thirdRig->rings[2] = {0.8f, 3.0f};
    thirdRig->xAxis.maxSpeed = 12.0f;  // degrees per second per unit of orbit input
    thirdRig->yAxis.maxSpeed = 1.0f;
    thirdRig->yAxis.value = 0.5f;
    // The orbit takes over the courier's heading: if he is placed facing 90 degrees, the axis
    // starts at 90. Left at 0, the rig would swing the view away from behind him on the first
    // frame.
    thirdRig->xAxis.value = engine::math::EulerAngles(playerRotation).y;
    thirdRig->lookAtOffset = Vec3(0, 1.4f, 0);
    auto* offset = third->AddComponent<engine::VirtualCameraOffset>();
    offset->offset = Vec3(0, 0, 0);
    const engine::LayerMask solid = CameraSolidLayers();
    third->AddComponent<engine::CameraCollider>()->collideAgainst = solid;

    GameObject* vehicleThird = Child("VehicleThirdPersonCamera", root->transform());
    auto* vehicleRig = vehicleThird->AddComponent<engine::VirtualCamera>();
    vehicleRig->orbit = engine::OrbitStyle::Sphere;
    vehicleRig->orbitRadius = 6.5f;
    vehicleRig->orbitHeight = 1.2f;
    vehicleRig->yAxis = {12.0f, -10.0f, 60.0f, false, 60.0f, 0, false};
    vehicleRig->xAxis.maxSpeed = 12.0f;
    vehicleThird->AddComponent<engine::CameraCollider>()->collideAgainst = solid;

    GameObject* first = Child("FirstPersonCamera", root->transform());
    auto* firstRig = first->AddComponent<engine::VirtualCamera>();
    // No orbit and no offset put this view right at its follow point. With no distance between the
    // two there is nothing for a wall to cut into, so unlike the other rigs it carries no
    // CameraCollider.
    firstRig->orbit = engine::OrbitStyle::None;
    firstRig->followOffset = Vec3(0, 0, 0);
    firstRig->fieldOfView = 70.0f;

    GameObject* aim = Child("AimTarget", root->transform());
    // Starts 10 m ahead of the courier at a height of 1.5 m. It hangs under the switcher's root
    // and not under the player, so it does not move along with him by itself.
    aim->transform()->SetPosition(playerPosition + playerRotation * Vec3(0, 1.5f, 10.0f));

    auto* switcher = root->AddComponent<CameraSwitcher>();
    switcher->mainCamera = camera;
    switcher->thirdPersonCamera = thirdRig;
    switcher->vehicleThirdPersonCamera = vehicleRig;
    switcher->firstPersonCamera = firstRig;
    switcher->phoneHoldingPosTrans = phone->transform();
    switcher->thirdPersonCameraOffet = offset;
    switcher->aimTargetTrans = aim->transform();
    return switcher;
}

// Builds the character from the inside out, and the order matters: the skeleton comes first, then
// the bone lookup, then the animator, hand anchor and IK that need those bones. The controller
// comes last because it takes pointers to nearly everything made before it.
GameObject* BuildCourierCharacter(Transform* parent, const Vec3& position, const engine::Quat& rotation) {
    BuildScope scope;
    GameObject* player = GameObject::Create("Player", parent);
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    player->transform()->SetPositionAndRotation(position, rotation);

    auto* mover = player->AddComponent<engine::CharacterController>();
    mover->SetRadius(0.3f);
    mover->SetHeight(1.8f);
    // With a height of 1.8 the capsule reaches 0.9 m either way from its centre, so it spans 0.02
    // m to 1.82 m above the feet. The small gap keeps it from starting inside the ground it is
    // placed on.
    mover->SetCenter(Vec3(0, 0.92f, 0));
    mover->stepOffset = 0.35f;

    Transform* hips = engine::BuildHumanoidSkeleton(player->transform(), 1.8f);
    engine::DressHumanoidSkeleton(hips, engine::Color(0.92f, 0.33f, 0.12f), engine::Color(0.86f, 0.66f, 0.5f),
                                  engine::Color(0.18f, 0.2f, 0.3f));
    engine::HumanSkeleton bones;
    bones.Bind(player->transform());
    // A courier's cap, so the facing shows from afar.
    if (Transform* head = bones.bone(engine::HumanBone::Head)) {
        auto* cap = Child("Cap", head)->AddComponent<engine::MeshRenderer>();
        cap->size = Vec3(0.26f, 0.08f, 0.3f);
        cap->offset = Vec3(0, 0.22f, 0.04f);
        cap->color = engine::Color(0.92f, 0.33f, 0.12f);
    }

    auto* animator = player->AddComponent<engine::Animator>();
    // The pose advances with the physics step, in time with the mover. Applying root motion is
    // switched off, so the animator does not shift the object itself; the on-foot behaviours scale
    // that motion with playerMovementSpeed and the physics step.
    animator->updateMode = engine::Animator::UpdateMode::AnimatePhysics;
    animator->applyRootMotion = false;
    animator->SetGraph(CourierAnimatorGraph());
    animator->BindSkeleton(player->transform());
    auto* animation = player->AddComponent<CharacterAnimationHandler>();
    animation->animator = animator;

    // The anchor is a child of the right hand bone, so a carried item follows the hand through the
    // animation and the arm IK.
    GameObject* hand = Child("ItemHoldingPos", bones.bone(engine::HumanBone::RightHand));
    hand->transform()->SetLocalPosition(Vec3(0, -0.08f, 0.06f));

    GameObject* rig = Child("Rig", player->transform());
    auto* rigHandler = player->AddComponent<CharacterRigHandler>();
    rigHandler->itemHoldingHandPosTrans = hand->transform();
    rigHandler->leftHandIK = Limb(rig->transform(), "LeftHandIK", bones, engine::HumanBone::LeftUpperArm,
                                  engine::HumanBone::LeftLowerArm, engine::HumanBone::LeftHand);
    rigHandler->rightHandIK = Limb(rig->transform(), "RightHandIK", bones, engine::HumanBone::RightUpperArm,
                                   engine::HumanBone::RightLowerArm, engine::HumanBone::RightHand);
    rigHandler->leftFootIK = Limb(rig->transform(), "LeftFootIK", bones, engine::HumanBone::LeftUpperLeg,
                                  engine::HumanBone::LeftLowerLeg, engine::HumanBone::LeftFoot);
    rigHandler->rightFootIK = Limb(rig->transform(), "RightFootIK", bones, engine::HumanBone::RightUpperLeg,
                                   engine::HumanBone::RightLowerLeg, engine::HumanBone::RightFoot);
    GameObject* spineAim = Child("SpineAim", rig->transform());
    auto* aim = spineAim->AddComponent<engine::MultiAimConstraint>();
    aim->constrainedObject = bones.bone(engine::HumanBone::Spine);
    // Like the limbs, the spine aim starts without influence. Once its weight is raised, the turn
    // is capped at 30 degrees so the torso cannot twist round to a target behind the courier.
    aim->weight = 0.0f;
    aim->maxAngle = 30.0f;
    rigHandler->spineMultiAimConstraint = aim;
    rigHandler->rigBuilder = rig->AddComponent<engine::RigBuilder>();
    rigHandler->rigsParentTrans = hips;
    rigHandler->parentTrans = player->transform();
    rigHandler->mainBodyCol = mover;
    rigHandler->animator = animator;
    rigHandler->isRagDoll = false;  // the courier never falls into a ragdoll

    // Both behaviours start switched off: taking control enables the chosen one.
    auto* third = player->AddComponent<ThirdPersonHandler>();
    // A factor of 50 cancels a physics step of 0.02 s: 0.02 * 50 = 1, so a clip that moves 3 cm in
    // a step moves the courier 3 cm. Both behaviours get the same value, which keeps the walking
    // speed equal in either view.
    third->playerMovementSpeed = kCourierMovementSpeed;
    third->SetEnabled(false);
    auto* first = player->AddComponent<FirstPersonHandler>();
    first->playerMovementSpeed = kCourierMovementSpeed;
    first->SetEnabled(false);

    auto* scan = player->AddComponent<PlayerInteractionHandler>();
    scan->vehicleDetectionLayer = engine::LayerBit(kInteractableLayer);
    auto* holder = player->AddComponent<PlayerItemHolder>();
    // The player's arrow, always up on a map that turns with the courier.
    auto* minimapItem = player->AddComponent<engine::MiniMapItem>();
    minimapItem->icon = engine::MiniMapIcon::Arrow;
    minimapItem->rotateWithObject = true;
    minimapItem->color = engine::Color::FromHex(0xFFB020);
    minimapItem->size = 0.14f;
    // The map camera hangs 60 m above the courier as his child, so it follows and turns with him
    // without any code of its own.
    auto* minimapCamera = Child("MinimapCamera", player->transform())->AddComponent<engine::MiniMapCamera>();
    minimapCamera->transform()->SetLocalPosition(Vec3(0, 60.0f, 0));
    minimapCamera->size = 90.0f;

    auto* c = player->AddComponent<MyCharacterController>();
    c->heroStats = Data().hero;
    c->thirdPersonHandler = third;
    c->firstPersonHandler = first;
    c->characterController = mover;
    c->characterAnimationHandler = animation;
    c->minimapItem = minimapItem;
    c->minimapCamera = minimapCamera;
    c->playerInteractionHandler = scan;
    c->playerItemHolder = holder;
    c->characterRigHandler = rigHandler;
    // This is the hips object and not the player, so hiding it hides the body, cap and hand anchor
    // while the controller and its handlers stay active.
    c->playerMeshObj = hips->gameObject();
    // Standing counts on layer 0 as well as on the ground layer. AddCityColliders puts the ground
    // and pavements on the ground layer and gives the building mesh no layer, so solid city parts
    // can be stood on too.
    c->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
    c->groundPositionOffset = Vec3(0, 0, 0);
    // The check sphere is 5 cm wider than the 0.3 m capsule, so it can still touch ground when the
    // courier stands on the very edge of a slab.
    c->sphereRadius = 0.35f;
    return player;
}

// Only the player goes under parent; the input hub and the cameras become objects of their own.
// Cameras and character get the same pose, which is what makes the first view line up.
Courier BuildCourier(Transform* parent, const Vec3& position, const engine::Quat& rotation) {
    BuildScope scope;
    RegisterGameLayers();
    Courier out;
    out.hub = BuildControlsInput();
    out.cameras = BuildCameraRigs(position, rotation);
    out.player = BuildCourierCharacter(parent, position, rotation);
    out.controller = out.player->GetComponent<MyCharacterController>();
    if (auto* cone = out.cameras->mainCamera->GetComponent<RaycastFoodBoxInteraction>())
        cone->characterController = out.controller;
    return out;
}

GameObject* BuildOnFootControls(Transform* parent) {
    BuildScope scope;
    GameObject* root = GameObject::Create(kOnFootControlsName, parent);
    // Without a parent the group needs its own canvas to be drawn at all. Under a parent it relies
    // on the canvas there.
    if (!parent) {
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
        canvas->sortingOrder = 10;
    }
    root->AddComponent<engine::RectTransform>()->Stretch();

    auto typed = [](GameObject* go, InteractableBtnType type) {
        go->AddComponent<InteractableBtn>()->interactableBtnType = type;
    };
    GameObject* stickGo =
        UiImage("JoyStick", root, Vec2(0, 0), Vec2(260, 260), engine::Color(1, 1, 1, 0.18f), Vec2(220, 220))
            ->gameObject();
    typed(stickGo, InteractableBtnType::JoyStick);
    auto* stick = stickGo->AddComponent<engine::OnScreenStickControl>(kStickControl, 90.0f);
    auto* knob = UiImage("Knob", stickGo, Vec2(0.5f, 0.5f), Vec2(110, 110), engine::Color(1, 1, 1, 0.55f));
    // The knob lies on top of the stick's image; if it took touches, a finger landing on it would
    // not reach the stick underneath.
    knob->raycastTarget = false;
    stick->knob = knob->GetComponent<engine::RectTransform>();

    struct Btn {
        const char* action;
        const char* label;
        Vec2 pos;
        engine::Color color;
        InteractableBtnType type;
    };
    // Positions count from the lower right corner. The buttons are 130 high and their centres 150
    // apart, which leaves a gap of 20 between them.
    const Btn buttons[] = {
        {"EnterVehicle", "Enter", Vec2(-150, 330), engine::Color(0.2f, 0.7f, 0.3f, 0.7f),
         InteractableBtnType::EnterVehicle},
        {"PickNDrop", "Pick / Drop", Vec2(-150, 180), engine::Color(0.95f, 0.6f, 0.1f, 0.7f),
         InteractableBtnType::PickNDrop},
    };
    for (const Btn& b : buttons) {
        GameObject* go = UiImage(b.action, root, Vec2(1, 0), Vec2(130, 130), b.color, b.pos)->gameObject();
        go->AddComponent<engine::OnScreenButtonControl>(OnScreenName(b.action));
        typed(go, b.type);
        UiLabel("Label", go, b.label, 26, engine::TextAnchor::MiddleCenter, true);
    }
    // The aiming dot the camera cone colours; it takes no touches.
    UiImage(kAimDotName, root, Vec2(0.5f, 0.5f), Vec2(14, 14), engine::Color::White())->raycastTarget = false;
    return root;
}

void AddCityColliders(GameObject* cityRoot) {
    city::CityData* data = cityRoot ? cityRoot->GetComponent<city::CityData>() : nullptr;
    // Nothing is built without a city root, its data or its layout, and an existing "Colliders"
    // child means the work was done before. That child's name is the only marker, so renaming it
    // would double the colliders on a second call.
    if (!data || !data->layout || cityRoot->transform()->Find("Colliders")) return;
    BuildScope scope;
    const city::CityLayout& c = data->City();
    GameObject* root = Child("Colliders", cityRoot->transform());
    GameObject* ground = Child("Ground", root->transform());
    ground->SetLayer(kGroundLayer);
    // The box is 1 m thick and its centre lies half a metre down, so its top face is exactly at
    // groundHeight: for a height of 0 the box spans -1 to 0. The half extent is doubled because
    // SetSize takes full lengths.
    ground->transform()->SetPosition(Vec3(0, c.groundHeight - 0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(
        Vec3(c.groundHalfExtent * 2, 1.0f, c.groundHalfExtent * 2));
    // The boxes are static: two merged meshes (pavement slabs to stand on, everything else) keep
    // the physics world to a handful of objects instead of one per box.
    std::vector<Vec3> slabV, solidV;
    // Indices are 32 bits wide because each box adds 8 vertices; 16-bit ones would run out after
    // 8192 boxes.
    std::vector<uint32_t> slabI, solidI;
    // Appends one box as 8 corners and 12 triangles. The low three bits of the corner number
    // choose the side on x, y and z, so corner 5 (binary 101) is +x, -y, +z. The face table counts
    // from 0, and base shifts it past the earlier boxes: in the second box corner 3 becomes index
    // 11.
    auto addBox = [](std::vector<Vec3>& v, std::vector<uint32_t>& idx, const city::CollisionBox& box) {
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (int k = 0; k < 8; ++k)
            v.push_back(box.centre + Vec3((k & 1) ? box.halfExtents.x : -box.halfExtents.x,
                                          (k & 2) ? box.halfExtents.y : -box.halfExtents.y,
                                          (k & 4) ? box.halfExtents.z : -box.halfExtents.z));
        // Two triangles per face, wound outwards.
        static constexpr uint32_t kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                                   {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                                   {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& f : kFaces)
            for (uint32_t corner : f) idx.push_back(base + corner);
    };
    for (const city::CollisionBox& box : c.colliders) {
        if (box.kind == city::ColliderKind::Kerb)
            addBox(slabV, slabI, box);
        else
            addBox(solidV, solidI, box);
    }
    // A kind with no boxes gets no object, so a collider is never handed an empty mesh. The
    // pavements join the ground layer here, which lets the camera cone look past them, while the
    // building mesh below still blocks it.
    if (!slabI.empty()) {
        GameObject* slabs = Child("Pavements", root->transform());
        slabs->SetLayer(kGroundLayer);
        slabs->AddComponent<engine::MeshCollider>()->SetMesh(slabV, slabI);
    }
    if (!solidI.empty()) {
        GameObject* solid = Child("Buildings", root->transform());
        solid->AddComponent<engine::MeshCollider>()->SetMesh(solidV, solidI);
    }
}

}  // namespace content
