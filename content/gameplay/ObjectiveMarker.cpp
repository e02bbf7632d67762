/*
 * Builds the two halves of a customer point's objective under its arrow: an objective object in
 * the world and a screen canvas that displays it. The displayer receives its own rectangle,
 * pointer, icon and distance label as they are created. The finished displayer is then assigned to
 * the objective, which joins the two halves.
 */
#include "gameplay/ObjectiveMarker.h"

#include <string>

#include "Scripts/Objectives/DistantObjective.h"
#include "Scripts/Objectives/DistantObjectiveDisplayer.h"
#include "engine/ui/ui.h"
#include "ui/UiParts.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

void AddObjectiveMarker(GameObject* arrow, float arrowHeight, const char* markerName, const char* letter,
                        Color color) {
    GameObject* spot = Child("Objective", arrow);
    // Cancels the arrow's lift: under an arrow raised by 2.6, a local height of -2.6 brings the
    // objective back level with the point's root. This relies on the arrow being neither tilted
    // nor scaled.
    spot->transform()->SetLocalPosition(engine::Vec3(0, -arrowHeight, 0));
    auto* objective = spot->AddComponent<DistantObjective>();
    objective->sprite = std::string(markerName) + "Icon";

    // Under the HUD, so its popups cover the marker.
    GameObject* root = Child(markerName, arrow);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 5;
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* marker = root->AddComponent<DistantObjectiveDisplayer>();

    GameObject* body = UiChild("Marker", root, Vec2(0), Vec2(90, 90));
    marker->rectTrans = body->GetComponent<engine::RectTransform>();
    // A needle from the marker's middle, turned towards the objective while it is off the central box.
    engine::Image* pointer = UiImage("Pointer", body, Vec2(0.5f), Vec2(16, 84), color);
    pointer->raycastTarget = false;
    // With the pivot at the bottom centre, the needle swings around the marker's middle, not
    // around its own. At 84 long in a 90-wide body, it reaches 39 past the edge when it points
    // straight up.
    pointer->GetComponent<engine::RectTransform>()->pivot = Vec2(0.5f, 0);
    pointer->gameObject()->SetActive(false);
    marker->arrowTrans = pointer->GetComponent<engine::RectTransform>();
    engine::Image* icon = UiImage("Icon", body, Vec2(0.5f), Vec2(64, 64), color);
    icon->raycastTarget = false;
    marker->objectiveImg = icon;
    UiLabel("Letter", icon->gameObject(), letter, 40, engine::TextAnchor::MiddleCenter, true)->color =
        Color(0.08f, 0.1f, 0.14f, 1);
    engine::Image* back = UiImage("Distance", body, Vec2(0.5f, 0), Vec2(120, 44), Color(0.08f, 0.1f, 0.14f, 0.8f),
                                  Vec2(0, -26));
    back->raycastTarget = false;
    marker->distanceTxt = UiLabel("Text", back->gameObject(), "", 30, engine::TextAnchor::MiddleCenter, true);

    objective->distantObjectiveDisplayer = marker;
}

}  // namespace content
