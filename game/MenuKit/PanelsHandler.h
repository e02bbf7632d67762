#pragma once
// The menu kit's button handler: panels, sounds, interstitials, the store and web links and quitting.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class FakeLoading;

class PanelsHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> FirstPanel;
    engine::Ref<engine::GameObject> FakeLoadingObj;  // carries a FakeLoading
    std::vector<engine::Ref<engine::GameObject>> AllPanels;  // index 0 is the main panel
    engine::Ref<engine::AudioSource> Source;
    std::shared_ptr<engine::AudioClip> BtnSfx, BackSfx;
    std::vector<engine::Ref<engine::Text>> CashTxt;
    engine::Ref<FakeLoading> fakeLoading;  // found at the first frame
    // Link settings: the game's identifier in the store, and the maker's web pages.
    std::string applicationId;
    std::string privacyPolicyLink;
    std::string developerPageLink;

    void OpenPanel(engine::GameObject* Obj);
    void OpenPanelWithLoading(engine::GameObject* NextPanel);
    void OpenPanelWithAd(engine::GameObject* Panel);
    void ShowInterstitial();
    void PlayBackSfx();
    void RateUs();
    void Privacy();
    void MoreGames();
    void ExitYes();
    void BackToMainMenu();

    void Start() override;

private:
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
};
