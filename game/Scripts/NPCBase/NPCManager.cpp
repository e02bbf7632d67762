/*
 * Keeps a crowd of walkers around the player. Initialize corrects the settings, registers the
 * templates with the pool, may pre-spawn, and then starts a loop that tops the crowd up and
 * returns walkers that are too far away. SpawnAsync appends to activeSpawnedNPCObjList and the
 * loop erases from it, so the list can change during the loop's waits. GetRandomNPC lends out
 * bodies without listing them, so the distance check here passes them by.
 */
#include "Scripts/NPCBase/NPCManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCPathHandler/NavPathQueueManager.h"
#include "Scripts/NPCPathHandler/SplineComputerPathManager.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"

using engine::Vec3;

void NPCManager::Awake() {
    ClaimInstance();
    NavPathQueueManager::Init(this);
}

// Forces the settings into range and logs each correction: an updateInterval of 75 becomes 60, and
// -1 becomes 0.
void NPCManager::ClampDesignerValues() {
    auto warn = [](const char* name, float was, float now) {
        MyCustomLogs::LogWarning(std::string("NPCManager => ") + name + " " + std::to_string(was) +
                                 " is out of range; using " + std::to_string(now));
    };
    auto clampFloat = [&](const char* name, float& v, float lo, float hi) {
        const float was = v;
        // NaN and infinity take the lower bound, because clamp cannot order a NaN. A NaN also
        // differs from every number, so the test below still stores and reports the correction.
        const float now = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
        if (now != was) {
            v = now;
            warn(name, was, now);
        }
    };
    clampFloat("minDistanceAroundPlayer", minDistanceAroundPlayer, 0.0f, 1000.0f);
    clampFloat("maxDistanceAroundPlayer", maxDistanceAroundPlayer, 0.0f, 1000.0f);
    clampFloat("updateInterval", updateInterval, 0.0f, 60.0f);
    if (totalWalkingNPCsStrength < 0 || totalWalkingNPCsStrength > kMaxWalkers) {
        const int was = totalWalkingNPCsStrength;
        totalWalkingNPCsStrength = std::clamp(totalWalkingNPCsStrength, 0, kMaxWalkers);
        warn("totalWalkingNPCsStrength", static_cast<float>(was), static_cast<float>(totalWalkingNPCsStrength));
    }
}

void NPCManager::RegisterReferencesForPooling() {
    PoolSystemManager* pool = PoolSystemManager::Instance();
    if (!pool) {
        MyCustomLogs::LogError("NPCManager => Initialize() PoolSystemManager is missing");
        return;
    }
    for (const engine::Template* t : nPCBasePrefabList)
        pool->RegisterObject(t, kPreSpawnCopies, walkingNPCsParentTrans.get());
}

engine::Routine NPCManager::Initialize(engine::Transform* _playerTrans) {
    playerTrans = _playerTrans;
    // Has to come before the reserve and the spawning: a negative walker count cast to size_t
    // would turn into an enormous reservation.
    ClampDesignerValues();
    if (nPCBasePrefabList.empty()) MyCustomLogs::LogError("NPCManager => Initialize() no pedestrian templates");
    RegisterReferencesForPooling();
    activeSpawnedNPCObjList.reserve(static_cast<size_t>(totalWalkingNPCsStrength));
    // The close-spline list is first built 3 s on; the pre-spawn needs it for the player now.
    if (SplineComputerPathManager* paths = SplineComputerPathManager::Instance(); paths && _playerTrans)
        paths->RefreshClosestSplines(_playerTrans->position());
    if (preSapawnWalkingNPC)
        for (int i = 0; i < totalWalkingNPCsStrength; ++i) SpawnWalkingNPCsAroundPlayer(true);
    StartCoroutine(UpdateNPCBehaviourCoroutine());
    co_await engine::NextFrame{};
}

// With inside set, the candidate lies within minDistanceAroundPlayer, which fills the surroundings
// at the start. Otherwise it lies around the circle of that radius, so later walkers appear at a
// distance. The candidate is then moved to the nearest path sample, which may be much farther off.
void NPCManager::SpawnWalkingNPCsAroundPlayer(bool inside) {
    engine::Transform* player = playerTrans.get();
    SplineComputerPathManager* paths = SplineComputerPathManager::Instance();
    if (!player || !paths || nPCBasePrefabList.empty()) return;
    const Vec3 p = player->position();
    const Vec3 candidate = inside ? NavPathQueueManager::GetRandomPosInsideCircle(p, minDistanceAroundPlayer)
                                  : NavPathQueueManager::GetPosAroundCircle(p, engine::Random::RangeInclusive(0, 9),
                                                                           10, minDistanceAroundPlayer);
    // With no pavement near the player there is nowhere to put a walker.
    const std::optional<SplineSample> sample = paths->GetMeNearestSplineSampleOnPath(candidate);
    if (!sample) return;
    // The 5 units of margin keep a new walker from crossing the return distance within a few
    // steps. With a maximum of 60, a sample at 54 is used and one at 56 is dropped, leaving the
    // loop to try again on a later pass.
    if (glm::length(sample->position - p) < maxDistanceAroundPlayer - 5) StartCoroutine(SpawnAsync(*sample));
}

engine::Routine NPCManager::SpawnAsync(SplineSample splineSample) {
    PoolSystemManager* pool = PoolSystemManager::Instance();
    if (!pool || nPCBasePrefabList.empty()) co_return;
    const int pick = engine::Random::Range(0, static_cast<int>(nPCBasePrefabList.size()));
    engine::GameObject* go =
        pool->GetPooledObject(nPCBasePrefabList[static_cast<size_t>(pick)], splineSample.position, engine::Quat(1, 0, 0, 0));
    NPCBase* body = go ? go->GetComponent<NPCBase>() : nullptr;
    if (!body) co_return;
    engine::Rigidbody* rb = body->RB();
    // Kinematic while it is placed and for the next 0.1 s, so physics does not push it off its
    // spot before it has settled.
    if (rb) rb->SetKinematic(true);
    body->transform()->SetPositionAndRotation(splineSample.position, engine::Quat(1, 0, 0, 0));
    // The body's own Start and its later spawns switch to npcInitialStateType, so this has to say
    // Walk too, or they would replace the state set below.
    body->npcInitialStateType = NPCStateType::Walk;
    body->SwitchState(NPCStateType::Walk);
    // Listed before the wait, so the loop counts this walker at once and does not spawn another in
    // its place.
    activeSpawnedNPCObjList.emplace_back(body);
    const uint64_t serial = body->SpawnSerial();
    // A Ref is kept across the wait instead of the bare pointer, since the body may be gone by the
    // time this resumes.
    engine::Ref<NPCBase> ref(body);
    co_await engine::WaitForSeconds{0.1f};
    // Only for the same spawn of a living body: a dead one lies in its ragdoll, and one culled and
    // lent out meanwhile belongs to its new holder.
    if (NPCBase* b = ref.get(); b && b->SpawnSerial() == serial && !b->IsDead())
        if (engine::Rigidbody* r = b->RB()) r->SetKinematic(false);
}

// Each pass adds at most one walker, then visits the listed ones 0.1 s apart to spread the work.
// With 20 walkers a pass takes at least 2 s plus updateInterval. Finding the manager inactive at
// the start of a pass ends the loop rather than pausing it.
engine::Routine NPCManager::UpdateNPCBehaviourCoroutine() {
    while (true) {
        if (!isActiveAndEnabled()) co_return;
        if (static_cast<int>(activeSpawnedNPCObjList.size()) < totalWalkingNPCsStrength)
            SpawnWalkingNPCsAroundPlayer(false);
        co_await engine::NextFrame{};
        // The number of visits is fixed here, so walkers added during the waits are left for the
        // next pass.
        const size_t visits = activeSpawnedNPCObjList.size();
        size_t at = 0;
        for (size_t v = 0; v < visits; ++v) {
            // Checked again on each visit because the list may have changed during the wait.
            if (at < activeSpawnedNPCObjList.size()) {
                NPCBase* body = activeSpawnedNPCObjList[at].get();
                engine::Transform* player = playerTrans.get();
                const bool gone = !body;
                if (gone) {
                    // The next walker slides into this position, so the index stays put. Erasing
                    // the first of A, B, C leaves B at 0 for the next visit, where advancing would
                    // skip it.
                    activeSpawnedNPCObjList.erase(activeSpawnedNPCObjList.begin() + static_cast<long>(at));
                } else if (player && glm::length(body->transform()->position() - player->position()) >
                                         maxDistanceAroundPlayer) {
                    if (ObjectToPool* marker = body->objectToPool.get()) marker->ReturnToPool();
                    activeSpawnedNPCObjList.erase(activeSpawnedNPCObjList.begin() + static_cast<long>(at));
                    // An extra frame after each return keeps several of them from landing in the
                    // same frame.
                    co_await engine::NextFrame{};
                } else {
                    ++at;
                }
            }
            co_await engine::WaitForSeconds{0.1f};
        }
        co_await engine::WaitForSeconds{updateInterval};
    }
}

// Lends a random pedestrian from the pool to the caller, who decides its state and its return.
// Null comes back without templates or a pool, when the pool gives nothing, or when the object has
// no NPCBase.
NPCBase* NPCManager::GetRandomNPC(const Vec3& spawnPos, const engine::Quat& rot) {
    PoolSystemManager* pool = PoolSystemManager::Instance();
    if (nPCBasePrefabList.empty() || !pool) {
        MyCustomLogs::LogError("NPCManager => GetRandomNPC() no pedestrian templates or no pool");
        return nullptr;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(nPCBasePrefabList.size()));
    engine::GameObject* go = pool->GetPooledObject(nPCBasePrefabList[static_cast<size_t>(pick)], spawnPos, rot);
    return go ? go->GetComponent<NPCBase>() : nullptr;
}
