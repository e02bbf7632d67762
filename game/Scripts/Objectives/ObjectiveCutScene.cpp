#include "Scripts/Objectives/ObjectiveCutScene.h"

#include <algorithm>
#include <cmath>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/Services/AdsCaller.h"

void ObjectiveCutScene::Awake() {
    playableDirector = GetComponent<engine::TimelinePlayer>();
    if (engine::TimelinePlayer* timeline = playableDirector.get())
        duration = static_cast<int>(std::trunc(std::min(timeline->length(), 1e9f)));
    else
        MyCustomLogs::LogError("ObjectiveCutScene => there is no timeline on the cut-scene's object");
}

void ObjectiveCutScene::OnEnable() {
    routine_ = StartCoroutine(CutSceneDurationCoroutine());
}

void ObjectiveCutScene::OnDisable() {
    StopCoroutine(routine_);
}

engine::Routine ObjectiveCutScene::CutSceneDurationCoroutine() {
    while (currentTime < static_cast<float>(duration)) {
        co_await engine::WaitForSeconds{kStepSeconds};
        currentTime += kStepSeconds;
    }
    onComplete.Invoke();
}

void ObjectiveCutScene::SkipCutSceneBtn() {
    AdsCaller* ads = AdsCaller::Instance();
    if (!ads) {
        MyCustomLogs::LogWarning("ObjectiveCutScene => SkipCutSceneBtn() the ads have not started");
        return;
    }
    // Tied to this object: a reward that comes back after the cut-scene is gone does nothing. A second
    // reward (a skip pressed twice) finds the time reached and changes nothing more.
    ads->ShowRewardedVideo(
        [this] {
            if (engine::TimelinePlayer* timeline = playableDirector.get()) timeline->Stop();
            currentTime = static_cast<float>(duration);
        },
        this);
}
