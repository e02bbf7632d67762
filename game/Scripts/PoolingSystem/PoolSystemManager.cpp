/*
 * Hands out copies of registered templates and takes them back for reuse. RegisterObject has to
 * come first: it ties the template to a key and may fill the queue in advance. GetPooledObject
 * takes from the front of that queue and instantiates a new copy when it runs dry.
 * ReturnPooledObject finds the pool through the id stamped on the marker and queues the copy at
 * the back. The marker's inPool flag changes along with its place in the queue, which is what
 * makes a double return detectable.
 */
#include "Scripts/PoolingSystem/PoolSystemManager.h"

#include <string>

#include "Scripts/MyCustomLogs.h"

void PoolSystemManager::Awake() {
    ClaimInstanceOrDestroy();
}

void PoolSystemManager::RegisterObject(const engine::Template* prefab, int preSpawnCount,
                                       engine::Transform* parent) {
    if (!prefab) {
        MyCustomLogs::LogError("Cannot register a null prefab.");
        return;
    }
    // A repeated registration changes nothing: the first call's parent and pre-spawned copies
    // stand.
    if (pooledObjectToKeyDict.contains(prefab)) return;
    const int key = prefab->id();
    // The reference stays valid if further pools are added, since unordered_map does not move its
    // elements when it grows.
    PooledObject& pool = pooledObjectDict[key];
    pool.prefab = prefab;
    pool.parent = parent;
    pool.prefabID = key;
    pooledObjectToKeyDict[prefab] = key;
    // A count of zero or less leaves the pool empty, and copies are then made on demand.
    for (int i = 0; i < preSpawnCount; ++i) {
        engine::GameObject* copy = prefab->Instantiate(parent);
        if (!copy) continue;
        auto* marker = copy->GetComponent<ObjectToPool>();
        if (!marker) {
            // The copy stays in the scene as created and belongs to no pool.
            MyCustomLogs::LogError(prefab->name() + "Does not Contains ObjectToPool Component");
            continue;
        }
        // A returning copy brings only its marker, so this id is the one link back to its pool.
        marker->objectID = key;
        copy->SetActive(false);
        marker->inPool = true;
        pool.objectToPoolQueue.emplace_back(marker);
        ++pool.spawnedCount;
    }
}

engine::GameObject* PoolSystemManager::GetPooledObject(const engine::Template* obj,
                                                       const engine::Vec3& position,
                                                       const engine::Quat& rotation) {
    // A null template is sent down the same path as an unregistered one and reported with id 0.
    auto keyIt = obj ? pooledObjectToKeyDict.find(obj) : pooledObjectToKeyDict.end();
    if (keyIt == pooledObjectToKeyDict.end()) {
        MyCustomLogs::LogError("Object with ID " + std::to_string(obj ? obj->id() : 0) +
                               " is not registered in the pool.");
        return nullptr;
    }
    PooledObject& pool = pooledObjectDict[keyIt->second];
    ObjectToPool* marker = nullptr;
    // A queued copy destroyed by someone else is dropped rather than handed out dead.
    while (!marker && !pool.objectToPoolQueue.empty()) {
        // A destroyed copy reads as null here and keeps the loop going: a queue of dead, A, B
        // yields A and leaves B waiting.
        marker = pool.objectToPoolQueue.front().get();
        pool.objectToPoolQueue.pop_front();
    }
    if (!marker) {
        MyCustomLogs::Log("Getting Object " + obj->name());
        engine::GameObject* copy = obj->Instantiate(pool.parent.get());
        if (!copy) return nullptr;
        MyCustomLogs::Log("_objectToPool = " + copy->name());
        marker = copy->GetComponent<ObjectToPool>();
        if (!marker) {
            // Without its marker the copy could never come back: do not hand it out.
            MyCustomLogs::LogError(obj->name() + "Does not Contains ObjectToPool Component");
            engine::GameObject::Destroy(copy);
            return nullptr;
        }
        marker->objectID = pool.prefabID;
        ++pool.spawnedCount;
    }
    // Cleared before onSpawn, so a listener that gives the copy straight back is not turned away
    // as already pooled. The copy is also placed before it is activated, so it does not wake up
    // where it was last left.
    marker->inPool = false;
    engine::GameObject* go = marker->gameObject();
    go->transform()->SetPositionAndRotation(position, rotation);
    go->SetActive(true);
    marker->onSpawn.Invoke();
    return go;
}

void PoolSystemManager::ReturnPooledObject(ObjectToPool* objectToPool) {
    if (!objectToPool || objectToPool->destroyRequested() || objectToPool->destroyed()) return;
    auto it = pooledObjectDict.find(objectToPool->objectID);
    if (it == pooledObjectDict.end()) {
        MyCustomLogs::Log("DoesNot Contains " + objectToPool->gameObject()->name());
        engine::GameObject::Destroy(objectToPool);
        return;
    }
    if (objectToPool->inPool) {
        // Queuing it twice would later hand one copy to two callers.
        MyCustomLogs::LogWarning("PoolSystemManager => ReturnPooledObject() " +
                                 objectToPool->gameObject()->name() + " is already in the pool");
        return;
    }
    PooledObject& pool = it->second;
    // Taken before the listeners run, because the raw pointer alone could not tell afterwards
    // whether the copy survived them.
    engine::Ref<ObjectToPool> marker(objectToPool);
    objectToPool->onDeSpawn.Invoke();
    // A listener may have destroyed the copy while it was being given back.
    if (!marker || marker->destroyRequested()) return;
    engine::GameObject* go = objectToPool->gameObject();
    go->SetActive(false);
    // The copy may have been moved under another parent while in use, such as the player's hand,
    // so it goes back under the pool's own.
    go->transform()->SetParent(pool.parent.get(), true);
    objectToPool->inPool = true;
    pool.objectToPoolQueue.emplace_back(objectToPool);
}

// Looks up with find rather than the index operator, so asking about an unknown template does not
// create an empty pool.
const PooledObject* PoolSystemManager::FindPool(const engine::Template* prefab) const {
    auto it = pooledObjectToKeyDict.find(prefab);
    if (it == pooledObjectToKeyDict.end()) return nullptr;
    auto p = pooledObjectDict.find(it->second);
    return p == pooledObjectDict.end() ? nullptr : &p->second;
}
