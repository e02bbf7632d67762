/*
 * Finds what the camera is aimed at each frame and keeps at most one interaction open. Update asks
 * Search for a target, Handle opens the interaction when that target is new, and EndOthers closes
 * the remaining kinds. The three current refs remember what is open between frames, so the start
 * and end calls come on changes rather than on each frame. The aiming dot follows the same
 * changes.
 */
#include "Scripts/RaycastFoodBoxInteraction.h"

#include <array>
#include <string_view>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"

namespace {
const engine::Color kFoundColor(0, 1, 0, 1);
const engine::Color kNothingColor(1, 1, 1, 1);
}  // namespace

void RaycastFoodBoxInteraction::Update() {
    const Found found = Search();
    // Losing sight of everything closes whatever was open. This branch runs on each empty frame,
    // which is harmless because EndInteraction does nothing for a kind that is not open.
    if (!found.any()) {
        EndInteraction(InteractionType::Box);
        EndInteraction(InteractionType::PickUp);
        EndInteraction(InteractionType::DropUp);
        SetDot(kNothingColor);
        return;
    }
    for (InteractionType type : priorityOrder) {
        const bool isFound = (type == InteractionType::Box && found.box) ||
                             (type == InteractionType::PickUp && found.pickUp) ||
                             (type == InteractionType::DropUp && found.dropUp);
        if (!isFound) continue;
        Handle(type, found);
        EndOthers(type);
        return;
    }
}

RaycastFoodBoxInteraction::Found RaycastFoodBoxInteraction::Search() {
    Found found;
    // Reset ahead of the early returns, so a frame without a camera or without a target in reach
    // reports 0 casts.
    lastCastCount = 0;
    engine::Camera* camera = cam.get();
    if (!camera) return found;
    engine::Transform* t = camera->transform();
    const engine::Vec3 origin = t->position();
    const engine::Vec3 forward = t->forward();
    // The field lists the layers to ignore, so it is inverted into the layers to hit; its default
    // of 0 lets the casts meet every layer.
    const engine::LayerMask mask = ~interactionLayers;
    if (!AnyTargetWithinReach(origin, mask)) return found;
    // With 3 rays each way, i and j both run from -3 to 3, giving 7 * 7 = 49 directions. At 15
    // degrees a step they span -45 to 45 degrees in pitch and in yaw, and i = j = 0 is straight
    // ahead.
    for (int i = -verticalRays; i <= verticalRays; ++i) {
        for (int j = -horizontalRays; j <= horizontalRays; ++j) {
            const engine::Vec3 dir = engine::math::Euler(static_cast<float>(i) * coneAngle,
                                                         static_cast<float>(j) * coneAngle, 0.0f) *
                                     forward;
            ++lastCastCount;
            engine::RaycastHit hit;
            if (!engine::Physics::SphereCast(origin, sphereRadius, dir, hit, rayDistance, mask)) continue;
            engine::GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
            if (!go) continue;
            if (go->CompareTag("Box")) {
                // The box counts only once the tutorial has written "tut" (asked only when a box is hit).
                if (engine::Prefs::HasKey(SaveKeys::tut)) found.box = go->GetComponent<FoodDeliveryBox>();
            } else if (go->CompareTag("PickUp")) {
                found.pickUp = go->GetComponent<PickUpInteractablePoint>();
            } else if (go->CompareTag("DropUp")) {
                found.dropUp = go->GetComponent<DropInteractablePoint>();
            }
            // Stops at the first hit that yields a target, so Found carries one kind at most. A
            // tagged collider that lacks the expected component leaves its pointer null, and the
            // search goes on.
            if (found.any()) return found;
        }
    }
    return found;
}

bool RaycastFoodBoxInteraction::AnyTargetWithinReach(const engine::Vec3& origin, engine::LayerMask mask) {
    // A cast can only meet colliders within its length plus its radius. When none of those carries a
    // target's tag, no cast can find anything, so the 49 casts are skipped: same result, a fraction
    // of the cost. Only tagged colliders are looked at, so a crowd around costs nothing here.
    static constexpr std::array<std::string_view, 3> kTargets{"Box", "PickUp", "DropUp"};
    // With the default sizes the reach is 4.0 + 0.25 = 4.25 units. These tags must match the ones
    // Search compares: a tag added only there would go unseen whenever no other target is near.
    return engine::Physics::CheckSphereForTags(origin, rayDistance + sphereRadius, kTargets, mask);
}

// Tells the open target of this kind that it is over, then forgets it. A target destroyed in the
// meantime gets no call, but its ref is still cleared.
void RaycastFoodBoxInteraction::EndInteraction(InteractionType type) {
    switch (type) {
        case InteractionType::Box:
            if (FoodDeliveryBox* b = currentBox.get()) b->OnInteractionEnded();
            currentBox.reset();
            break;
        case InteractionType::PickUp:
            if (PickUpInteractablePoint* p = currentPickUp.get()) p->OnInteractionEnded();
            currentPickUp.reset();
            break;
        case InteractionType::DropUp:
            if (DropInteractablePoint* d = currentDropUp.get()) d->OnInteractionEnded();
            currentDropUp.reset();
            break;
    }
}

void RaycastFoodBoxInteraction::EndOthers(InteractionType keep) {
    for (InteractionType type : {InteractionType::Box, InteractionType::PickUp, InteractionType::DropUp})
        if (type != keep) EndInteraction(type);
}

// Opens an interaction only when the target differs from the one already open, so staring at the
// same box for many frames starts it once. Update calls this only for a kind that was found, which
// is why target can be used without a null check.
void RaycastFoodBoxInteraction::Handle(InteractionType type, const Found& found) {
    InteractableBase* target = nullptr;
    switch (type) {
        case InteractionType::Box:
            if (currentBox.get() == found.box) return;
            // Both the other kinds and the previous target of this kind are ended before the new
            // one is stored, so the old target hears its end before the new one hears its start.
            EndOthers(type);
            EndInteraction(type);
            currentBox = found.box;
            target = found.box;
            break;
        case InteractionType::PickUp:
            if (currentPickUp.get() == found.pickUp) return;
            EndOthers(type);
            EndInteraction(type);
            currentPickUp = found.pickUp;
            target = found.pickUp;
            break;
        case InteractionType::DropUp:
            if (currentDropUp.get() == found.dropUp) return;
            EndOthers(type);
            EndInteraction(type);
            currentDropUp = found.dropUp;
            target = found.dropUp;
            break;
    }
    // Needed only on a change: the dot keeps this colour until Update meets a frame with nothing
    // found.
    SetDot(kFoundColor);
    if (type != InteractionType::Box) {
        // The point's outline sits on the second child of its first child (when the template has it).
        engine::Transform* first =
            target->transform()->childCount() > 0 ? target->transform()->GetChild(0) : nullptr;
        engine::Transform* second = first && first->childCount() > 1 ? first->GetChild(1) : nullptr;
        if (OutlineEffect* outline = second ? second->gameObject()->GetComponent<OutlineEffect>() : nullptr)
            outline->SetEnabled(true);
    }
    // Comes last, so the current ref already names this target when its own code runs.
    target->OnInteractionStarted(characterController.get());
}

void RaycastFoodBoxInteraction::SetDot(const engine::Color& c) {
    // Without a manager or a dot image the colour is simply not shown, and the interactions work
    // the same.
    GameplayManager* gm = GameplayManager::Instance();
    if (auto* dot = gm ? gm->DotImage.get() : nullptr) dot->color = c;
}
