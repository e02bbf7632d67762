/*
 * Assembles the object tree that carries the run's services, and drives the consent scene until it
 * hands over to the next one. BuildServicesRoot creates the memory, analytics and ads objects
 * under one root, fills them from the service settings, switches them off and gives them to
 * PluginInitializer as its start-up targets. BuildConsentFlow makes a separate object on which
 * ConsentSceneFlow waits for the consent manager's finish event or a timeout, then loads scene 1.
 * The settings are read while the tree is being built, so they have to be in place before
 * BuildServicesRoot is called.
 */
#include "services/ServicesRoot.h"

#include "Scripts/Services/AdNetworkManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/AppServicesManager.h"
#include "Scripts/Services/AttributionManager.h"
#include "Scripts/Services/CheckMemoryState.h"
#include "Scripts/Services/ConsentManager.h"
#include "Scripts/Services/InternetChecker.h"
#include "Scripts/Services/MemoryMonitor.h"
#include "Scripts/Services/PluginInitializer.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/services.h"
#include "gameplay/DataAssets.h"
#include "ui/UiParts.h"
#include "services/ServiceOverlay.h"

namespace content {

namespace svc = engine::services;

std::string_view ServiceSettingsJson() { return BuiltInDataFile("services.json"); }

namespace {

// Returns the stretched panel, not the canvas object, because callers hang their content on the
// panel. A caller that has to show or hide the whole canvas reaches it through the panel's parent.
engine::GameObject* FullScreenCanvas(const char* name, engine::GameObject* parent, int order, engine::Color back) {
    engine::GameObject* go = Child(name, parent);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::RectTransform>();
    engine::GameObject* panel = UiChild("Panel", go);
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = back;
    return panel;
}

// The box is a fixed 1600 by 120 units whatever the parent's size, so text inside something
// smaller needs its sizeDelta set afterwards, as the popup's close label does.
engine::Text* CentredText(engine::GameObject* parent, engine::Vec2 anchor, float size, const char* text) {
    auto* t = UiChild("Text", parent, anchor, {1600, 120})->AddComponent<engine::Text>();
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->SetFontSize(size);
    t->SetText(text);
    return t;
}

}  // namespace

engine::GameObject* BuildServicesRoot() {
    const svc::Settings& settings = svc::Services::Get().settings();
    // Stays open until EndBuild near the end, so components are wired up before they start. An
    // early return added in between would have to close it too.
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* root = engine::GameObject::Create("PluginInitializer");

    engine::GameObject* memory = Child("MemoryMonitor", root);
    auto* monitor = memory->AddComponent<MemoryMonitor>();
    // Switched off after the monitor pointer is taken; CheckMemoryState below still refers to the
    // component on this inactive object.
    memory->SetActive(false);

    engine::GameObject* analyticsObj = Child("AnalyticsManager", root);
    auto* analytics = analyticsObj->AddComponent<AnalyticsManager>();
    // This build keeps its log on; the game's own log switch gates the game's lines.
    analytics->showLogs = true;
    analytics->appServicesManager = analyticsObj->AddComponent<AppServicesManager>();
    auto* attribution = analyticsObj->AddComponent<AttributionManager>();
    attribution->appKey = settings.attributionAppKey;
    analytics->attributionManager = attribution;
    analyticsObj->SetActive(false);

    engine::GameObject* adsObj = Child("AdsCaller", root);
    adsObj->AddComponent<CheckMemoryState>()->memoryMonitor = monitor;
    auto* ads = adsObj->AddComponent<AdsCaller>();
    auto* network = adsObj->AddComponent<AdNetworkManager>();
    auto* appOpen = adsObj->AddComponent<AppOpenAdCaller>();
    // The ads components share one object but find each other through these fields: the caller
    // holds the network, and the network holds the app-open caller.
    ads->adNetworkManager = network;
    network->appOpenAdCaller = appOpen;
    // Only the exact text "live" selects live ads. An empty value, "Live" or a misspelling falls
    // back to test ads.
    network->adsType = settings.adsType == "live" ? AdsType::LiveAds : AdsType::TestAds;
    // The live unit ids are filled in for test ads as well, so adsType alone tells the two modes
    // apart.
    network->bannerID = settings.liveUnits.banner;
    network->bannerID2 = settings.liveUnits.banner2;
    network->rectBannerID = settings.liveUnits.rectBanner;
    network->interstitialAdID = settings.liveUnits.interstitial;
    network->rewardedAdID = settings.liveUnits.rewarded;
    network->rewardedInterstitialAdID = settings.liveUnits.rewardedInterstitial;
    network->appOpenAdId = settings.liveUnits.appOpen;

    engine::GameObject* checkerObj = Child("InternetChecker", adsObj);
    auto* checker = checkerObj->AddComponent<InternetChecker>();
    engine::GameObject* popup = FullScreenCanvas("NoInternetPopup", checkerObj, 250, engine::Color(0, 0, 0, 0.75f));
    CentredText(popup, {0.5f, 0.6f}, 72, "No Internet Connection");
    CentredText(popup, {0.5f, 0.48f}, 34, "Check your connection; the game keeps checking every few seconds.");
    engine::GameObject* close = UiChild("CloseButton", popup, {0.5f, 0.32f}, {300, 100});
    close->AddComponent<engine::Image>()->color = engine::Color(0.75f, 0.2f, 0.2f, 1);
    // The press goes to the checker, which also owns the canvas and button references set below;
    // nothing is hidden directly here.
    close->AddComponent<engine::Button>()->onClick.AddFor(checker, [checker] { checker->StopInternetChecker(); });
    // Cuts the default 1600 by 120 text box down to the button's own 300 by 100.
    CentredText(close, {0.5f, 0.5f}, 34, "Close")->GetComponent<engine::RectTransform>()->sizeDelta = {300, 100};
    checker->canvas = popup->transform()->parent()->gameObject();
    checker->closeButton = close;
    ads->internetChecker = checker;
    checkerObj->SetActive(false);

    // Order 260 against the popup's 250 puts the loading screen above the no-internet popup when
    // both are up.
    engine::GameObject* loading = FullScreenCanvas("LoadingCanvas", adsObj, 260, engine::Color(0, 0, 0, 0.6f));
    CentredText(loading, {0.5f, 0.5f}, 60, "Loading...");
    network->LoadingCanvas = loading->transform()->parent()->gameObject();
    network->LoadingCanvas->SetActive(false);
    adsObj->SetActive(false);

    BuildServiceOverlay(root);

    auto* start = root->AddComponent<PluginInitializer>();
    // These fields take the game objects rather than their components, since what start-up has to
    // switch on is the object.
    start->memoryMonitor = memory;
    start->analyticsManager = analyticsObj;
    start->adsCaller = adsObj;
    engine::Runtime::Current().EndBuild();
    return root;
}

ConsentManager* BuildConsentFlow() {
    engine::GameObject* go = engine::GameObject::Create("ConsentManager");
    auto* consent = go->AddComponent<ConsentManager>();
    go->AddComponent<ConsentSceneFlow>()->consent = consent;
    return consent;
}

// The listener is added before InitializeConsent, so a flow that finishes inside that call is
// still noticed. The bool result is ignored: either outcome moves on. With no consent manager the
// flag is set at once and MoveOn skips its waiting loop.
void ConsentSceneFlow::Start() {
    if (!consent) {
        ended_ = true;
    } else {
        consent->onConsentFlowFinished.AddFor(this, [this](bool) { ended_ = true; });
        consent->InitializeConsent();
    }
    StartCoroutine(MoveOn());
}

// Polls once a frame until the flow ends or kTimeout runs out. While a form is up the start of the
// wait is pulled forward to now: a form last seen at 30 s gives a timeout at 40 s, however long
// the player took to answer. Unscaled time keeps this working when the game's time scale is zero.
engine::Routine ConsentSceneFlow::MoveOn() {
    double waitingSince = engine::Time::unscaledTime();
    while (!ended_) {
        // The timeout counts only while nobody is being asked.
        if (svc::Services::Get().consent().formShowing()) waitingSince = engine::Time::unscaledTime();
        if (engine::Time::unscaledTime() - waitingSince >= kTimeout) {
            engine::Log::Warning("ConsentSceneFlow: the consent flow did not end in time; moving on");
            break;
        }
        co_await engine::NextFrame{};
    }
    // Set before the load is requested, so movedOn() already reads true when the scene change
    // begins.
    movedOn_ = true;
    engine::SceneManager::LoadScene(1);
}

}  // namespace content
