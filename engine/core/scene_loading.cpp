// Scene loading: requests, asynchronous progress and the switch.
#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

bool Runtime::RequestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list.");
        return false;
    }
    // One request is held at a time: asking for scene 2 and then scene 5 before the switch leaves
    // only 5.
    pendingSyncLoad_ = buildIndex;
    return true;
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    // The list shares ownership, so the load goes on even if the caller drops the returned
    // pointer.
    asyncLoads_.push_back(op);
    return op;
}

void Runtime::ProcessSceneLoads() {
    if (asyncLoads_.empty()) return;
    // The first load in flight progresses; the rest wait their turn.
    auto op = asyncLoads_.front();
    ++op->framesLoading_;
    // Three calls reach the cap: 0.3, 0.6, then 0.9. While activation is held the operation stays
    // at the front at 0.9, and the loads behind it do not move.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
        asyncLoads_.erase(asyncLoads_.begin());
        ActivateScene(op->buildIndex_);
        op->progress_ = 1.0f;
        op->done_ = true;
        // Called last, so the callback finds the new scene active and the operation done.
        if (op->completed) op->completed();
    }
}

void Runtime::ActivateScene(int buildIndex) {
    Scene* old = active_;
    DestroyRoots(old);  // every component of the old scene disabled before any is destroyed
    // The Scene itself goes only after its roots; a pointer to it kept from before is invalid from
    // here on.
    std::erase_if(scenes_, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    const SceneEntry& e = sceneList_[static_cast<size_t>(buildIndex)];
    scenes_.push_back(std::make_unique<Scene>(e.name, buildIndex));
    // Set before the builder runs, so activeScene() already gives the new scene while its objects
    // are made.
    active_ = scenes_.back().get();
    BeginBuild();
    if (e.builder) e.builder();
    active_->loaded_ = true;
    EndBuild();
}

}  // namespace engine
