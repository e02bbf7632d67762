#pragma once
// Keeps the pavements around the player populated and lends bodies to the customer points.
#include <vector>

#include "Scripts/NPCPathHandler/SplineComputerHandler.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"

class NPCBase;

class NPCManager : public engine::Component, public engine::Singleton<NPCManager> {
public:
    std::vector<const engine::Template*> nPCBasePrefabList;
    float maxDistanceAroundPlayer = 70;
    float minDistanceAroundPlayer = 50;
    float updateInterval = 1;
    int totalWalkingNPCsStrength = 50;
    bool preSapawnWalkingNPC = true;
    engine::Ref<engine::Transform> walkingNPCsParentTrans;
    engine::Ref<engine::Transform> playerTrans;
    std::vector<engine::Ref<NPCBase>> activeSpawnedNPCObjList;

    // The whole pre-spawn happens in one frame, so the wanted number is kept within reason.
    static constexpr int kMaxWalkers = 200;
    static constexpr int kPreSpawnCopies = 5;

    engine::Transform* TargetTrans() const { return playerTrans.get(); }
    int TotalNPCsStrength() const { return totalWalkingNPCsStrength; }

    engine::Routine Initialize(engine::Transform* _playerTrans);
    // A body lent to a customer point, placed at the pose; none with no templates or no pool.
    NPCBase* GetRandomNPC(const engine::Vec3& spawnPos, const engine::Quat& rot);
    void SpawnWalkingNPCsAroundPlayer(bool inside);

    void Awake() override;

private:
    void RegisterReferencesForPooling();
    void ClampDesignerValues();
    engine::Routine SpawnAsync(SplineSample splineSample);
    engine::Routine UpdateNPCBehaviourCoroutine();
};
