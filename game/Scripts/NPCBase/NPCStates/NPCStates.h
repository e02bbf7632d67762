#pragma once
// The three behaviours of a pedestrian: standing, walking its pavement lane, patrolling a circle.
#include <cstdint>
#include <memory>
#include <vector>

#include "Scripts/NPCBase/NPCStates/NPCBaseState.h"
#include "Scripts/NPCPathHandler/NavPathQueueManager.h"
#include "engine/core/math.h"

class SplineComputerHandler;

class NPCIdleState : public NPCBaseState {
public:
    using NPCBaseState::NPCBaseState;
    void EnterState() override;
    engine::Routine UpdateStateCoroutine() override;
    void ExitState() override { stayInUpdateCoroutine = false; }
    void OnSpawn() override {}
    void OnDeSpawn() override {}
};

class NPCWalkingOnPathState : public NPCBaseState {
public:
    NPCWalkingOnPathState(NPCStateType type, NPCBase* body);
    SplineComputerHandler* currentSplineComputerHandler = nullptr;
    int directionToMove = 1;
    std::vector<engine::Vec3> pathToFollow;
    float currentPathPercent = 0;
    int currentPathIndex = 0;

    void EnterState() override;
    engine::Routine UpdateStateCoroutine() override;
    void ExitState() override;
    void OnSpawn() override {}
    void OnDeSpawn() override { pathToFollow.clear(); }

private:
    void SetPathToFollow();
    void UpdatePath();
};

class NPCPatrolState : public NPCBaseState {
public:
    NPCPatrolState(NPCStateType type, NPCBase* body);
    ~NPCPatrolState() override;

    engine::Vec3 initialPos{0};
    float dist = 5;
    std::vector<engine::Vec3> patrollingWayPoint;
    int currentPatrollingIndex = 0;
    bool stayInUpdate = true;
    bool patrollingWaypointsInitialize = false;
    float patrollingWalkSpeed = 1;
    bool moveDirection = false;
    // The slowest a patrol gets: each entry may slow it by 0.25 but never below this.
    static constexpr float kMinPatrolSpeed = 0.75f;

    engine::Vec3 CurrentWayPointPos() const;
    void EnterState() override;
    engine::Routine UpdateStateCoroutine() override;
    void ExitState() override;
    void OnSpawn() override {}
    void OnDeSpawn() override;

    // Running steering loops of this body (tests: never more than one).
    int steeringLoops = 0;

private:
    engine::Task EnterStateAsync(uint64_t entry);
    engine::Task PatrolAsyncLoop(uint64_t entry);
    void AdvanceWaypoint();
    // Each entry and each despawn starts a new generation; continuations of an older one end.
    uint64_t generation_ = 0;
    engine::RoutineHandle entryTask_, steeringTask_;
};

class NPCStateFactory {
public:
    // The body's own object of the type, made on first use; none for None.
    static NPCBaseState* GetState(NPCStateType npcStateType, NPCBase* npcBase);
    static std::unique_ptr<NPCBaseState> GetWalkState(NPCStateType t, NPCBase* b);
    static std::unique_ptr<NPCBaseState> GetPatrolState(NPCStateType t, NPCBase* b);
    static std::unique_ptr<NPCBaseState> GetIdleState(NPCStateType t, NPCBase* b);
};
