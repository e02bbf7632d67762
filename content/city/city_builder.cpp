/*
 * Builds a city as a tree of scene objects from a CityLayout and gives it a day or night look.
 * Both BuildCity overloads end in Build, which hands the layout to a CityData on the root, adds
 * the sun, meshes, lamps and named spots, and calls ApplyCityLook last. That look is written only
 * to the sun, found by name under the root, so it can be switched later without rebuilding.
 */
#include "city/city_builder.h"

#include "engine/core/visual.h"

namespace city {

using engine::DirectionalLight;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;

CityData* CityData::Instance = nullptr;

void CityData::Awake() {
    if (!Instance) Instance = this;
}

// Only the city that holds Instance clears it, so destroying a second one leaves the first
// reachable.
void CityData::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {

const std::vector<CityMesh>& DefaultCityMeshes() {
    static const std::vector<CityMesh> meshes = BuildCityMeshes(DefaultCity());
    return meshes;
}

GameObject* Point(const NamedPoint& p, Transform* parent) {
    GameObject* go = GameObject::Create(p.name, parent);
    go->transform()->SetPositionAndRotation(p.position, p.Rotation());
    return go;
}

GameObject* Build(std::shared_ptr<const CityLayout> layout, const std::vector<CityMesh>& meshes, Transform* parent,
                  const CityBuildOptions& options) {
    // Bound before layout is moved into CityData, which leaves layout null; the code below must
    // read city instead. The reference stays valid while that component holds the layout.
    const CityLayout& city = *layout;
    GameObject* root = GameObject::Create(kCityRootName, parent);
    root->AddComponent<CityData>()->layout = std::move(layout);

    GameObject* sun = GameObject::Create(kSunName, root->transform());
    sun->transform()->SetRotation(engine::math::Euler(50.0f, 330.0f, 0.0f));
    sun->AddComponent<DirectionalLight>();

    GameObject* meshRoot = GameObject::Create("CityMeshes", root->transform());
    for (const CityMesh& m : meshes) {
        GameObject* go = GameObject::Create(m.name, meshRoot->transform());
        go->SetLayer(0);
        auto* r = go->AddComponent<MeshRenderer>();
        r->shape = engine::Shape::Mesh;
        r->mesh = m.mesh;
        r->color = Color::White();  // the mesh carries its colours
        r->castShadow = m.castShadow;
        // Set by day as well: ApplyCityLook changes only the sun, so the meshes must already carry
        // their night flag.
        r->emissive = m.emissiveAtNight;
        r->emissiveColor = Color(1.0f, 0.88f, 0.6f, 1.0f);
    }

    // Lamp light at night; the renderer lights with the nearest few.
    GameObject* lamps = GameObject::Create("StreetLights", root->transform());
    for (const auto& l : city.streetLights) {
        GameObject* go = GameObject::Create("Lamp", lamps->transform());
        // A base at (10, 0, 5), height 6 and facing (1, 0, 0) put the light at (11.2, 6, 5).
        go->transform()->SetPosition(l.base + Vec3(0, l.height, 0) + l.facing * 1.2f);
        go->AddComponent<engine::PointLight>();
    }

    // The order loop takes the root itself and every active descendant as areas, so the root
    // stands on a real spot too.
    if (!city.deliveryAreas.empty()) {
        // With three areas the first becomes the root and the other two its children, so the loop
        // starts at 1 to avoid a duplicate. An empty list makes no DeliveryAreas object.
        GameObject* areas = Point(city.deliveryAreas.front(), root->transform());
        areas->SetName(kDeliveryAreasName);
        for (size_t i = 1; i < city.deliveryAreas.size(); ++i) Point(city.deliveryAreas[i], areas->transform());
    }
    GameObject* tutorial = GameObject::Create(kTutorialAreasName, root->transform());
    Point(city.tutorialPickUpArea, tutorial->transform());
    Point(city.tutorialDropArea, tutorial->transform());
    Point(city.playerStart, root->transform())->SetName(kPlayerStartName);
    Point(city.vehicleSpawn, root->transform())->SetName(kVehicleSpawnName);

    ApplyCityLook(root, options.night);
    return root;
}

}  // namespace

// The aliasing pointer over an empty shared_ptr is non-null but has no owner count, so dropping
// its last copy deletes nothing.
GameObject* BuildCity(Transform* parent, const CityBuildOptions& options) {
    // The default layout lives for the run; share it without owning it.
    std::shared_ptr<const CityLayout> layout(std::shared_ptr<const CityLayout>(), &DefaultCity());
    return Build(std::move(layout), DefaultCityMeshes(), parent, options);
}

GameObject* BuildCity(std::shared_ptr<const CityLayout> layout, Transform* parent, const CityBuildOptions& options) {
    // Must come first, as the mesh build dereferences layout.
    if (!layout) return nullptr;
    const std::vector<CityMesh> meshes = BuildCityMeshes(*layout);
    return Build(std::move(layout), meshes, parent, options);
}

void ApplyCityLook(GameObject* cityRoot, bool night) {
    if (!cityRoot) return;
    Transform* sunT = cityRoot->transform()->Find(kSunName);
    DirectionalLight* sun = sunT ? sunT->gameObject()->GetComponent<DirectionalLight>() : nullptr;
    if (!sun) return;
    // kDay and kNight fill this by position, so a reordered or inserted field must move in both.
    struct Look {
        Color color;
        float intensity;
        Color ambient, fog;
        float fogStart, fogEnd;
        float exposure;
    };
    // Day: a bright sky fill, so a street in a building's shadow still reads, and a softer sun, so a sunlit
    // plaza keeps its colour under the renderer's highlight roll-off.
    static constexpr Look kDay{Color(1.0f, 0.97f, 0.9f, 1.0f), 0.8f, Color(0.64f, 0.68f, 0.76f, 1.0f),
                               Color(0.7f, 0.8f, 0.9f, 1.0f), 150.0f, 500.0f, 1.0f};
    static constexpr Look kNight{Color(0.55f, 0.62f, 0.85f, 1.0f), 0.25f, Color(0.12f, 0.14f, 0.22f, 1.0f),
                                 Color(0.05f, 0.06f, 0.1f, 1.0f), 60.0f, 320.0f, 1.0f};
    static constexpr Color kNightSky{0.04f, 0.05f, 0.1f, 1.0f};
    const Look& look = night ? kNight : kDay;
    sun->lampsLit = night;
    // Day resets the sky explicitly; otherwise a switch back from night would keep the night
    // colour.
    sun->sky = night ? std::optional<Color>(kNightSky) : std::nullopt;
    sun->color = look.color;
    sun->intensity = look.intensity;
    sun->ambient = look.ambient;
    sun->exposure = look.exposure;
    sun->fogColor = look.fog;
    sun->fogStart = look.fogStart;
    sun->fogEnd = look.fogEnd;
}

}  // namespace city
