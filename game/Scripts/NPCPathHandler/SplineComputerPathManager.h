#pragma once
// The scene's pavement splines and those near the player, refreshed every 3 s.
#include <optional>
#include <vector>

#include "Scripts/NPCPathHandler/SplineComputerHandler.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class SplineComputerPathManager : public engine::Component, public engine::Singleton<SplineComputerPathManager> {
public:
    engine::Ref<engine::Transform> splineComputerParentTrans;
    float distanceForCloseSplines = 30;
    std::vector<SplineComputerHandler*> splineComputerHandlerList;
    std::vector<SplineComputerHandler*> closestSplines;
    static constexpr float kRefreshSeconds = 3;

    SplineComputerHandler* GetMeClosestSplineComputer(const engine::Vec3& currentPos) const;
    // None while no spline is close.
    std::optional<SplineSample> GetMeNearestSplineSampleOnPath(const engine::Vec3& currentPos) const;
    // Rebuilds the close list for a position (the refresh does this for the player).
    void RefreshClosestSplines(const engine::Vec3& playerPos);

    void Awake() override;

private:
    engine::Routine RefreshRoutine();
};
