/*
 * Hands the splash fill to the SceneLoadManager and loads the next scene when the fill calls back.
 * The callback owns a copy of the scene name and looks the manager up again, so it relies on no
 * captured object.
 */
#include "Scripts/SplashSceneHandler.h"

#include "Scripts/MyCustomLogs.h"
#include "Scripts/SceneLoadManager.h"
#include "engine/core/scene.h"

void SplashSceneHandler::Start() {
    SceneLoadManager* panel = SceneLoadManager::Instance();
    if (!panel) {
        MyCustomLogs::LogError("SplashSceneHandler => Start() SceneLoadManager is missing");
        engine::SceneManager::LoadScene(sceneNameTxt);
        return;
    }
    std::string next = sceneNameTxt;
    engine::RunTask(panel->SetFakeLoadingPanel(startFillValue, targetFillValue, waitDuration, [next] {
        if (SceneLoadManager* p = SceneLoadManager::Instance())
            engine::RunTask(p->LoadSceneWithParameter(next));
    }));
}
