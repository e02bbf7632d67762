#include "Scripts/PoolingSystem/ObjectToPool.h"

#include "Scripts/PoolingSystem/PoolSystemManager.h"

void ObjectToPool::ReturnToPool() {
    // While the scene tears down the pool may already be gone; then there is nothing to return to.
    if (PoolSystemManager* pool = PoolSystemManager::Instance()) pool->ReturnPooledObject(this);
}
