/*
 * Carries out the menu's button actions, most of which play a sound through PlayClip before
 * acting. Start looks up the loading bar that OpenPanelWithLoading later depends on, and fills the
 * cash labels. Panels are opened by activating their objects; only BackToMainMenu switches others
 * off.
 */
#include "MenuKit/PanelsHandler.h"

#include "MenuKit/FakeLoading.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/services/store.h"

void PanelsHandler::Start() {
    if (engine::GameObject* go = FakeLoadingObj.get()) fakeLoading = go->GetComponent<FakeLoading>();
    if (FirstPanel) FirstPanel->SetActive(true);
    // Read once here, so the labels do not follow later changes to the balance by themselves.
    const std::string cash = std::to_string(SaveSystem::TotalCash());
    for (const auto& text : CashTxt)
        if (text) text->SetText(cash);
}

void PanelsHandler::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = Source.get();
    // A missing source or clip only silences the button; the caller's action still goes ahead.
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

void PanelsHandler::OpenPanel(engine::GameObject* Obj) {
    PlayClip(BtnSfx);
    if (Obj) Obj->SetActive(true);
}

void PanelsHandler::OpenPanelWithLoading(engine::GameObject* NextPanel) {
    PlayClip(BtnSfx);
    FakeLoading* loading = fakeLoading.get();
    if (!loading || !FakeLoadingObj) {
        // Without its bar the panel still opens.
        MyCustomLogs::LogError("PanelsHandler => OpenPanelWithLoading() there is no FakeLoading");
        if (NextPanel) NextPanel->SetActive(true);
        return;
    }
    // Set before the bar is activated, so that its Finish opens this panel and not the one from an
    // earlier request.
    loading->NextPanel = NextPanel;
    FakeLoadingObj->SetActive(true);
}

void PanelsHandler::OpenPanelWithAd(engine::GameObject* Panel) {
    PlayClip(BtnSfx);
    if (Panel) Panel->SetActive(true);
    ShowInterstitial();
}

void PanelsHandler::ShowInterstitial() {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowInterstitialAd();
}

void PanelsHandler::PlayBackSfx() {
    PlayClip(BackSfx);
}

void PanelsHandler::RateUs() {
    PlayClip(BtnSfx);
    engine::platform::OpenLink(engine::services::StoreWebPage(applicationId));
}

void PanelsHandler::Privacy() {
    PlayClip(BtnSfx);
    engine::platform::OpenLink(privacyPolicyLink);
}

void PanelsHandler::MoreGames() {
    PlayClip(BtnSfx);
    engine::platform::OpenLink(developerPageLink);
}

void PanelsHandler::ExitYes() {
    PlayClip(BtnSfx);
    engine::Application::Quit();
}

void PanelsHandler::BackToMainMenu() {
    PlayClip(BackSfx);
    // With three panels this gives on, off, off. Empty entries are skipped but still count as
    // positions, so an empty slot 0 leaves none of the listed panels switched on.
    for (size_t i = 0; i < AllPanels.size(); ++i)
        if (engine::GameObject* go = AllPanels[i].get()) go->SetActive(i == 0);
}
