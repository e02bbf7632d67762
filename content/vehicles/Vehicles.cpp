/*
 * Builds the vehicles in code: each template pairs a name with a function that fills a bare root
 * object with components, simple-shaped parts and anchor nodes. The small helpers make the pieces
 * the builders share, and BuildCar serves both the player's car and the traffic cars. Each builder
 * sets the controller's fields and child nodes first and calls
 * AddRequiredComponentsAndSetReferences last, so that step finds everything in place. Templates
 * are static and live for the whole run, which is why the roster and the traffic family can hand
 * out plain pointers to them.
 */
#include "vehicles/Vehicles.h"

#include <string>

#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/CarController.h"
#include "Scripts/Vehicle/HelicopterController.h"
#include "Scripts/Vehicle/ScootyController.h"
#include "Scripts/Vehicle/VehicleModules/VehicleNOSHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/audio/audio_source.h"
#include "engine/core/visual.h"
#include "engine/fx/particles.h"
#include "engine/physics/physics.h"
#include "gameplay/DataAssets.h"
#include "gameplay/Sounds.h"
#include "player/Courier.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/VanStorage.h"
#include "vehicles/DeliveryGear.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

GameObject* Node(const char* name, Transform* parent, Vec3 local = Vec3(0)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Hands back the renderer so that callers can go on to set what has no parameter here, such as the
// glow of a brake light or the castShadow flag of the blob shadow.
engine::MeshRenderer* Mesh(GameObject* go, engine::Shape shape, Vec3 size, Color color) {
    auto* m = go->AddComponent<engine::MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = color;
    return m;
}

// A part with its own mesh, placed and optionally turned under parent.
GameObject* Part(const char* name, Transform* parent, Vec3 local, engine::Shape shape, Vec3 size, Color color,
                 Vec3 euler = Vec3(0)) {
    GameObject* go = Node(name, parent, local);
    go->transform()->SetLocalEulerAngles(euler);
    Mesh(go, shape, size, color);
    return go;
}

// Returns the first entry with that name, still owned by Data(), or null when none matches. The
// builders store the result unchecked, so the names they pass have to agree with the data.
VehicleInfoSO* InfoNamed(const char* name) {
    for (auto& v : Data().vehicles)
        if (v->name == name) return v.get();
    return nullptr;
}

// A wheel node under "Wheels": its first child is the visible wheel (unturned, so the wheel
// collider placed on it casts straight down), whose tyre mesh lies on its side.
void Wheel(const char* name, Transform* wheels, Vec3 local, float radius, float width) {
    // Worked example with radius 0.33 and width 0.14: the tyre is a cylinder 0.66 across and 0.14
    // high, and the 90 degree turn about z lays its axis along x, the axle. The turn goes on the
    // meshes so that "Visible" itself stays straight.
    GameObject* node = Node(name, wheels, local);
    GameObject* visible = Node("Visible", node->transform());
    Part("Tyre", visible->transform(), Vec3(0), engine::Shape::Cylinder, Vec3(radius * 2, width, radius * 2),
         Color(0.08f, 0.08f, 0.09f), Vec3(0, 0, 90));
    // At 1.1 times the radius the rim is 55% of the tyre's diameter, and 5% wider than the tyre,
    // so it shows on both sides instead of being buried inside.
    Part("Rim", visible->transform(), Vec3(0), engine::Shape::Cylinder,
         Vec3(radius * 1.1f, width * 1.05f, radius * 1.1f), Color(0.7f, 0.7f, 0.72f), Vec3(0, 0, 90));
}

// Builders call this once for each wheel. The nodes share one name and one position, so only their
// order under "TyreTrails" tells them apart.
void Trail(Transform* trails) {
    GameObject* t = Node("Trail", trails);
    t->AddComponent<engine::TrailRenderer>();
    GameObject* smoke = Node("Smoke", t->transform());
    auto* p = smoke->AddComponent<engine::ParticleSystem>();
    p->emitDirection = Vec3(0, 0.5f, -1);
}

// Returns the outer node, not the particle object, because the controllers take the parent of the
// smoke. At 24 particles a second living 0.9 s, about 22 are in the air at once.
GameObject* Exhaust(Transform* parent, Vec3 local) {
    GameObject* ex = Node("Exhaust", parent, local);
    GameObject* puff = Node("ExhaustSmoke", ex->transform());
    auto* p = puff->AddComponent<engine::ParticleSystem>();
    p->emissionRate = 24;
    p->lifetime = 0.9f;
    p->startSpeed = 1.2f;
    p->emitDirection = Vec3(0, 0.15f, -1);
    p->color = Color(0.55f, 0.55f, 0.58f, 0.45f);
    return ex;
}

// A dark, see-through plane that stands in for a shadow. It is lifted 0.02 so it doesn't flicker
// against flat ground at the root's height, and casts no shadow of its own.
GameObject* Shadow(Transform* root) {
    GameObject* s = Node("Shadow", root, Vec3(0, 0.02f, 0));
    auto* m = Mesh(s, engine::Shape::Plane, Vec3(1.2f, 1, 2.4f), Color(0, 0, 0, 0.35f));
    m->castShadow = false;
    return s;
}

// Runs before the rest of a builder because later steps count on the Rigidbody: the scooter, for
// one, fetches it straight afterwards to raise the angular drag set here.
void CommonRoot(GameObject* root, float mass) {
    root->AddComponent<ObjectToPool>();
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    rb->SetAngularDrag(0.5f);
}

// Makes a named node and writes its transform into the caller's slot. The parent decides what the
// anchor follows: one under a handlebar turns with the steering, one under the holder doesn't.
void Anchor(engine::Ref<Transform>& slot, const char* name, Transform* parent, Vec3 local) {
    slot = Node(name, parent, local)->transform();
}

// One of the vehicle's sound sources under "AudioFiles", heard from its place in the world.
engine::AudioSource* Source(Transform* audioFiles, const char* name, const char* clip, bool loop) {
    auto* src = Node(name, audioFiles)->AddComponent<engine::AudioSource>();
    src->clip = SoundClipFor(clip);
    // All vehicle sources go through the one "Sound" mixer group, so a change to that group
    // reaches every engine, screech and nitro sound together.
    src->outputAudioMixerGroup = GameMixer()->FindGroup("Sound");
    src->loop = loop;
    src->spatialBlend = 1;
    src->minDistance = 8;
    src->maxDistance = 80;
    return src;
}

VehicleSoundHandler* SoundModule(GameObject* root) {
    Transform* audio = Node("AudioFiles", root->transform())->transform();
    auto* sound = root->AddComponent<VehicleSoundHandler>();
    // Only the engine start plays once through; the other three sources loop, so once started they
    // run until something stops them.
    sound->carEngineStartAudioSource = Source(audio, "EngineStart", "carEngineStartSFX", false);
    sound->carEngineAudioSource = Source(audio, "EngineLoop", "carEngineLoopSFX", true);
    sound->tyreScreechAudioSource = Source(audio, "TyreScreech", "tyreScreechSFX", true);
    sound->nOSAudioSource = Source(audio, "Nitro", "nosSFX", true);
    return sound;
}

// Flames out of the exhaust, shown by the nitro module while it boosts.
void NitroModule(GameObject* root, Transform* holder, Vec3 local) {
    GameObject* flames = Node("NitroFlames", holder, local);
    auto* p = flames->AddComponent<engine::ParticleSystem>();
    // The object is switched off below, so playOnAwake takes effect when it is activated: showing
    // the flames is enough to start them. With 60 particles a second living 0.25 s, about 15 burn
    // at once, reaching roughly one unit behind the exhaust.
    p->playOnAwake = true;
    p->emissionRate = 60;
    p->lifetime = 0.25f;
    p->startSpeed = 4;
    p->spread = 0.15f;
    p->emitDirection = Vec3(0, 0, -1);
    p->startSize = 0.14f;
    p->endSize = 0.04f;
    // No gravity, so the short jet stays straight instead of drooping.
    p->gravity = Vec3(0);
    p->color = Color(1.0f, 0.55f, 0.1f, 0.85f);
    flames->SetActive(false);
    root->AddComponent<VehicleNOSHandler>()->nosParticlesObj = flames;
}

// Gives back the lamp switched off. Braking is shown by activating the whole object, not by
// changing its colour, so the glow can be set once here.
GameObject* BrakeLights(Transform* holder, Vec3 local, Vec3 size) {
    GameObject* lights = Node("BrakeLights", holder, local);
    auto* lamp = Mesh(lights, engine::Shape::Box, size, Color(0.9f, 0.05f, 0.05f));
    lamp->emissive = true;
    lamp->emissiveColor = Color(1.0f, 0.1f, 0.1f);
    lights->SetActive(false);
    return lights;
}

// The feature modules every wheeled vehicle carries beside the engine and brakes the preparation
// adds: sound and nitro.
void FeatureModules(GameObject* root, Transform* holder, Vec3 exhaust) {
    SoundModule(root);
    NitroModule(root, holder, exhaust);
}

}  // namespace

// --- the motorbike -----------------------------------------------------------------------------

const engine::Template& MotorbikeTemplate() {
    // Made on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The build function captures nothing; all it changes hangs from the root it is given.
    static const engine::Template t("Motorbike", [](GameObject* root) {
        // Comes first in every builder, ahead of any SetLayer call or layer mask, so no builder
        // depends on another having run before it.
        RegisterGameLayers();
        CommonRoot(root, 180);
        auto* bike = root->AddComponent<BikeController>();
        bike->vehicleInfoSO = InfoNamed("Bike");
        // Layer 0 and the ground layer both count as ground. The bike's own body collider is put
        // on kInteractableLayer further down, which keeps it out of this mask.
        bike->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
        bike->maxWheelieAngle = 20;
        bike->wheelieDuration = 2;
        bike->vehicleGateOffset = Vec3(0.4f, 0, 0);  // the rider steps off clear of the bike
        auto* seat = root->AddComponent<VehicleDrivingSeatInfo>();
        bike->vehicleInfoSeatBase = seat;
        // Midway between the wheels (z 0 and 1.4) and low down. No reference to this node is kept
        // here, so its name and its place directly under the root are all there is to find it by.
        Node("COM", root->transform(), Vec3(0, 0.42f, 0.7f));

        const float r = 0.33f;
        Transform* holder = Node("CarHolder", root->transform())->transform();
        Transform* wheels = Node("Wheels", holder)->transform();
        // The vehicle's origin is on the ground under the back wheel, with +z forward. Hub height
        // equals the radius, so both tyres just touch y = 0; changing one without the other would
        // sink or float the wheel.
        Wheel("FrontWheel", wheels, Vec3(0, r, 1.4f), r, 0.14f);
        Wheel("BackWheel", wheels, Vec3(0, r, 0), r, 0.16f);
        Transform* trails = Node("TyreTrails", holder)->transform();
        Trail(trails);
        Trail(trails);

        const Color paint(0.85f, 0.18f, 0.12f), dark(0.12f, 0.12f, 0.13f), chrome(0.75f, 0.75f, 0.78f);
        GameObject* body = Node("BodyCollider", holder, Vec3(0, 0.78f, 0.7f));
        body->SetLayer(kInteractableLayer);
        // Centred at y 0.78 and 0.7 high, the box spans 0.43 to 1.13. Its underside stays well off
        // the ground so that the wheels, not the body, carry the bike.
        body->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.5f, 0.7f, 1.9f));
        Part("Frame", holder, Vec3(0, 0.62f, 0.7f), engine::Shape::Box, Vec3(0.22f, 0.25f, 1.2f), dark);
        Part("Tank", holder, Vec3(0, 0.92f, 0.95f), engine::Shape::Box, Vec3(0.36f, 0.24f, 0.5f), paint);
        Part("Saddle", holder, Vec3(0, 0.9f, 0.45f), engine::Shape::Box, Vec3(0.3f, 0.1f, 0.55f), dark);
        Part("Engine", holder, Vec3(0, 0.45f, 0.75f), engine::Shape::Box, Vec3(0.32f, 0.3f, 0.45f), chrome);
        // The box runs from z -0.28 to 0.18 and so ends where the saddle begins, at 0.175. Moving
        // or resizing either one means checking the other.
        AddFoodBox(holder, Vec3(0, 0.89f, -0.05f), Vec3(0.48f, 0.42f, 0.46f));
        // Each vehicle gives its phone a texture name of its own, so that one vehicle's screen
        // isn't drawn into another's.
        AddOrderPhone(holder, Vec3(0, 1.25f, 1.12f), Vec3(36, 0, 0), "phone_motorbike");
        Part("Fork", holder, Vec3(0, 0.75f, 1.32f), engine::Shape::Box, Vec3(0.08f, 0.8f, 0.08f), chrome,
             Vec3(-20, 0, 0));

        // The handlebar turns about its own up axis and carries the grips.
        GameObject* handle = Node("Handle", holder, Vec3(0, 1.12f, 1.18f));
        Part("Bar", handle->transform(), Vec3(0), engine::Shape::Box, Vec3(0.7f, 0.04f, 0.04f), dark);
        bike->handleTrans = handle->transform();
        // Same spot as "Handle" but parented to the holder, so it keeps still while the handlebar
        // turns. Move the two together.
        Anchor(bike->handPivotTrans, "HandPivot", holder, Vec3(0, 1.12f, 1.18f));
        // The grips hang from the handlebar, so hands placed on them follow the steering; the foot
        // pegs and the seat stay with the holder.
        Anchor(seat->leftHandPosTrans, "LeftGrip", handle->transform(), Vec3(-0.32f, 0, 0));
        Anchor(seat->rightHandPosTrans, "RightGrip", handle->transform(), Vec3(0.32f, 0, 0));
        Anchor(seat->leftFootPosTrans, "LeftPeg", holder, Vec3(-0.22f, 0.35f, 0.55f));
        Anchor(seat->rightFootPosTrans, "RightPeg", holder, Vec3(0.22f, 0.35f, 0.55f));
        Anchor(seat->vehicleSeatPosTrans, "SeatPos", holder, Vec3(0, 0.6f, 0.45f));
        // Repeats the front wheel's position from above; the two have to change together.
        Anchor(bike->helperFrontWheelTrans, "FrontWheelHelper", holder, Vec3(0, r, 1.4f));
        Anchor(bike->thirdPersonCameraPosTrans, "ThirdPersonCameraPos", holder, Vec3(0, 1.5f, 0.5f));
        Anchor(bike->firstPersonCameraPosTrans, "FirstPersonCameraPos", holder, Vec3(0, 1.62f, 0.62f));

        // The lamp tucks in just below and behind the food box: its top is at y 0.88 against the
        // box's underside at 0.89, and its front at z -0.30 against the box's back at -0.28.
        GameObject* lights = Node("BrakeLights", holder, Vec3(0, 0.85f, -0.32f));
        auto* lamp = Mesh(lights, engine::Shape::Box, Vec3(0.16f, 0.06f, 0.04f), Color(0.9f, 0.05f, 0.05f));
        lamp->emissive = true;
        lamp->emissiveColor = Color(1.0f, 0.1f, 0.1f);
        lights->SetActive(false);
        bike->brakeLightObj = lights;
        bike->exhaustParticleParentObj = Exhaust(holder, Vec3(0.16f, 0.42f, -0.2f));
        // The flames start 0.05 behind the exhaust smoke, so they come out past the pipe's end.
        FeatureModules(root, holder, Vec3(0.16f, 0.42f, -0.25f));
        // Hangs from the root, not the holder, so leaning or lifting the holder leaves the shadow
        // where it is.
        bike->shadowHolder = Shadow(root->transform())->transform();

        bike->AddRequiredComponentsAndSetReferences();
    });
    return t;
}

// --- the car family ------------------------------------------------------------------------------

void BuildCar(GameObject* root, const CarLook& look, VehicleInfoSO* info) {
    // One builder for two uses. With look.rideable false the car gets no seat, storage, phone,
    // sound or nitro, and its body stays on layer 0; wheels, door, lights and exhaust are built
    // either way.
    RegisterGameLayers();
    CommonRoot(root, look.mass);
    auto* car = root->AddComponent<CarController>();
    car->vehicleInfoSO = info;
    car->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
    car->vehicleGateOffset = Vec3(0.4f, 0, 0.4f);  // beside the driver's door, clear of the body
    VehicleDrivingSeatInfo* seat = look.rideable ? root->AddComponent<VehicleDrivingSeatInfo>() : nullptr;
    car->vehicleInfoSeatBase = seat;
    const Vec3 b = look.bodySize;
    // All lengths follow from the body size. For a body 1.8 wide and 4.2 long, axle is 1.302 and
    // track 0.78. The 0.12 is half the tyre width, so the tyres' outer faces lie at 0.90, flush
    // with the body's sides.
    const float r = 0.36f, axle = b.z * 0.31f, track = b.x * 0.5f - 0.12f;
    Node("COM", root->transform(), Vec3(0, 0.35f, axle));

    Transform* holder = Node("CarHolder", root->transform())->transform();
    Transform* wheels = Node("Wheels", holder)->transform();
    // Front wheels sit at twice axle and back wheels at 0, which puts the body's centre, at axle,
    // midway between them and gives equal overhangs: 0.798 at each end for a 4.2 long body.
    Wheel("FrontLeft", wheels, Vec3(-track, r, axle * 2), r, 0.24f);
    Wheel("FrontRight", wheels, Vec3(track, r, axle * 2), r, 0.24f);
    Wheel("BackLeft", wheels, Vec3(-track, r, 0), r, 0.24f);
    Wheel("RearRight", wheels, Vec3(track, r, 0), r, 0.24f);
    Transform* trails = Node("TyreTrails", holder)->transform();
    for (int i = 0; i < 4; ++i) Trail(trails);

    const Color glass(0.2f, 0.25f, 0.3f), dark(0.1f, 0.1f, 0.11f);
    GameObject* body = Node("BodyCollider", holder, Vec3(0, 0.45f + b.y * 0.5f, axle));
    // A rideable car goes on the layer the courier interacts with. Traffic cars stay on layer 0,
    // which is not in the obstacle mask of DefaultTrafficSettings.
    body->SetLayer(look.rideable ? kInteractableLayer : 0);
    body->AddComponent<engine::BoxCollider>()->SetSize(b);
    // The floor is at 0.45 whatever the body height, since the centre is raised by half of it: a
    // height of 0.8 spans 0.45 to 1.25. The cabin is 0.56 high and lifted by 0.28, so it stands
    // right on that roof.
    Part("Body", holder, Vec3(0, 0.45f + b.y * 0.5f, axle), engine::Shape::Box, b, look.paint);
    Part("Cabin", holder, Vec3(0, 0.45f + b.y + 0.28f, axle - 0.2f), engine::Shape::Box,
         Vec3(b.x * 0.9f, 0.56f, b.z * 0.5f), glass);
    // The node is the hinge. The panel is 1.0 long and shifted back by 0.5, so its front edge lies
    // on the node and turning the node swings the door about that edge.
    GameObject* door = Node("Door", holder, Vec3(-b.x * 0.5f, 0.45f + b.y * 0.5f, axle + 0.55f));
    Part("Panel", door->transform(), Vec3(0, 0, -0.5f), engine::Shape::Box, Vec3(0.05f, b.y * 0.9f, 1.0f),
         look.paint);
    car->doorTrans = door->transform();
    // Gear for the player's car only. The gates stand 0.03 behind the body's rear face and cover
    // 80% of its width and height, so they scale with the look.
    if (look.rideable) {
        // The boot opens on two gates, van-style.
        AddVanStorage(holder, Vec3(0, 0.45f + b.y * 0.5f, axle - b.z * 0.5f - 0.03f), b.x * 0.8f, b.y * 0.8f);
        AddOrderPhone(holder, Vec3(-0.05f, 1.2f, axle + 0.7f), Vec3(30, 0, 0), "phone_car");
    }
    // The driver's side is x = -0.38. The hand pivot, seat and first-person camera below use the
    // same value, so they move as a set.
    GameObject* wheelNode = Node("SteeringWheel", holder, Vec3(-0.38f, 1.05f, axle + 0.45f));
    Part("Rim", wheelNode->transform(), Vec3(0), engine::Shape::Cylinder, Vec3(0.36f, 0.04f, 0.36f), dark,
         Vec3(70, 0, 0));
    car->handleTrans = wheelNode->transform();
    Anchor(car->handPivotTrans, "HandPivot", holder, Vec3(-0.38f, 1.05f, axle + 0.45f));
    // Traffic cars have no seat component, so there are no slots to fill.
    if (seat) {
        Anchor(seat->vehicleSeatPosTrans, "SeatPos", holder, Vec3(-0.38f, 0.55f, axle + 0.0f));
        Anchor(seat->leftHandPosTrans, "LeftHand", wheelNode->transform(), Vec3(-0.16f, 0, 0));
        Anchor(seat->rightHandPosTrans, "RightHand", wheelNode->transform(), Vec3(0.16f, 0, 0));
        Anchor(seat->leftFootPosTrans, "LeftPedal", holder, Vec3(-0.48f, 0.5f, axle + 0.85f));
        Anchor(seat->rightFootPosTrans, "RightPedal", holder, Vec3(-0.28f, 0.5f, axle + 0.85f));
    }
    Anchor(car->thirdPersonCameraPosTrans, "ThirdPersonCameraPos", holder, Vec3(0, 1.6f, axle));
    Anchor(car->firstPersonCameraPosTrans, "FirstPersonCameraPos", holder, Vec3(-0.38f, 1.35f, axle + 0.1f));
    GameObject* lights = Node("BrakeLights", holder, Vec3(0, 0.45f + b.y * 0.6f, axle - b.z * 0.5f - 0.02f));
    auto* lamp = Mesh(lights, engine::Shape::Box, Vec3(b.x * 0.8f, 0.1f, 0.04f), Color(0.9f, 0.05f, 0.05f));
    lamp->emissive = true;
    lamp->emissiveColor = Color(1.0f, 0.1f, 0.1f);
    lights->SetActive(false);
    car->brakeLightObj = lights;
    // Offsets are taken from the rear face, axle - b.z * 0.5, so lamp, smoke and flames stay at
    // the tail for every body length.
    car->exhaustParticleParentObj = Exhaust(holder, Vec3(track * 0.6f, 0.35f, axle - b.z * 0.5f - 0.05f));
    if (look.rideable) FeatureModules(root, holder, Vec3(track * 0.6f, 0.35f, axle - b.z * 0.5f - 0.1f));
    car->shadowHolder = Shadow(root->transform())->transform();
    car->shadowHolder->SetLocalScale(Vec3(1));

    car->AddRequiredComponentsAndSetReferences();
}

const engine::Template& CarTemplate() {
    // A default CarLook supplies size, paint and mass. InfoNamed runs inside the build function,
    // so the vehicle data has to be there when a car is built, not when the template is first
    // asked for.
    static const engine::Template t("Car", [](GameObject* root) { BuildCar(root, CarLook{}, InfoNamed("Car")); });
    return t;
}

// --- the scooter and the hoverboard -----------------------------------------------------------------

const engine::Template& ScooterTemplate() {
    static const engine::Template t("Scooter", [](GameObject* root) {
        RegisterGameLayers();
        CommonRoot(root, 110);
        // Damped so the righting spin settles the scooter upright instead of rocking it.
        root->GetComponent<engine::Rigidbody>()->SetAngularDrag(0.9f);
        auto* scooter = root->AddComponent<ScootyController>();
        // The data entry is called "Scooty" while the template is called "Scooter"; the lookup
        // needs the data's name.
        scooter->vehicleInfoSO = InfoNamed("Scooty");
        scooter->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
        scooter->vehicleGateOffset = Vec3(0.4f, 0, 0);
        auto* seat = root->AddComponent<VehicleDrivingSeatInfo>();
        scooter->vehicleInfoSeatBase = seat;
        Node("COM", root->transform(), Vec3(0, 0.3f, 0.55f));

        const float r = 0.22f;
        Transform* holder = Node("CarHolder", root->transform())->transform();
        Transform* wheels = Node("Wheels", holder)->transform();
        Wheel("FrontWheel", wheels, Vec3(0, r, 1.15f), r, 0.1f);
        Wheel("BackWheel", wheels, Vec3(0, r, 0), r, 0.11f);
        Transform* trails = Node("TyreTrails", holder)->transform();
        Trail(trails);
        Trail(trails);

        const Color paint(0.3f, 0.75f, 0.7f), dark(0.12f, 0.12f, 0.13f), cream(0.93f, 0.9f, 0.82f);
        GameObject* body = Node("BodyCollider", holder, Vec3(0, 0.55f, 0.55f));
        body->SetLayer(kInteractableLayer);
        body->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.45f, 0.6f, 1.55f));
        Part("Deck", holder, Vec3(0, 0.32f, 0.55f), engine::Shape::Box, Vec3(0.34f, 0.08f, 0.8f), dark);
        Part("Body", holder, Vec3(0, 0.5f, 0.15f), engine::Shape::Box, Vec3(0.42f, 0.36f, 0.6f), paint);
        Part("Seat", holder, Vec3(0, 0.75f, 0.2f), engine::Shape::Box, Vec3(0.3f, 0.1f, 0.5f), cream);
        Part("Apron", holder, Vec3(0, 0.6f, 1.0f), engine::Shape::Box, Vec3(0.4f, 0.6f, 0.1f), paint, Vec3(-12, 0, 0));
        // The seat's top is at 0.75 + 0.05 = 0.8, so the box rests at that height, with its front
        // 0.1 standing on the back of the seat.
        AddFoodBox(holder, Vec3(0, 0.8f, -0.15f), Vec3(0.42f, 0.36f, 0.4f));
        AddOrderPhone(holder, Vec3(0, 1.12f, 0.98f), Vec3(40, 0, 0), "phone_scooter");
        GameObject* handle = Node("Handle", holder, Vec3(0, 1.0f, 1.02f));
        Part("Bar", handle->transform(), Vec3(0), engine::Shape::Box, Vec3(0.6f, 0.04f, 0.04f), dark);
        // The stem hangs from the handle node too, so the whole column turns with the bar. Centred
        // 0.3 below and 0.6 long, it reaches from the bar down to y 0.4.
        Part("Stem", handle->transform(), Vec3(0, -0.3f, 0.02f), engine::Shape::Box, Vec3(0.05f, 0.6f, 0.05f), dark);
        scooter->handleTrans = handle->transform();
        Anchor(seat->leftHandPosTrans, "LeftGrip", handle->transform(), Vec3(-0.27f, 0, 0));
        Anchor(seat->rightHandPosTrans, "RightGrip", handle->transform(), Vec3(0.27f, 0, 0));
        Anchor(seat->leftFootPosTrans, "LeftFoot", holder, Vec3(-0.1f, 0.36f, 0.7f));
        Anchor(seat->rightFootPosTrans, "RightFoot", holder, Vec3(0.1f, 0.36f, 0.7f));
        Anchor(seat->vehicleSeatPosTrans, "SeatPos", holder, Vec3(0, 0.45f, 0.2f));
        Anchor(scooter->thirdPersonCameraPosTrans, "ThirdPersonCameraPos", holder, Vec3(0, 1.4f, 0.3f));
        Anchor(scooter->firstPersonCameraPosTrans, "FirstPersonCameraPos", holder, Vec3(0, 1.5f, 0.4f));
        scooter->brakeLightObj = BrakeLights(holder, Vec3(0, 0.6f, -0.17f), Vec3(0.14f, 0.06f, 0.04f));
        scooter->exhaustParticleParentObj = Exhaust(holder, Vec3(0.14f, 0.25f, -0.15f));
        FeatureModules(root, holder, Vec3(0.14f, 0.25f, -0.2f));
        scooter->shadowHolder = Shadow(root->transform())->transform();

        scooter->AddRequiredComponentsAndSetReferences();
    });
    return t;
}

const engine::Template& HoverboardTemplate() {
    static const engine::Template t("Hoverboard", [](GameObject* root) {
        RegisterGameLayers();
        CommonRoot(root, 70);
        auto* board = root->AddComponent<HoverboardController>();
        board->vehicleInfoSO = InfoNamed("Hoverboard");
        board->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
        board->vehicleGateOffset = Vec3(0.3f, 0, 0);
        auto* seat = root->AddComponent<VehicleDrivingSeatInfo>();
        board->vehicleInfoSeatBase = seat;
        Node("COM", root->transform(), Vec3(0, 0.1f, 0.3f));

        // Four small rollers hidden under the glowing deck.
        const float r = 0.09f;
        Transform* holder = Node("CarHolder", root->transform())->transform();
        Transform* wheels = Node("Wheels", holder)->transform();
        // Rollers of radius 0.09 reach up to 0.18, just under the glow strip, whose underside is
        // at 0.185. A larger r would push them through it.
        Wheel("FrontLeft", wheels, Vec3(-0.22f, r, 0.6f), r, 0.06f);
        Wheel("FrontRight", wheels, Vec3(0.22f, r, 0.6f), r, 0.06f);
        Wheel("BackLeft", wheels, Vec3(-0.22f, r, 0), r, 0.06f);
        Wheel("BackRight", wheels, Vec3(0.22f, r, 0), r, 0.06f);
        Transform* trails = Node("TyreTrails", holder)->transform();
        for (int i = 0; i < 4; ++i) Trail(trails);

        // The body reaches up round the rider's legs, where the courier's scan looks for it.
        GameObject* body = Node("BodyCollider", holder, Vec3(0, 0.65f, 0.3f));
        body->SetLayer(kInteractableLayer);
        // Spans y 0.15 to 1.15, though the deck's top is only at 0.29. Shrinking it to the visible
        // board would take it out of reach of the scan.
        body->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.7f, 1.0f, 1.2f));
        Part("Deck", holder, Vec3(0, 0.25f, 0.3f), engine::Shape::Box, Vec3(0.66f, 0.08f, 1.15f),
             Color(0.1f, 0.12f, 0.2f));
        auto* glow = Part("Glow", holder, Vec3(0, 0.2f, 0.3f), engine::Shape::Box, Vec3(0.6f, 0.03f, 1.05f),
                          Color(0.2f, 0.8f, 1.0f))
                         ->GetComponent<engine::MeshRenderer>();
        // Part has no glow setting, so the renderer is fetched back from the finished part and lit
        // here.
        glow->emissive = true;
        glow->emissiveColor = Color(0.3f, 0.9f, 1.0f);
        AddFoodBox(holder, Vec3(0, 0.29f, -0.12f), Vec3(0.3f, 0.26f, 0.26f));
        // Stands from inside the deck at y 0.25 up to 1.05, just short of the phone at 1.1, so
        // that the phone doesn't hang in the air.
        Part("PhonePole", holder, Vec3(0, 0.65f, 0.8f), engine::Shape::Box, Vec3(0.03f, 0.8f, 0.03f),
             Color(0.1f, 0.12f, 0.2f));
        AddOrderPhone(holder, Vec3(0, 1.1f, 0.8f), Vec3(50, 0, 0), "phone_hoverboard");
        // There is no bar to hold, so only feet and seat get anchors. The feet are set at
        // different z, one ahead of the other, a little above the deck's top.
        Anchor(seat->leftFootPosTrans, "LeftFoot", holder, Vec3(-0.15f, 0.3f, 0.35f));
        Anchor(seat->rightFootPosTrans, "RightFoot", holder, Vec3(0.15f, 0.3f, 0.2f));
        Anchor(seat->vehicleSeatPosTrans, "SeatPos", holder, Vec3(0, 0.3f, 0.3f));
        Anchor(board->thirdPersonCameraPosTrans, "ThirdPersonCameraPos", holder, Vec3(0, 1.3f, 0.3f));
        Anchor(board->firstPersonCameraPosTrans, "FirstPersonCameraPos", holder, Vec3(0, 1.6f, 0.4f));
        board->brakeLightObj = BrakeLights(holder, Vec3(0, 0.27f, -0.29f), Vec3(0.5f, 0.04f, 0.03f));
        board->exhaustParticleParentObj = Exhaust(holder, Vec3(0, 0.2f, -0.3f));
        FeatureModules(root, holder, Vec3(0, 0.2f, -0.32f));
        board->shadowHolder = Shadow(root->transform())->transform();

        board->AddRequiredComponentsAndSetReferences();
    });
    return t;
}

// --- the helicopter ------------------------------------------------------------------------------------

const engine::Template& HelicopterTemplate() {
    static const engine::Template t("Helicopter", [](GameObject* root) {
        RegisterGameLayers();
        CommonRoot(root, 900);
        auto* heli = root->AddComponent<HelicopterController>();
        heli->vehicleInfoSO = InfoNamed("Helicopter");
        heli->groundLayerToDetect = engine::LayerBit(0) | engine::LayerBit(kGroundLayer);
        // Enough power to climb at about 3 m/s² and to push at about 3 m/s² when tilted fully.
        heli->currentEnginePower = 9000;
        auto* seat = root->AddComponent<VehicleDrivingSeatInfo>();
        heli->vehicleInfoSeatBase = seat;
        Node("COM", root->transform(), Vec3(0, 0.7f, 0));

        const Color paint(0.95f, 0.78f, 0.15f), dark(0.12f, 0.12f, 0.13f), glass(0.25f, 0.35f, 0.45f);
        // Unlike the wheeled vehicles, the origin is under the middle of the cabin, and the holder
        // has its own name, with visible parts under "Body" and colliders under "Colliders".
        Transform* holder = Node("VehicleHolder", root->transform())->transform();
        Transform* body = Node("Body", holder)->transform();
        // This camera point is not stored in a field as it is on the other vehicles, so its name
        // and parent are what identify it.
        Node("ThirdPersonCameraPosTrans", body, Vec3(0, 2.2f, -1.0f));
        Transform* colliders = Node("Colliders", holder)->transform();
        GameObject* bodyCol = Node("BodyCollider", colliders, Vec3(0, 1.0f, 0));
        bodyCol->SetLayer(kInteractableLayer);
        bodyCol->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.8f, 1.5f, 3.0f));
        // Spans y 0 to 0.2, so the helicopter rests on its skids at the root's height; the cabin
        // collider starts at 0.25. Only the cabin collider is put on the interactable layer.
        Node("Skids", colliders, Vec3(0, 0.1f, 0))->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.7f, 0.2f, 2.6f));

        Part("Cabin", body, Vec3(0, 1.0f, 0), engine::Shape::Box, Vec3(1.7f, 1.4f, 2.8f), paint);
        Part("Windscreen", body, Vec3(0, 1.25f, 1.35f), engine::Shape::Box, Vec3(1.5f, 0.8f, 0.2f), glass);
        Part("TailBoom", body, Vec3(0, 1.3f, -2.6f), engine::Shape::Box, Vec3(0.3f, 0.3f, 2.6f), paint);
        Part("TailFin", body, Vec3(0, 1.7f, -3.8f), engine::Shape::Box, Vec3(0.1f, 0.9f, 0.5f), paint);
        Part("SkidLeft", body, Vec3(-0.75f, 0.05f, 0), engine::Shape::Box, Vec3(0.08f, 0.08f, 2.8f), dark);
        Part("SkidRight", body, Vec3(0.75f, 0.05f, 0), engine::Shape::Box, Vec3(0.08f, 0.08f, 2.8f), dark);
        Part("Mast", body, Vec3(0, 1.85f, 0), engine::Shape::Cylinder, Vec3(0.15f, 0.3f, 0.15f), dark);
        // Both blades are centred on this node, so spinning it about its up axis turns the whole
        // cross. Its height of 2.0 is the top of the mast.
        GameObject* rotor = Node("Rotor", holder, Vec3(0, 2.0f, 0));
        Part("BladeA", rotor->transform(), Vec3(0), engine::Shape::Box, Vec3(7.0f, 0.04f, 0.25f), dark);
        Part("BladeB", rotor->transform(), Vec3(0), engine::Shape::Box, Vec3(0.25f, 0.04f, 7.0f), dark);
        heli->wingsTrans = rotor->transform();
        // Hinged at the panel's front edge like the car door, and 0.01 outside the cabin wall at x
        // -0.85.
        GameObject* door = Node("Door", holder, Vec3(-0.86f, 1.0f, 0.9f));
        Part("Panel", door->transform(), Vec3(0, 0, -0.5f), engine::Shape::Box, Vec3(0.05f, 1.2f, 1.0f), paint);
        heli->doorTrans = door->transform();
        // The cargo hatch on the right-hand side, its gates opening outwards.
        auto* hold = AddVanStorage(holder, Vec3(0.87f, 1.0f, -0.6f), 0.9f, 0.9f);
        // Unturned, the storage faces backwards, as on the car. Turning it -90 degrees about y
        // swings that side from -z round to +x, out of the cabin's right wall.
        hold->transform()->SetLocalEulerAngles(Vec3(0, -90, 0));
        AddOrderPhone(holder, Vec3(-0.1f, 1.25f, 1.15f), Vec3(30, 0, 0), "phone_helicopter");

        Anchor(seat->vehicleSeatPosTrans, "SeatPos", holder, Vec3(-0.4f, 0.55f, 0.5f));
        Anchor(seat->leftHandPosTrans, "LeftHand", holder, Vec3(-0.55f, 1.05f, 0.95f));
        Anchor(seat->rightHandPosTrans, "RightHand", holder, Vec3(-0.25f, 1.0f, 0.95f));
        Anchor(heli->firstPersonCameraPosTrans, "FirstPersonCameraPos", holder, Vec3(-0.4f, 1.45f, 0.7f));

        BrakeLights(holder, Vec3(0, 1.3f, -3.92f), Vec3(0.2f, 0.1f, 0.04f));
        GameObject* wash = Node("Downwash", root->transform());
        auto* dust = wash->AddComponent<engine::ParticleSystem>();
        dust->playOnAwake = true;
        // 50 particles a second living one second keeps about 50 alive, so the cap of 96 isn't
        // reached in steady running.
        dust->maxParticles = 96;
        dust->emissionRate = 50;
        dust->lifetime = 1.0f;
        dust->startSpeed = 4;
        dust->spread = 1.0f;
        dust->emitDirection = Vec3(0, 0.15f, 1);
        dust->startSize = 0.3f;
        dust->endSize = 1.2f;
        dust->gravity = Vec3(0);
        dust->color = Color(0.75f, 0.72f, 0.65f, 0.35f);
        wash->SetActive(false);
        heli->windParticleTrans = wash->transform();
        heli->shadowHolder = Shadow(root->transform())->transform();
        heli->shadowHolder->SetLocalScale(Vec3(1));
        // Called directly instead of through FeatureModules, because the helicopter has no exhaust
        // and takes no nitro.
        SoundModule(root);

        heli->AddRequiredComponentsAndSetReferences();
    });
    return t;
}

std::vector<const engine::Template*> VehicleRoster() {
    // Asking for the roster makes whichever templates don't exist yet. The caller gets its own
    // vector, but the pointers lead to the static templates and must not be deleted.
    return {&MotorbikeTemplate(), &CarTemplate(), &ScooterTemplate(), &HoverboardTemplate(), &HelicopterTemplate()};
}

const std::vector<const engine::Template*>& TrafficCarTemplates() {
    // Filled once, on the first call, by a function run on the spot; later calls return the same
    // list.
    static const std::vector<const engine::Template*> family = [] {
        struct Kind {
            const char* name;
            Vec3 size;
            Color paint;
            float mass;
        };
        // Static because each build function below keeps a pointer to its row and may run long
        // after this block has ended.
        static const Kind kinds[] = {
            {"TrafficCarBlue", Vec3(1.8f, 0.8f, 4.2f), Color(0.15f, 0.35f, 0.75f), 1200},
            {"TrafficCarWhite", Vec3(1.8f, 0.8f, 4.2f), Color(0.9f, 0.9f, 0.88f), 1200},
            {"TrafficCarRed", Vec3(1.7f, 0.75f, 3.8f), Color(0.75f, 0.1f, 0.1f), 1050},
            {"TrafficCarGreen", Vec3(1.7f, 0.75f, 3.8f), Color(0.2f, 0.55f, 0.3f), 1050},
            {"TrafficVanGrey", Vec3(1.95f, 1.2f, 4.8f), Color(0.5f, 0.52f, 0.55f), 1700},
            {"TrafficCarYellow", Vec3(1.8f, 0.8f, 4.4f), Color(0.95f, 0.78f, 0.1f), 1250},
        };
        // Templates of the run, not of one engine: the family outlives every engine that spawns it.
        static std::vector<engine::Template> templates = [] {
            std::vector<engine::Template> t;
            // Makes room for all six at once, so no finished template is moved while the rest are
            // added.
            t.reserve(std::size(kinds));
            for (const Kind& k : kinds) {
                // The build function captures this pointer by value. Capturing k by reference
                // would tie it to a loop variable that is gone by the time a car is built.
                const Kind* kind = &k;
                t.emplace_back(k.name, [kind](GameObject* root) {
                    CarLook look;
                    look.bodySize = kind->size;
                    look.paint = kind->paint;
                    look.mass = kind->mass;
                    look.rideable = false;
                    // Traffic cars share the "Car" data entry with the player's car, so editing
                    // that entry affects both.
                    BuildCar(root, look, InfoNamed("Car"));
                });
            }
            return t;
        }();
        std::vector<const engine::Template*> out;
        // Addresses are taken only once the vector is complete; adding to it later could move the
        // templates and leave these pointers dangling.
        for (const engine::Template& t : templates) out.push_back(&t);
        return out;
    }();
    return family;
}

}  // namespace content
