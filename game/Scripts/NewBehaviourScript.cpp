/*
 * Arms one delayed call, whose lambda reads SceneNo when it fires.
 */
#include "Scripts/NewBehaviourScript.h"

#include "engine/core/scene.h"

void NewBehaviourScript::Start() {
    Invoke("loadNextScene", kDelaySeconds, [this] { loadNextScene(); });
}

void NewBehaviourScript::loadNextScene() {
    engine::SceneManager::LoadScene(SceneNo);
}
