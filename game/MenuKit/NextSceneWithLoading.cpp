/*
 * Passes sceneIndexToLoad to the scene manager from the base bar's Finish hook.
 */
#include "MenuKit/NextSceneWithLoading.h"

#include "engine/core/scene.h"

void NextSceneWithLoading::Finish() {
    engine::SceneManager::LoadScene(sceneIndexToLoad);
}
