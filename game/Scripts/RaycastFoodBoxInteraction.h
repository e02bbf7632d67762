#pragma once
// On the rendering camera: each frame a cone of sphere casts looks for the food box and the
// customer points, starts and ends their interactions and colours the HUD's aiming dot.
#include <array>
#include <vector>

#include "Scripts/RaycastInteraction.h"
#include "engine/core/object.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"

class FoodDeliveryBox;
class PickUpInteractablePoint;
class DropInteractablePoint;
class MyCharacterController;
class InteractableBase;

class RaycastFoodBoxInteraction : public engine::Component {
public:
    engine::Ref<engine::Camera> cam;
    float rayDistance = 4.0f;
    int horizontalRays = 3;
    int verticalRays = 3;
    float coneAngle = 15.0f;
    float sphereRadius = 0.25f;
    // Layers the casts ignore.
    engine::LayerMask interactionLayers = 0;
    std::vector<InteractionType> priorityOrder{InteractionType::PickUp, InteractionType::Box,
                                               InteractionType::DropUp};
    engine::Ref<FoodDeliveryBox> currentBox;
    engine::Ref<PickUpInteractablePoint> currentPickUp;
    engine::Ref<DropInteractablePoint> currentDropUp;
    engine::Ref<MyCharacterController> characterController;

    // Casts made by the last frame's search (for tests and benchmarks).
    int lastCastCount = 0;

    void Update() override;

private:
    struct Found {
        FoodDeliveryBox* box = nullptr;
        PickUpInteractablePoint* pickUp = nullptr;
        DropInteractablePoint* dropUp = nullptr;
        bool any() const { return box || pickUp || dropUp; }
    };
    Found Search();
    bool AnyTargetWithinReach(const engine::Vec3& origin, engine::LayerMask mask);
    void EndInteraction(InteractionType type);
    void EndOthers(InteractionType keep);
    void Handle(InteractionType type, const Found& found);
    void SetDot(const engine::Color& c);
};
