/*
 * Builds the people who walk the city and the objects that run them. Each row of the look table
 * becomes a pooled template, whose builder assembles a body with physics, skeleton, animation,
 * ragdoll and behaviour components linked to one another. BuildPedestrianServices then sets up the
 * navigation surface, the pavement splines and the manager that receives those templates. The
 * templates, the animator graph and the waving clip are made once and shared for the life of the
 * process, so they must hold nothing that belongs to a single engine or body.
 */
#include "npc/Pedestrians.h"

#include <cmath>
#include <string>

#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/NPCBase/NPCAnimationHandler.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCItemHolder.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/NPCPathHandler/SplineComputerHandler.h"
#include "Scripts/NPCPathHandler/SplineComputerPathManager.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "city/city_layout.h"
#include "city/city_nav.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "engine/anim/ragdoll_physics.h"
#include "engine/core/visual.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "player/Courier.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::HumanBone;
using engine::HumanPose;
using engine::Vec3;

// What sets one pedestrian apart from another. The height drives both the skeleton and the
// capsule, so the two stay in step.
struct Look {
    const char* name;
    GenderType gender;
    float height;
    Color clothes, skin, legs, hair;
    bool longHair;
};

// The template builders keep pointers to these rows and read them whenever a body is built, so the
// table must live as long as the process. Colours come in the order clothes, skin, legs, hair.
const Look kLooks[] = {
    {"Man_Blue", GenderType::Male, 1.80f, {0.2f, 0.35f, 0.75f}, {0.86f, 0.66f, 0.5f}, {0.15f, 0.15f, 0.2f}, {0.2f, 0.12f, 0.06f}, false},
    {"Man_Green", GenderType::Male, 1.74f, {0.25f, 0.55f, 0.3f}, {0.55f, 0.38f, 0.25f}, {0.35f, 0.3f, 0.25f}, {0.05f, 0.05f, 0.05f}, false},
    {"Man_Grey", GenderType::Male, 1.86f, {0.55f, 0.55f, 0.58f}, {0.95f, 0.8f, 0.68f}, {0.1f, 0.12f, 0.3f}, {0.75f, 0.7f, 0.6f}, false},
    {"Woman_Red", GenderType::Female, 1.66f, {0.8f, 0.2f, 0.25f}, {0.9f, 0.72f, 0.58f}, {0.15f, 0.15f, 0.18f}, {0.55f, 0.3f, 0.1f}, true},
    {"Woman_Yellow", GenderType::Female, 1.70f, {0.92f, 0.78f, 0.2f}, {0.45f, 0.3f, 0.2f}, {0.3f, 0.2f, 0.4f}, {0.08f, 0.06f, 0.05f}, true},
    {"Woman_Purple", GenderType::Female, 1.62f, {0.5f, 0.3f, 0.7f}, {0.98f, 0.85f, 0.75f}, {0.2f, 0.25f, 0.3f}, {0.9f, 0.8f, 0.4f}, true},
};

// The thank-you: the right arm raised and waving.
void SampleHappy(float phase, HumanPose& p) {
    // One full swing per phase unit: the forearm is at 25 degrees at phase 0.25, at -25 at 0.75
    // and back at 0 at phase 1, so the loop joins without a jump. Only the three bones below are
    // written; the rest of the pose is left as it came in.
    const float s = std::sin(2.0f * 3.14159265f * phase);
    p[HumanBone::RightUpperArm] = engine::math::AngleAxis(150.0f, Vec3(0, 0, 1));
    p[HumanBone::RightLowerArm] = engine::math::AngleAxis(25.0f * s, Vec3(0, 0, 1));
    p[HumanBone::Head] = engine::math::AngleAxis(-8.0f, Vec3(1, 0, 0));
}

engine::ClipPtr HappyClip() {
    static const engine::ClipPtr clip = [] {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = "Happy";
        c->length = 0.6f;
        c->loop = true;
        c->sample = SampleHappy;
        return engine::ClipPtr(std::move(c));
    }();
    return clip;
}

// The order matters: the skeleton must exist before bones can be bound, and the bones before the
// hair, hand and ragdoll are attached. The behaviour component comes near the end because it
// collects pointers to the others.
void BuildPedestrian(GameObject* root, const Look& look) {
    // Runs again for every body built, so the registration has to bear being repeated.
    RegisterGameLayers();
    root->SetTag("NPC");
    auto* marker = root->AddComponent<ObjectToPool>();

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(70.0f);
    // Keeps the upright capsule from toppling when something pushes it.
    rb->SetFreezeRotation(true);
    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(look.height);
    // Raising the centre by half the height puts the feet at the root's origin: a 1.80 body has
    // its centre at 0.90 and stands on 0.
    capsule->SetCenter(Vec3(0, look.height * 0.5f, 0));

    engine::Transform* hips = engine::BuildHumanoidSkeleton(root->transform(), look.height);
    engine::DressHumanoidSkeleton(hips, look.clothes, look.skin, look.legs);
    engine::HumanSkeleton bones;
    bones.Bind(root->transform());
    if (engine::Transform* head = bones.bone(HumanBone::Head)) {
        auto* hair = GameObject::Create("Hair", head)->AddComponent<engine::MeshRenderer>();
        // Long hair is a taller block set lower and further back, while short hair is a flat cap
        // on top of the head.
        hair->size = look.longHair ? Vec3(0.27f, 0.3f, 0.27f) : Vec3(0.25f, 0.09f, 0.26f);
        hair->offset = look.longHair ? Vec3(0, 0.08f, -0.04f) : Vec3(0, 0.2f, 0);
        hair->color = look.hair;
    }

    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetGraph(PedestrianAnimatorGraph());
    animator->BindSkeleton(root->transform());
    auto* animation = root->AddComponent<NPCAnimationHandler>();
    animation->animator = animator;

    // An empty object that moves with the right hand bone, a little off the wrist; the rig takes
    // it below as the place for carried items.
    GameObject* hand = GameObject::Create(kPedestrianHandName, bones.bone(HumanBone::RightHand));
    hand->transform()->SetLocalPosition(Vec3(0, -0.08f, 0.06f));

    // Limb bodies for the fall; they follow the bones until the body dies.
    auto* ragdoll = root->AddComponent<engine::Ragdoll>();
    // Set before Build, so the ragdoll already knows the animator that drives the same bones.
    ragdoll->animator = animator;
    engine::PhysicsRagdollBuilder limbs;
    ragdoll->Build(bones, limbs);
    auto* rig = root->AddComponent<CharacterRigHandler>();
    rig->itemHoldingHandPosTrans = hand->transform();
    rig->rigsParentTrans = hips;
    rig->parentTrans = root->transform();
    rig->mainBodyRb = rb;
    rig->mainBodyCol = capsule;
    rig->animator = animator;
    // Called only after the limb bodies are built and every rig field above is filled, so it
    // starts from a complete body.
    rig->StoreRagDollReferencesAndInitialize();

    auto* minimapItem = root->AddComponent<engine::MiniMapItem>();
    // Off from the start, so a pooled walker does not show on the map until something turns this
    // on.
    minimapItem->SetEnabled(false);
    auto* mover = root->AddComponent<BasicMovement>();
    auto* holder = root->AddComponent<NPCItemHolder>();

    auto* body = root->AddComponent<NPCHuman>();
    body->genderType = look.gender;
    body->rb = rb;
    body->collider = capsule;
    body->characterRigHandler = rig;
    body->minimapItem = minimapItem;
    body->enemyAnimationHandler = animation;
    body->basicMovement = mover;
    body->npcItemHolder = holder;
    body->objectToPool = marker;
    // Every look can be lent as a customer, so none starts walking by itself.
    body->npcInitialStateType = NPCStateType::None;
    // The link back from holder to body, possible only now that the body exists.
    holder->npcBase = body;
}

}  // namespace

// Builds the graph on the first call and hands the same constant one to each pedestrian's
// animator. Its parameter and state names are plain strings, so renaming one means changing every
// place that uses it.
std::shared_ptr<const engine::AnimatorGraph> PedestrianAnimatorGraph() {
    static const std::shared_ptr<const engine::AnimatorGraph> graph = [] {
        auto g = std::make_shared<engine::AnimatorGraph>();
        g->Float("MovementMagnitude").Bool("IsDead").Bool("HoldItem").Trigger("Happy");
        engine::AnimatorLayer& base = g->AddLayer("Base");
        // Orders have unit length, so 1 is the walk at the mover's pace.
        base.states.push_back(engine::Blend1DState(
            "Locomotion", "MovementMagnitude", {{engine::clips::Idle(), 0.0f, {}}, {engine::clips::Walk(), 1.0f, {}}}));
        base.states.push_back(engine::ClipState("Happy", HappyClip()));
        base.defaultState = "Locomotion";
        using engine::ConditionMode;
        base.transitions.push_back({"", "Happy", {{"Happy", ConditionMode::If, 0}}, 0.15f});
        // There are no conditions on the way back: the exit time alone ends the wave, whose clip
        // loops and would otherwise go on.
        engine::AnimatorTransition back{"Happy", "Locomotion", {}, 0.25f};
        back.hasExitTime = true;
        back.exitTime = 3.0f;
        base.transitions.push_back(back);
        // A separate layer masked to the upper body, so the arms can hold an item while the legs
        // keep walking.
        engine::AnimatorLayer& upper = g->AddLayer("UpperBody", 0.0f, engine::UpperBodyMask());
        upper.states.push_back(engine::ClipState("Hold", engine::clips::Hold()));
        return std::shared_ptr<const engine::AnimatorGraph>(std::move(g));
    }();
    return graph;
}

// Two lists are kept: one owns the templates, the other holds the plain pointers callers need. The
// owning list must be filled first, and since each template is allocated separately, its address
// stays fixed when the vector grows or moves.
const std::vector<const engine::Template*>& PedestrianTemplates() {
    // Held for the process, as the other pooled templates are: an engine's registry ends with it.
    static const std::vector<std::unique_ptr<engine::Template>> owned = [] {
        std::vector<std::unique_ptr<engine::Template>> out;
        for (const Look& look : kLooks) {
            // The builder runs long after this loop has ended, so it captures a pointer to the
            // table row by value and not the loop's own reference.
            const Look* l = &look;
            out.push_back(std::make_unique<engine::Template>(std::string("NPCHuman_") + look.name,
                                                             [l](GameObject* root) { BuildPedestrian(root, *l); }));
        }
        return out;
    }();
    static const std::vector<const engine::Template*> templates = [] {
        std::vector<const engine::Template*> out;
        for (const auto& t : owned) out.push_back(t.get());
        return out;
    }();
    return templates;
}

// Makes the scene's navigation and walker objects and returns the one carrying the manager. A
// layout without pavement lanes still gets the path manager, with an empty parent.
engine::GameObject* BuildPedestrianServices(const city::CityLayout& layout) {
    GameObject* navObj = GameObject::Create("NavMesh");
    auto* surface = navObj->AddComponent<engine::NavMeshSurface>();
#ifdef COURIER_CITY_NAVMESH
    // Loaded once per run; a reloaded scene takes the same mesh.
    static std::shared_ptr<const engine::NavMesh> mesh = city::LoadCityNavMesh(layout, city::kCityNavMeshPath);
    // The mesh comes from the layout of the first call; later calls reuse it whatever layout they
    // pass.
    surface->mesh = mesh;
#endif

    GameObject* splineRoot = GameObject::Create("PavementSplines");
    for (size_t i = 0; i < layout.pavementLanes.size(); ++i) {
        GameObject* go = GameObject::Create("Pavement_" + std::to_string(i), splineRoot->transform());
        auto* handler = go->AddComponent<SplineComputerHandler>();
        // Each lane gets its own child object, because the path manager below is given only the
        // common parent and not a list of splines.
        handler->splineComputer = city::ToSpline(layout.pavementLanes[i]);
        handler->pathWith = 1;
        handler->pathInterval = 0.05f;
    }
    auto* paths = GameObject::Create("SplineComputerPathManager")->AddComponent<SplineComputerPathManager>();
    paths->splineComputerParentTrans = splineRoot->transform();
    paths->distanceForCloseSplines = 30;

    GameObject* walkers = GameObject::Create("Pedestrians");
    GameObject* managerObj = GameObject::Create("NPCManager");
    auto* manager = managerObj->AddComponent<NPCManager>();
    manager->nPCBasePrefabList = PedestrianTemplates();
    // Together with the minimum below this leaves a band 20 wide, from 50 to 70 around the player;
    // the minimum must stay under the maximum.
    manager->maxDistanceAroundPlayer = 70;
    manager->minDistanceAroundPlayer = 50;
    manager->updateInterval = 1;
    manager->totalWalkingNPCsStrength = 50;
    manager->preSapawnWalkingNPC = true;
    // Gives the walkers a parent of their own, apart from the manager's object, which keeps the
    // scene tree tidy.
    manager->walkingNPCsParentTrans = walkers->transform();
    return managerObj;
}

}  // namespace content
