/*
 * Narrows the scene's splines to those near the player, so that lookups project onto a few instead
 * of all. A routine rebuilds the short list at intervals, and both lookups search only that list,
 * comparing squared distances.
 */
#include "Scripts/NPCPathHandler/SplineComputerPathManager.h"

#include "Scripts/NPCBase/NPCManager.h"

// The full list is filled before the refresh routine starts, since the routine reads it.
void SplineComputerPathManager::Awake() {
    ClaimInstance();
    splineComputerHandlerList.clear();
    if (engine::Transform* parent = splineComputerParentTrans.get())
        parent->gameObject()->GetComponentsInChildren<SplineComputerHandler>(splineComputerHandlerList, true);
    closestSplines.reserve(splineComputerHandlerList.size());
    StartCoroutine(RefreshRoutine());
}

void SplineComputerPathManager::RefreshClosestSplines(const engine::Vec3& p) {
    closestSplines.clear();
    // Squared to match the dot product and spare a square root: 30 becomes 900.
    const float limit = distanceForCloseSplines * distanceForCloseSplines;
    for (SplineComputerHandler* h : splineComputerHandlerList) {
        const engine::Vec3 d = h->Project(p).position - p;
        if (glm::dot(d, d) < limit) closestSplines.push_back(h);
    }
}

engine::Routine SplineComputerPathManager::RefreshRoutine() {
    while (isActiveAndEnabled()) {
        NPCManager* npcs = NPCManager::Instance();
        // With no player known yet, the previous short list is left as it is.
        if (engine::Transform* player = npcs ? npcs->TargetTrans() : nullptr)
            RefreshClosestSplines(player->position());
        co_await engine::WaitForSeconds{kRefreshSeconds};
    }
}

// Gives null while the short list is empty. The candidates are near the player, not necessarily
// near pos, so a distant body still gets one of the player's splines.
SplineComputerHandler* SplineComputerPathManager::GetMeClosestSplineComputer(const engine::Vec3& pos) const {
    SplineComputerHandler* best = nullptr;
    float bestD = 0;
    for (SplineComputerHandler* h : closestSplines) {
        const engine::Vec3 d = h->Project(pos).position - pos;
        const float dd = glm::dot(d, d);
        if (!best || dd < bestD) {
            best = h;
            bestD = dd;
        }
    }
    return best;
}

std::optional<SplineSample> SplineComputerPathManager::GetMeNearestSplineSampleOnPath(const engine::Vec3& pos) const {
    std::optional<SplineSample> best;
    float bestD = 0;
    for (SplineComputerHandler* h : closestSplines) {
        const SplineSample s = h->Project(pos);
        const engine::Vec3 d = s.position - pos;
        const float dd = glm::dot(d, d);
        // The first spline is taken whatever its distance; on a tie the earlier one stays.
        if (!best || dd < bestD) {
            best = s;
            bestD = dd;
        }
    }
    return best;
}
