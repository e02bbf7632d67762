#pragma once
// The player's interaction scan: every 0.1 s a box in front of the player finds the interactables
// on the detection layers and tells each when it comes into the box and when it leaves.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

class InteractableBase;

class PlayerInteractionHandler : public engine::Component {
public:
    static constexpr float kScanInterval = 0.1f;

    engine::LayerMask vehicleDetectionLayer = 0;
    engine::Vec3 dectectionStartOffset{0, 1, 0};
    engine::Vec3 boxColliderSize{1, 1, 1};
    bool isInitialize = false;
    // The overlap's result buffer: its length is the most hits one scan sees.
    std::vector<engine::Collider*> colliders = std::vector<engine::Collider*>(3, nullptr);
    std::vector<engine::Ref<InteractableBase>> interactableBaseList;

    std::vector<engine::Ref<InteractableBase>>& InteractableBaseList() { return interactableBaseList; }
    // True while a scan routine is running (there is never more than one).
    bool scanning() const { return scanRoutine_.valid() && !scanRoutine_.done(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Scan();
    void ScanOnce();
    void StartScan();
    std::vector<engine::Ref<InteractableBase>> found_;
    engine::RoutineHandle scanRoutine_;
};
