#include "Scripts/PlayerInteractionHandler.h"

#include <algorithm>
#include <span>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/InteractableItemBase/InteractableBase.h"

namespace {
bool Contains(const std::vector<engine::Ref<InteractableBase>>& list, const InteractableBase* item) {
    return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.get() == item; });
}
}  // namespace

void PlayerInteractionHandler::Awake() {
    // Room for every hit twice over, so steady scans never grow the lists.
    found_.reserve(colliders.size() * 2 + 4);
    interactableBaseList.reserve(colliders.size() * 2 + 4);
}

void PlayerInteractionHandler::Start() {
    StartScan();
    isInitialize = true;
}

void PlayerInteractionHandler::OnEnable() {
    if (!isInitialize) return;
    for (auto& i : interactableBaseList)
        if (i) i->OnInteractionEnded();
    interactableBaseList.clear();
    StartScan();
}

void PlayerInteractionHandler::OnDisable() {
    for (auto& i : interactableBaseList)
        if (i) i->DisableHighlights();
    // The routine would end at its next step anyway; stopping it now means a quick disable and
    // enable cannot leave two scans running.
    if (scanRoutine_.valid()) StopCoroutine(scanRoutine_);
    scanRoutine_ = {};
}

void PlayerInteractionHandler::StartScan() {
    if (scanRoutine_.valid() && !scanRoutine_.done()) StopCoroutine(scanRoutine_);
    scanRoutine_ = StartCoroutine(Scan());
}

engine::Routine PlayerInteractionHandler::Scan() {
    while (isActiveAndEnabled()) {
        ScanOnce();
        co_await engine::WaitForSeconds{kScanInterval};
    }
}

void PlayerInteractionHandler::ScanOnce() {
    found_.clear();
    engine::Transform* t = transform();
    const engine::Vec3 centre = t->position() + t->forward() * dectectionStartOffset.z +
                                t->right() * dectectionStartOffset.x + t->up() * dectectionStartOffset.y;
    const engine::Quat orientation = engine::math::LookRotation(t->forward(), engine::Vec3(0, 1, 0));
    const int hits = engine::Physics::OverlapBox(
        centre, boxColliderSize * 0.5f, std::span<engine::Collider*>(colliders.data(), colliders.size()),
        orientation, vehicleDetectionLayer);
    for (int i = 0; i < hits; ++i) {
        engine::Collider* c = colliders[static_cast<size_t>(i)];
        if (!c || !c->gameObject()) continue;
        if (auto* interactable = c->gameObject()->GetComponent<InteractableBase>())
            found_.emplace_back(interactable);
    }
    MyCharacterController* player = MyCharacterController::Instance();
    // Starts before ends, so a move from one interactable straight to the next starts the new one first.
    for (auto& f : found_)
        if (f && !Contains(interactableBaseList, f.get())) f->OnInteractionStarted(player);
    for (auto& old : interactableBaseList)
        if (old && !Contains(found_, old.get())) old->OnInteractionEnded();
    interactableBaseList.assign(found_.begin(), found_.end());
}
