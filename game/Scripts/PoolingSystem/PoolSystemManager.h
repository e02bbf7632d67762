/*
 * Declares a pool of reusable copies per template, along with the counts that describe it. A
 * template leads to an integer key and the key to its pool, so a copy can find its way back by the
 * number on its marker alone.
 */
#pragma once
#include <deque>
#include <unordered_map>

#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"

// One pool of copies of a template.
class PooledObject {
public:
    const engine::Template* prefab = nullptr;
    // Copies waiting for reuse, oldest return first. Refs let a copy destroyed while waiting show
    // up as null.
    std::deque<engine::Ref<ObjectToPool>> objectToPoolQueue;
    engine::Ref<engine::Transform> parent;
    int prefabID = 0;
    int spawnedCount = 0;

    int InactiveCount() const { return static_cast<int>(objectToPoolQueue.size()); }
    // Derived rather than stored: with 5 copies spawned and 3 waiting, 2 are in use.
    int ActiveCount() const { return spawnedCount - InactiveCount(); }
    int TotalSpawned() const { return spawnedCount; }
};

class PoolSystemManager : public engine::Component, public engine::Singleton<PoolSystemManager> {
public:
    std::unordered_map<int, PooledObject> pooledObjectDict;
    // Holds the same keys as pooledObjectDict; RegisterObject fills both together.
    std::unordered_map<const engine::Template*, int> pooledObjectToKeyDict;
    int defaultMaxSizePerPooledObject = 5;  // never consulted: pools grow without limit

    void RegisterObject(const engine::Template* prefab, int preSpawnCount, engine::Transform* parent);
    engine::GameObject* GetPooledObject(const engine::Template* obj, const engine::Vec3& position,
                                        const engine::Quat& rotation);
    void ReturnPooledObject(ObjectToPool* objectToPool);
    // The pool of a template, or none (tests and diagnostics).
    const PooledObject* FindPool(const engine::Template* prefab) const;

    void Awake() override;
};
