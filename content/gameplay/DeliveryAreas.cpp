/*
 * Supplies the transforms that orders use as pick-up and drop-off places, from either of two
 * sources with the same result type. One function creates a fixed 4 x 4 grid and a tutorial pair,
 * the other looks them up by name under a built city and leaves missing members null.
 */
#include "gameplay/DeliveryAreas.h"

#include <cstdio>

#include "city/city_builder.h"
#include "engine/core/math.h"

namespace content {

DeliveryAreaSet PlacePlaceholderAreas() {
    DeliveryAreaSet set;
    engine::GameObject* root = engine::GameObject::Create("DeliveryAreas");
    set.deliveryAreas = root->transform();
    // A 4 x 4 grid 60 m apart with small offsets: neighbours 10 m or more apart, the far corners
    // under 300 m, and from the spawn point some areas in the 10 to 100 m ring and some beyond.
    static const float kJitter[16][2] = {{3, -4}, {-5, 2}, {4, 5},  {-2, -3}, {6, 1},  {-4, -6},
                                         {2, 4},  {-6, 3}, {5, -2}, {-3, 6},  {1, -5}, {-6, -1},
                                         {4, 3},  {-2, 5}, {6, -6}, {-1, 2}};
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col, ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "DeliveryArea_%02d", k + 1);
            engine::GameObject* area = engine::GameObject::Create(name, set.deliveryAreas);
            // For k = 5 (row 1, col 1) the offsets are -4 and -6, so x = -90 + 60 - 4 = -34 and z
            // = -90 + 60 - 6 = -36.
            area->transform()->SetPosition(engine::Vec3(-90.0f + 60.0f * col + kJitter[k][0], 0.0f,
                                                        -90.0f + 60.0f * row + kJitter[k][1]));
            area->transform()->SetRotation(engine::math::Euler(0.0f, 45.0f * k, 0.0f));
        }
    }
    // A root of its own, because the descendants of deliveryAreas count as areas and the tutorial
    // points must not join them.
    engine::GameObject* tutorial = engine::GameObject::Create("TutorialAreas");
    engine::GameObject* pick = engine::GameObject::Create("TutorialPickUp", tutorial->transform());
    pick->transform()->SetPosition(engine::Vec3(18.0f, 0.0f, 12.0f));
    engine::GameObject* drop = engine::GameObject::Create("TutorialDrop", tutorial->transform());
    drop->transform()->SetPosition(engine::Vec3(-45.0f, 0.0f, 75.0f));
    set.tutorialPickUp = pick->transform();
    set.tutorialDrop = drop->transform();
    return set;
}

DeliveryAreaSet FindCityAreas(engine::GameObject* cityRoot) {
    DeliveryAreaSet set;
    if (!cityRoot) return set;
    engine::Transform* root = cityRoot->transform();
    set.deliveryAreas = root->Find(city::kDeliveryAreasName);
    if (engine::Transform* tutorial = root->Find(city::kTutorialAreasName);
        tutorial && tutorial->childCount() >= 2) {
        set.tutorialPickUp = tutorial->GetChild(0);
        set.tutorialDrop = tutorial->GetChild(1);
    }
    return set;
}

}  // namespace content
