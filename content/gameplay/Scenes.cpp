/*
 * Registers the scenes by name and assembles each one in code: builders create objects, add
 * components and connect them by assigning fields. StartGame registers the scenes and loads the
 * first, whose builder sets up the loading panel and the services. The gameplay builder depends on
 * its order, because the city supplies the delivery areas, start position and street layout used
 * by later steps, and the HUD must exist before the tutorial and the gameplay manager are
 * connected to it. Food packets and customer points are not placed here; their templates go by
 * address to the inventory and order managers.
 */
#include "gameplay/Scenes.h"

#include "Scripts/FPSDisplay.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InAppReviewManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/SettingsManager.h"
#include "Scripts/SoundManager.h"
#include "Scripts/SplashSceneHandler.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "city/city_builder.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "gameplay/CutScene.h"
#include "gameplay/DataAssets.h"
#include "gameplay/DeliveryAreas.h"
#include "gameplay/Garage.h"
#include "gameplay/Hud.h"
#include "gameplay/HudPopups.h"
#include "gameplay/MiniMap.h"
#include "gameplay/ObjectiveMarker.h"
#include "gameplay/Sounds.h"
#include "gameplay/Tutorial.h"
#include "npc/Pedestrians.h"
#include "player/Courier.h"
#include "services/ServicesRoot.h"
#include "ui/UiParts.h"
#include "vehicles/Traffic.h"
#include "vehicles/Vehicles.h"

namespace content {

// The template is a function-local static, created on the first call and kept until the program
// ends. That lifetime matters because BuildGameplayScene stores its address in the inventory
// manager, and the scene can be built more than once.
const engine::Template& FoodPacketTemplate() {
    static const engine::Template t("FoodPacket", [](engine::GameObject* root) {
        root->AddComponent<ObjectToPool>();
        auto* mesh = root->AddComponent<engine::MeshRenderer>();
        mesh->size = engine::Vec3(0.3f, 0.25f, 0.3f);
        mesh->color = engine::Color(0.85f, 0.35f, 0.1f);
    });
    return t;
}

namespace {
// A customer point: the spot the customer stands on, a glow on the ground, an arrow above, and a
// trigger volume the detectors find (tagged so the camera cone knows which kind it is).
template <class Point>
void BuildCustomerPoint(engine::GameObject* root, const char* tag, engine::Color glowColor, const char* markerName,
                        const char* markerLetter) {
    // The layers are registered before SetLayer uses one, so this does not depend on another
    // builder having run first.
    RegisterGameLayers();
    root->SetTag(tag);
    root->SetLayer(kInteractableLayer);
    auto* marker = root->AddComponent<ObjectToPool>();
    auto* volume = root->AddComponent<engine::BoxCollider>();
    volume->SetSize(engine::Vec3(2.4f, 2.4f, 2.4f));
    // Half the height of 2.4 lifts the box so that it spans 0 to 2.4 above the root. If the height
    // changes, the centre has to change with it, or the volume sinks into the ground or floats.
    volume->SetCenter(engine::Vec3(0, 1.2f, 0));
    volume->SetTrigger(true);
    engine::GameObject* spot = Child("CustomerSpawnPos", root);
    engine::GameObject* glow = Child("GlowArea", root);
    auto* disc = glow->AddComponent<engine::MeshRenderer>();
    disc->shape = engine::Shape::Cylinder;
    disc->size = engine::Vec3(2.0f, 0.05f, 2.0f);
    disc->color = glowColor;
    glow->SetActive(false);
    engine::GameObject* arrow = Child("Arrow", root);
    // One constant serves both the arrow's lift and the marker's matching drop, so the objective
    // stays at the root's height when the value is tuned.
    constexpr float kArrowHeight = 2.6f;
    arrow->transform()->SetLocalPosition(engine::Vec3(0, kArrowHeight, 0));
    auto* cone = arrow->AddComponent<engine::MeshRenderer>();
    cone->size = engine::Vec3(0.35f, 0.5f, 0.35f);
    cone->color = glowColor;
    // The glow colour is translucent, with an alpha of 0.6 for both kinds of point; the marker
    // takes the same hue at full opacity.
    AddObjectiveMarker(arrow, kArrowHeight, markerName, markerLetter, engine::Color(glowColor.r, glowColor.g, glowColor.b, 1));
    // Switching off the arrow also hides the objective and the screen marker, since they are its
    // children. A new point therefore starts with neither glow nor marker, and gets handles to
    // both objects below.
    arrow->SetActive(false);
    // Any type used as Point must be a component with the fields assigned here. The point is added
    // after its parts exist, so each field can be filled straight away.
    auto* point = root->AddComponent<Point>();
    point->col = volume;
    point->objectToPool = marker;
    point->customerSpawnPos = spot->transform();
    point->glowAreaObj = glow;
    point->arrowObj = arrow;
    point->detectRadius = 5;
}
}  // namespace

// Shares the build with the drop point and differs in tag, colour, marker name and letter. As with
// the food packet, the static keeps the address held by the order manager valid.
const engine::Template& PickUpPointTemplate() {
    static const engine::Template t("PickUpInteractablePoint", [](engine::GameObject* root) {
        BuildCustomerPoint<PickUpInteractablePoint>(root, "PickUp", engine::Color(0.2f, 0.8f, 0.3f, 0.6f),
                                                    kPickUpMarkerName, "P");
    });
    return t;
}

const engine::Template& DropPointTemplate() {
    static const engine::Template t("DropInteractablePoint", [](engine::GameObject* root) {
        // The tag is spelled "DropUp", not "Drop"; code that compares tags has to use exactly this
        // string.
        BuildCustomerPoint<DropInteractablePoint>(root, "DropUp", engine::Color(0.9f, 0.7f, 0.1f, 0.6f),
                                                  kDropOffMarkerName, "D");
    });
    return t;
}

void BuildConsentScene() {
    // The loading panel is up from the first frame and lives for the whole run, on its own canvas
    // (it detaches itself from any parent) drawn over everything else.
    engine::GameObject* panelRoot = engine::GameObject::Create("SceneLoadManager");
    auto* canvas = panelRoot->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 100;
    panelRoot->AddComponent<engine::RectTransform>();
    // The panel is a child and not the canvas object itself, so it can be hidden while the object
    // carrying the manager stays active.
    engine::GameObject* panel = UiChild("LoadingPanel", panelRoot);
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = engine::Color(0.08f, 0.1f, 0.14f, 1.0f);

    engine::GameObject* barBack = UiChild("FillBackground", panel, {0.5f, 0.2f}, {1200, 36});
    barBack->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.22f, 0.26f, 1.0f);
    engine::GameObject* bar = UiChild("FillImage", barBack);
    // The fill stretches over its background, so the fill amount is a fraction of the 1200-wide
    // bar: 0.5 covers 600 units. It starts at 0, which shows an empty bar.
    bar->GetComponent<engine::RectTransform>()->Stretch();
    auto* fill = bar->AddComponent<engine::Image>();
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->color = engine::Color(0.98f, 0.62f, 0.12f, 1.0f);
    fill->SetFillAmount(0);

    auto* percent = UiChild("ProgressText", panel, {0.5f, 0.26f}, {600, 48})->AddComponent<engine::Text>();
    percent->alignment = engine::TextAnchor::MiddleCenter;
    percent->SetFontSize(32);
    auto* step =
        UiChild("LoadingGameAssetsText", panel, {0.5f, 0.14f}, {900, 40})->AddComponent<engine::Text>();
    step->alignment = engine::TextAnchor::MiddleCenter;
    step->SetFontSize(26);
    auto* title = UiChild("Title", panel, {0.5f, 0.62f}, {1200, 160})->AddComponent<engine::Text>();
    title->alignment = engine::TextAnchor::MiddleCenter;
    title->SetFontSize(120);
    title->SetFontStyle(engine::FontStyle::Bold);
    title->SetText("Courier");

    // The manager reaches the widgets through these four fields and not by name, so a rebuilt or
    // replaced widget has to be assigned here again.
    auto* manager = panelRoot->AddComponent<SceneLoadManager>();
    manager->panelObj = panel;
    manager->fillImage = fill;
    manager->progressText = percent;
    manager->loadingGameAssetsText = step;

    engine::GameObject* fps = engine::GameObject::Create("FPSDisplay");
    auto* fpsCanvas = fps->AddComponent<engine::Canvas>();
    // Sorting order 200 is above the loading canvas's 100, so the frame rate stays readable while
    // a scene loads.
    fpsCanvas->sortingOrder = 200;
    fpsCanvas->diagnostic = true;  // shown with F2 or --frame-rate, never to a player unasked
    fps->AddComponent<engine::RectTransform>();
    auto* overlay = fps->AddComponent<FPSDisplay>();
    auto* info = UiChild("InfoText", fps, {0.0f, 1.0f}, {420, 110})->AddComponent<engine::Text>();
    // The top-left pivot makes the offset apply to the box's corner: anchored at the screen's top
    // left, the 420 by 110 box runs from 12 to 432 across and from 12 to 122 down.
    info->GetComponent<engine::RectTransform>()->pivot = engine::Vec2(0, 1);
    info->GetComponent<engine::RectTransform>()->anchoredPosition = engine::Vec2(12, -12);
    info->SetFontSize(22);
    overlay->infoText = info;

    // The settings object and the store review manager, both kept for the whole run.
    auto* settings = engine::GameObject::Create("SettingsManager")->AddComponent<SettingsManager>();
    settings->audioMixer = GameMixer();
    engine::GameObject::Create("InAppReviewManager")->AddComponent<InAppReviewManager>()->applicationId = kApplicationId;

    // The services of the whole run, then the consent flow that moves the game on to the splash.
    BuildServicesRoot();
    BuildConsentFlow();
}

void BuildSplashScene() {
    engine::GameObject::Create("SplashSceneHandler")->AddComponent<SplashSceneHandler>();
}

// Each lookup in the city has a fallback for a missing city or a missing named child, so the scene
// still gets a spawn point, delivery areas and a vehicle spawn.
void BuildGameplayScene() {
    GameData& data = Data();

    // The saved weather choice picks the look: Day 0, Night 1.
    city::CityBuildOptions look;
    // Only the value 1 gives night; any other saved value falls back to day. The choice is read
    // once here, before the city is built.
    look.night = SaveSystem::CurrentWeatherType() == 1;
    engine::GameObject* cityRoot = city::BuildCity(nullptr, look);
    DeliveryAreaSet areas = FindCityAreas(cityRoot);
    if (!areas.deliveryAreas || !areas.tutorialPickUp) {
        engine::Log::Error(
            "Scenes => BuildGameplayScene() the city has no delivery areas; using the placeholder ones");
        // The whole set is replaced even if just one of the two checked areas is missing, so city
        // areas and placeholder areas are never mixed.
        areas = PlacePlaceholderAreas();
    }
    engine::GameObject* spawn = engine::GameObject::Create("SpawnPos");
    // The start marker is looked up under the city root. Without it the spawn object goes to the
    // fixed coordinates at height 0, and the courier gets a default rotation.
    engine::Transform* start = cityRoot ? cityRoot->transform()->Find(city::kPlayerStartName) : nullptr;
    spawn->transform()->SetPosition(start ? start->position() : engine::Vec3(kSpawnX, 0.0f, kSpawnZ));
    const city::CityData* cityData = cityRoot ? cityRoot->GetComponent<city::CityData>() : nullptr;
    // The minimap gets a plain pointer to the layout, while the city data keeps holding it. A
    // missing component or an empty layout both arrive as null, which BuildMiniMap accepts.
    BuildMiniMap(cityData && cityData->layout ? cityData->layout.get() : nullptr);
    // The walking courier with its input hub and camera rigs, standing at the start on ground it can walk.
    AddCityColliders(cityRoot);
    BuildCourier(spawn->transform(), spawn->transform()->position(),
                 start ? start->rotation() : engine::Quat(1, 0, 0, 0));
    GameplayUIManager* hud = BuildHud();
    BuildTutorial(hud);
    // Pedestrians need the city's data and are left out without it, whereas the minimap is built
    // either way.
    if (cityData) BuildPedestrianServices(cityData->City());

    engine::GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();

    auto* inventory = engine::GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
    inventory->packetObjPrefab = &FoodPacketTemplate();
    inventory->avatarIMGList = data.avatars;

    BuildSoundManager();

    auto* orders = engine::GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
    // The order manager gets the addresses of the two point templates, not finished points. The
    // delivery and tutorial transforms come from whichever area set was chosen above.
    orders->pickUpInteractablePoint = &PickUpPointTemplate();
    orders->dropInteractablePoint = &DropPointTemplate();
    orders->orderInfoSOList = data.OrderItemList();
    orders->deliveryPointParentTrans = areas.deliveryAreas;
    orders->tutorialPickUpTargetPointTrans = areas.tutorialPickUp;
    orders->tutorialDropTargetPointTrans = areas.tutorialDrop;

    // Road traffic on the city's lanes, filled around the courier at start-up.
    BuildTraffic(cityRoot);
    // The vehicles: the roster, first spawned by the garage's initialisation at the spawn point.
    engine::GameObject::Create("EnterExitVehicleManager")->AddComponent<EnterExitVehicleManager>();
    auto* roster = engine::GameObject::Create("VehicleManager")->AddComponent<VehicleManager>();
    roster->vehicleBaseList = VehicleRoster();
    engine::Transform* vehicleSpawn = cityRoot ? cityRoot->transform()->Find(city::kVehicleSpawnName) : nullptr;
    if (!vehicleSpawn) {
        engine::GameObject* fallback = engine::GameObject::Create(city::kVehicleSpawnName);
        fallback->transform()->SetPosition(spawn->transform()->position() + engine::Vec3(2.0f, 0.0f, 4.0f));
        vehicleSpawn = fallback->transform();
    }
    roster->defaultVehicleSpawnVehicleTrans = vehicleSpawn;
    RequestVehiclePictures();

    BuildFirstDeliveryCutScene();

    auto* gameplay = engine::GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
    gameplay->spawnPosTrans = spawn->transform();
    // The aim dot is searched for under the HUD's player controls; if it is not there, DotImage is
    // left as the component set it.
    if (engine::Transform* dot = hud->playerControlsTrans->Find(kAimDotName))
        gameplay->DotImage = dot->gameObject()->GetComponent<engine::Image>();
}

// Registration order matters, because StartGame loads index 0 and that has to be the consent
// scene. A repeated call finds "Consent" already at index 0 and returns without registering the
// scenes twice. Data() is called on every path, and its result is not used here.
void RegisterScenes() {
    Data();
    if (engine::SceneManager::sceneCountInBuildSettings() > 0 &&
        engine::SceneManager::IndexOf("Consent") == 0)
        return;
    engine::SceneManager::Register("Consent", BuildConsentScene);
    engine::SceneManager::Register("Splash", BuildSplashScene);
    // The splash loads "MainMenu", so that scene is the gameplay scene; "GamePlay" is the same scene.
    engine::SceneManager::Register("MainMenu", BuildGameplayScene);
    engine::SceneManager::Register("GamePlay", BuildGameplayScene);
}

void StartGame() {
    RegisterScenes();
    engine::SceneManager::LoadScene(0);
}

}  // namespace content
