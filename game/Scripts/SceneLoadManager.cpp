/*
 * Runs one loading panel through three kinds of progress: a timed fake fill, a real scene load and
 * a count of start-up assets. A scene load takes the bar from its present level to 75% and returns
 * with the panel up and the audio paused. CreateLoadGameAssets must come next, to record that
 * level, and then CurrentAssetsLoaded once per asset, sharing out the rest of the bar. The last
 * report turns the sound back on and hides the panel.
 */
#include "Scripts/SceneLoadManager.h"

#include <cmath>
#include <cstdio>

#include "Scripts/MyCustomLogs.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/tween.h"

using engine::Ref;

void SceneLoadManager::Awake() {
    // A duplicate stops here, before it can detach itself, become persistent or show its own
    // panel.
    if (!ClaimInstanceOrDestroy()) return;
    // Detached first, so that a parent destroyed with its scene does not take the manager with it.
    gameObject()->transform()->SetParent(nullptr, true);
    engine::GameObject::DontDestroyOnLoad(gameObject());
    ShowPanel(true);
}

void SceneLoadManager::ShowPanel(bool show) {
    if (panelObj) panelObj->SetActive(show);
}

bool SceneLoadManager::panelShown() const {
    return panelObj && panelObj->activeSelf();
}

// Rounds down and pads to two digits: 0.0625 gives 6.25 and shows as 06%.
std::string SceneLoadManager::PercentD2(float fillValue) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Loading... %02d%%", static_cast<int>(std::floor(fillValue * 100.0f)));
    return buf;
}

// Cuts the fraction without padding, so 0.0625 shows as 6%.
std::string SceneLoadManager::PercentPlain(float fillValue) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Loading... %d%%", static_cast<int>(fillValue * 100.0f));
    return buf;
}

// With a bar, onComplete belongs to the tween; without one it is called after the same wait. The
// task itself lasts for the duration either way.
engine::Task SceneLoadManager::SetFakeLoadingPanel(float startValue, float endValue, float duration,
                                                   std::function<void()> onComplete) {
    Ref<SceneLoadManager> self(this);
    ShowPanel(true);
    if (fillImage) {
        fillImage->SetFillAmount(startValue);
        // The tween callbacks hold the widgets and not the manager, and test them on each call,
        // since either may be destroyed while the tween runs.
        Ref<engine::Image> bar = fillImage;
        Ref<engine::Text> text = progressText;
        auto tween = engine::Tweens::Float(bar.get(), startValue, endValue, duration, [bar](float v) {
            if (bar) bar->SetFillAmount(v);
        });
        tween.OnUpdate([bar, text] {
            if (bar && text) text->SetText(PercentPlain(bar->fillAmount()));
        });
        if (onComplete) tween.OnComplete(onComplete);
        co_await engine::Delay(static_cast<int>(duration * 1000.0f));
    } else {
        // Without a bar there is nothing to animate, but the flow it drives still has to go on.
        MyCustomLogs::LogError("SceneLoadManager => SetFakeLoadingPanel() fillImage is missing");
        co_await engine::Delay(static_cast<int>(duration * 1000.0f));
        if (onComplete) onComplete();
    }
}

// Compares bare names, ignoring ASCII case: "Levels/MainMenu.scene" is cut to "MainMenu" and
// matches "mainmenu". The first match wins, and -1 means none.
int SceneLoadManager::GetBuildIndexBySceneName(std::string_view sceneName) {
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    for (int i = 0; i < count; ++i) {
        std::string stem = engine::SceneManager::NameOf(i);
        if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
        // A dot in first place is kept, so such a name is not cut down to nothing.
        if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
        // Equal lengths also keep the index into sceneName in range below.
        if (stem.size() != sceneName.size()) continue;
        bool same = true;
        for (size_t k = 0; k < stem.size() && same; ++k) {
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            same = lower(stem[k]) == lower(sceneName[k]);
        }
        if (same) return i;
    }
    return -1;
}

// An unknown name becomes index -1, which the index loader logs and refuses.
engine::Task SceneLoadManager::LoadSceneWithParameter(std::string name) {
    co_await LoadSceneWithIndexCoroutine(GetBuildIndexBySceneName(name), LoadSceneMode::Single);
}

engine::Task SceneLoadManager::LoadSceneWithIndexCoroutine(int index, LoadSceneMode loadSceneMode) {
    Ref<SceneLoadManager> self(this);
    if (index < 0 || index >= engine::SceneManager::sceneCountInBuildSettings()) {
        // Pausing the audio here would leave the game silent and the panel stuck for good.
        MyCustomLogs::LogError("SceneLoadManager => LoadSceneWithIndexCoroutine() no scene at build index " +
                               std::to_string(index));
        co_return;
    }
    if (loadSceneMode != LoadSceneMode::Single)
        MyCustomLogs::LogWarning(
            "SceneLoadManager => LoadSceneWithIndexCoroutine() only single loads; loading single");
    engine::AudioListener::SetPause(true);
    const float start = fillImage ? fillImage->fillAmount() : 0.0f;
    const float target = 0.75f;
    ShowPanel(true);
    // Stops a fake fill that is still running, which would otherwise write to the same bar as the
    // loop below. It reaches tweens outside the panel too.
    engine::Tweens::KillAll(false);
    auto op = engine::SceneManager::LoadSceneAsync(index);
    if (!op) co_return;
    op->allowSceneActivation = false;
    // With activation held back, 0.9 counts as fully loaded, so progress is rescaled to 0..1. From
    // a start of 0.25, progress 0.45 gives t = 0.5 and a fill of 0.25 + 0.5 * 0.5 = 0.5.
    while (op->progress() < 0.9f) {
        float t = op->progress() / 0.9f;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const float f = start + t * (target - start);
        if (fillImage) fillImage->SetFillAmount(f);
        if (progressText) progressText->SetText(PercentD2(f));
        co_await engine::NextFrame{};
        // The manager may have been destroyed during the frame, so its members are not touched
        // before this test.
        if (!self) co_return;
    }
    if (fillImage) fillImage->SetFillAmount(target);
    if (progressText) progressText->SetText(PercentD2(target));
    // Keeps the 75% mark on screen briefly before the new scene is let in. Only the local op is
    // used from here on, so self needs no further test.
    co_await engine::Delay(300);
    op->allowSceneActivation = true;
    co_await engine::NextFrame{};
}

// The enum's number is not used as the build index: its name is looked up, so the names must match
// the scenes.
engine::Task SceneLoadManager::LoadSceneWithEnum(SceneType sceneType, float delay) {
    co_await engine::Delay(static_cast<int>(delay) * 1000);
    co_await LoadSceneWithParameter(SceneTypeName(sceneType));
}

// Must run before the first report of a run. After a scene load the bar stands at 0.75, which
// leaves 0.25 to share among the assets.
engine::Task SceneLoadManager::CreateLoadGameAssets(int total) {
    startFillValue = fill();
    remainingFillValue = 1.0f - startFillValue;
    totalAssetsToLoad = total;
    currentAssetToLoad = 0;
    co_await engine::NextFrame{};
}

// With a start of 0.75 and four assets, the reports end at 0.8125, 0.875, 0.9375 and 1.
engine::Task SceneLoadManager::CurrentAssetsLoaded(std::string str) {
    Ref<SceneLoadManager> self(this);
    const int k = ++currentAssetToLoad;
    if (loadingGameAssetsText) loadingGameAssetsText->SetText("Loading: " + str);
    // A run with no steps counts as complete; extra reports stay at a full bar.
    float end = totalAssetsToLoad > 0
                    ? startFillValue +
                          remainingFillValue * (static_cast<float>(k) / static_cast<float>(totalAssetsToLoad))
                    : 1.0f;
    // A fifth report out of four would give 0.75 + 0.25 * 1.25 = 1.0625, which is cut to 1.
    end = end < 0 ? 0 : (end > 1 ? 1 : end);
    const std::string percent = PercentD2(end);
    if (progressText) progressText->SetText(percent);
    // Listeners get the end percentage at once, while the panel's own text is rewritten from the
    // moving bar during the fill below.
    onAssetReported.Invoke("Loading: " + str, percent);
    co_await SetFakeLoadingPanel(fill(), end, 0.2f, nullptr);
    if (!self) co_return;
    // The final report, or any report in a run without steps, leaves the bar up for a second
    // before the sound returns and the panel goes.
    if (currentAssetToLoad == totalAssetsToLoad || totalAssetsToLoad <= 0) {
        co_await engine::Delay(1000);
        if (!self) co_return;
        engine::AudioListener::SetPause(false);
        ShowPanel(false);
    }
    co_await engine::NextFrame{};
}
