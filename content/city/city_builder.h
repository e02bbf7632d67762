#pragma once
// Turns the city layout into scene objects: merged meshes, the sun, the delivery and tutorial
// areas and the two spawn points, all under one root that keeps the layout for later layers.
#include <memory>

#include "city/city_layout.h"
#include "city/city_mesh.h"
#include "engine/core/object.h"

namespace city {

// On the city's root: the layout with its collision and navigation data, for the physics,
// navigation, pedestrian and traffic layers.
class CityData : public engine::Component {
public:
    // The first live city; cleared when its root goes.
    static CityData* Instance;

    std::shared_ptr<const CityLayout> layout;
    const CityLayout& City() const { return *layout; }

    void Awake() override;
    void OnDestroy() override;
};

struct CityBuildOptions {
    bool night = false;  // the night look: dim moonlight, dark fog, lit windows and lamps
};

// Names of the objects the game looks up.
inline constexpr const char* kCityRootName = "City";
inline constexpr const char* kDeliveryAreasName = "DeliveryAreas";
inline constexpr const char* kTutorialAreasName = "TutorialAreas";
inline constexpr const char* kPlayerStartName = "PlayerStartPoint";
inline constexpr const char* kVehicleSpawnName = "VehicleSpawnPoint";
inline constexpr const char* kSunName = "Sun";

// Builds the default city (its meshes are made once per run and shared) under parent.
engine::GameObject* BuildCity(engine::Transform* parent = nullptr, const CityBuildOptions& options = {});
// Builds any layout; its meshes are made for this call.
engine::GameObject* BuildCity(std::shared_ptr<const CityLayout> layout, engine::Transform* parent,
                              const CityBuildOptions& options);

// Day or night look on an existing city's sun and lights.
void ApplyCityLook(engine::GameObject* cityRoot, bool night);

}  // namespace city
