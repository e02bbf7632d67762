/*
 * Loads the next scene when the inherited bar calls Finish.
 */
#include "Scripts/InteractableItemBase/NextScene.h"

#include "engine/core/scene.h"

void NextScene::Finish() {
    engine::SceneManager::LoadScene(kSceneIndex);
}
