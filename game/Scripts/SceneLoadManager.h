#pragma once
// The loading panel of the whole run: splash fill, scene load and the staged start-up progress.
#include <functional>
#include <string>
#include <string_view>

#include "Scripts/SceneType.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui.h"

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneLoadManager : public engine::Component, public engine::Singleton<SceneLoadManager> {
public:
    engine::Ref<engine::GameObject> panelObj;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Text> loadingGameAssetsText;
    int totalAssetsToLoad = 0;
    int currentAssetToLoad = 0;
    float startFillValue = 0;
    float remainingFillValue = 0;

    engine::Task SetFakeLoadingPanel(float startValue, float endValue, float duration,
                                     std::function<void()> onComplete);
    engine::Task LoadSceneWithParameter(std::string name);
    static int GetBuildIndexBySceneName(std::string_view sceneName);
    engine::Task LoadSceneWithIndexCoroutine(int index, LoadSceneMode loadSceneMode);
    engine::Task LoadSceneWithEnum(SceneType sceneType, float delay);
    engine::Task CreateLoadGameAssets(int totalAssetsToLoad);
    engine::Task CurrentAssetsLoaded(std::string str);

    bool panelShown() const;
    float fill() const { return fillImage ? fillImage->fillAmount() : 0.0f; }
    // Raised at each staged report with the step text and the percentage text it shows.
    engine::Event<const std::string&, const std::string&> onAssetReported;

    // "Loading... {0:D2}%" (whole percent, at least two digits) and "Loading... {0}%" (truncated).
    static std::string PercentD2(float fillValue);
    static std::string PercentPlain(float fillValue);

    void Awake() override;

private:
    void ShowPanel(bool show);
};
