/*
 * Moves a pedestrian body by setting its movement and rotation: zero while idle, along path
 * corners on a pavement lane, or round a ring of waypoints. GetState makes one object per body and
 * type and keeps it in the body's dictionary, so waypoints and patrol speed carry over between
 * entries. An update routine advances the behaviour frame by frame until ExitState lowers the flag
 * it watches. Patrol also runs two tasks, one building the waypoints and one steering, tied to the
 * current entry by a generation number.
 */
#include "Scripts/NPCBase/NPCStates/NPCStates.h"

#include <cmath>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCPathHandler/SplineComputerPathManager.h"
#include "engine/core/random.h"
#include "engine/nav/navmesh.h"

using engine::Vec3;

namespace {
Vec3 FlatDirection(const Vec3& from, const Vec3& to, float& distance) {
    return NavPathQueueManager::FlatDirection(from, to, distance);
}
}  // namespace

// --- idle -------------------------------------------------------------------------------

void NPCIdleState::EnterState() {
    stayInUpdateCoroutine = true;
    npcBase->SetMovement(Vec3(0));
    npcBase->SetRotation(Vec3(0));
}

engine::Routine NPCIdleState::UpdateStateCoroutine() {
    while (true) {
        co_await engine::NextFrame{};
        if (!stayInUpdateCoroutine) {
            co_await engine::NextFrame{};
            co_return;
        }
    }
}

// --- walking the pavement lane ----------------------------------------------------------------

NPCWalkingOnPathState::NPCWalkingOnPathState(NPCStateType type, NPCBase* body) : NPCBaseState(type, body) {
    pathToFollow.reserve(32);
}

void NPCWalkingOnPathState::EnterState() {
    stayInUpdateCoroutine = true;
    SetPathToFollow();
}

// Picks a random walking direction, places the body on the nearest lane and plans the first
// stretch. The move comes before UpdatePath, which plans from the body's current position.
void NPCWalkingOnPathState::SetPathToFollow() {
    directionToMove = engine::Random::RangeInclusive(0, 1) == 1 ? 1 : -1;
    SplineComputerPathManager* paths = SplineComputerPathManager::Instance();
    engine::Transform* body = npcBase->transform();
    currentSplineComputerHandler = paths ? paths->GetMeClosestSplineComputer(body->position()) : nullptr;
    pathToFollow.clear();
    currentPathIndex = 0;
    if (!currentSplineComputerHandler) return;
    const SplineSample sample = currentSplineComputerHandler->Project(body->position());
    currentPathPercent = static_cast<float>(sample.percent);
    body->SetPositionAndRotation(
        currentSplineComputerHandler->GetActualPathFromPercent(currentPathPercent, directionToMove),
        engine::Quat(1, 0, 0, 0));
    UpdatePath();
}

// Steps the target one interval along the spline, then asks for the corners leading there. Past
// the spline's end the fraction wraps to the other end, so that stretch leads back over the mesh.
void NPCWalkingOnPathState::UpdatePath() {
    pathToFollow.clear();
    currentPathIndex = 0;
    if (!currentSplineComputerHandler) return;
    currentPathPercent =
        currentSplineComputerHandler->UpdateCurrentPercentForNextPos(currentPathPercent, directionToMove);
    // Without a mesh there is no telling the pavement from a wall, so the walker stands.
    if (!engine::Navigation::ActiveMesh()) return;
    const Vec3 target = currentSplineComputerHandler->GetActualPathFromPercent(currentPathPercent, directionToMove);
    NavPathQueueManager::RequestPath(npcBase->transform()->position(), target, pathToFollow);
}

engine::Routine NPCWalkingOnPathState::UpdateStateCoroutine() {
    while (true) {
        if (!stayInUpdateCoroutine) co_return;
        // The path is empty when no spline or no mesh was found. Nothing here plans again in that
        // case, so the walker stands until the state is entered anew.
        if (pathToFollow.size() >= 2 && currentPathIndex < static_cast<int>(pathToFollow.size())) {
            float d = 0;
            const Vec3 dir = FlatDirection(npcBase->transform()->position(),
                                           pathToFollow[static_cast<size_t>(currentPathIndex)], d);
            // On top of a corner the direction is zero or unsteady, so the previous heading is
            // kept.
            if (d > 0.01f) {
                npcBase->SetMovement(dir);
                npcBase->SetRotation(dir);
            }
            // Within 0.5 of a corner the next one becomes the target. With three corners, reaching
            // the one at index 2 raises the index to 3, which plans the next stretch and resets it
            // to 0.
            if (d < 0.5f && ++currentPathIndex >= static_cast<int>(pathToFollow.size())) UpdatePath();
        }
        co_await engine::NextFrame{};
    }
}

void NPCWalkingOnPathState::ExitState() {
    stayInUpdateCoroutine = false;
    npcBase->SetMovement(Vec3(0));
    npcBase->SetRotation(Vec3(0));
}

// --- patrol ---------------------------------------------------------------------------------

NPCPatrolState::NPCPatrolState(NPCStateType type, NPCBase* body)
    : NPCBaseState(type, body), initialPos(body->transform()->position()) {}

NPCPatrolState::~NPCPatrolState() {
    // The tasks belong to no object: they end with the body's state.
    engine::Cancel(entryTask_);
    engine::Cancel(steeringTask_);
}

Vec3 NPCPatrolState::CurrentWayPointPos() const {
    if (patrollingWayPoint.empty()) return npcBase->transform()->position();
    const int n = static_cast<int>(patrollingWayPoint.size());
    Vec3 p = patrollingWayPoint[static_cast<size_t>(std::clamp(currentPatrollingIndex, 0, n - 1))];
    p.y = npcBase->transform()->position().y;
    return p;
}

// Raising the generation retires an older steering loop still in its delay: when it resumes, its
// entry number no longer matches and it ends, even if stayInUpdate is true again.
void NPCPatrolState::EnterState() {
    engine::Cancel(entryTask_);
    entryTask_ = engine::RunTask(EnterStateAsync(++generation_));
}

engine::Task NPCPatrolState::EnterStateAsync(uint64_t entry) {
    MyCustomLogs::Log("NPCPatrolState() => EnterState()");
    stayInUpdate = true;
    // Holds UpdateStateCoroutine back until the waypoints are ready.
    patrollingWaypointsInitialize = false;
    if (patrollingWayPoint.empty()) {
        // The circle's waypoints: five queued legs, each path's points after its first, thinned.
        // Built here rather than in a child task, so cancelling the entry ends all of it.
        std::vector<Vec3> legs;
        const int pointCount = 5;
        for (int i = 0; i < pointCount; ++i) {
            const Vec3 start = NavPathQueueManager::GetPosAroundCircle(initialPos, i, pointCount, dist);
            // Leg i joins circle points i and i + 1; the last runs from point 4 to point 5, which
            // is point 0 again, closing the ring.
            const Vec3 end = NavPathQueueManager::GetPosAroundCircle(initialPos, i + 1, pointCount, dist);
            std::shared_ptr<NavPathAnswer> answer = NavPathQueueManager::RequestPathAsync(start, end, npcBase);
            // A plain pointer in the wait: the answer lives in this frame until it resumes.
            const NavPathAnswer* pending = answer.get();
            // A request stays unanswered while no host runs the queue, and for good once it is
            // dropped; cancelling the task then ends the wait.
            co_await engine::WaitUntil([pending] { return pending->done; });
            if (entry != generation_) co_return;
            if (answer->path.size() > 1) legs.insert(legs.end(), answer->path.begin() + 1, answer->path.end());
            co_await engine::NextFrame{};
            if (entry != generation_) co_return;
        }
        patrollingWayPoint = NavPathQueueManager::FilterPath(legs, 1.0f);
        const int n = static_cast<int>(patrollingWayPoint.size());
        currentPatrollingIndex = n == 0 ? 0 : std::clamp(currentPatrollingIndex, 0, n - 1);
    }
    if (entry != generation_) co_return;
    patrollingWaypointsInitialize = true;
    // Each entry may slow the walk a little, but never down to a standstill or backwards.
    patrollingWalkSpeed =
        engine::Random::Range(std::max(patrollingWalkSpeed - 0.25f, kMinPatrolSpeed), patrollingWalkSpeed);
    moveDirection = engine::Random::RangeInclusive(0, 1) == 0;
    // The count restarts at zero because a cancelled loop never reaches its own decrement.
    engine::Cancel(steeringTask_);
    steeringLoops = 0;
    steeringTask_ = engine::RunTask(PatrolAsyncLoop(entry));
}

// Re-aims the body at the current waypoint after each delay, while UpdateStateCoroutine checks
// arrival every frame and moves the index on. With fewer than two waypoints it sets no movement.
engine::Task NPCPatrolState::PatrolAsyncLoop(uint64_t entry) {
    ++steeringLoops;
    while (stayInUpdate && entry == generation_) {
        if (patrollingWayPoint.size() < 2) {
            co_await engine::NextFrame{};
            continue;
        }
        float d = 0;
        const Vec3 dir = FlatDirection(npcBase->transform()->position(), CurrentWayPointPos(), d);
        npcBase->SetMovement(dir * patrollingWalkSpeed);
        npcBase->SetRotation(dir * patrollingWalkSpeed);
        co_await engine::Delay(256);
    }
    // A loop of an older generation leaves the count alone, since it now belongs to the newer
    // entry.
    if (entry == generation_) --steeringLoops;
}

void NPCPatrolState::AdvanceWaypoint() {
    const int n = static_cast<int>(patrollingWayPoint.size());
    if (n == 0) return;
    // Adding n - 1 steps back without a negative operand, for which % could give a negative index:
    // with six waypoints, 0 becomes (0 + 5) % 6 = 5.
    currentPatrollingIndex = moveDirection ? (currentPatrollingIndex + 1) % n : (currentPatrollingIndex + n - 1) % n;
}

engine::Routine NPCPatrolState::UpdateStateCoroutine() {
    co_await engine::WaitUntil([this] { return patrollingWaypointsInitialize || !stayInUpdate; });
    while (stayInUpdate) {
        float d = 0;
        if (!patrollingWayPoint.empty()) {
            FlatDirection(npcBase->transform()->position(), CurrentWayPointPos(), d);
            if (d < 0.5f) AdvanceWaypoint();
        }
        co_await engine::NextFrame{};
    }
}

// The entry task is not cancelled here: a build in progress can still finish and its waypoints
// serve the next entry, while a steering loop started meanwhile ends at once on the lowered flag.
void NPCPatrolState::ExitState() {
    stayInUpdate = false;
    npcBase->SetMovement(Vec3(0));
    npcBase->SetRotation(Vec3(0));
}

// Unlike ExitState this also stops a build in progress, so no task of an earlier entry steers the
// body after it despawns.
void NPCPatrolState::OnDeSpawn() {
    ++generation_;
    engine::Cancel(entryTask_);
    engine::Cancel(steeringTask_);
    steeringLoops = 0;
}

// --- factory --------------------------------------------------------------------------------

std::unique_ptr<NPCBaseState> NPCStateFactory::GetWalkState(NPCStateType t, NPCBase* b) {
    return std::make_unique<NPCWalkingOnPathState>(t, b);
}
std::unique_ptr<NPCBaseState> NPCStateFactory::GetPatrolState(NPCStateType t, NPCBase* b) {
    return std::make_unique<NPCPatrolState>(t, b);
}
std::unique_ptr<NPCBaseState> NPCStateFactory::GetIdleState(NPCStateType t, NPCBase* b) {
    return std::make_unique<NPCIdleState>(t, b);
}

NPCBaseState* NPCStateFactory::GetState(NPCStateType npcStateType, NPCBase* npcBase) {
    if (!npcBase) return nullptr;
    auto& dict = npcBase->npcBaseStateDict;
    if (auto it = dict.find(npcStateType); it != dict.end()) return it->second.get();
    std::unique_ptr<NPCBaseState> made;
    switch (npcStateType) {
        case NPCStateType::Walk: made = GetWalkState(npcStateType, npcBase); break;
        case NPCStateType::Patrol: made = GetPatrolState(npcStateType, npcBase); break;
        case NPCStateType::IdleState: made = GetIdleState(npcStateType, npcBase); break;
        case NPCStateType::None: return nullptr;
    }
    // Taken before the move empties made. The pointer stays good as the dictionary grows, because
    // the object itself lives on the heap.
    NPCBaseState* raw = made.get();
    dict.emplace(npcStateType, std::move(made));
    return raw;
}
