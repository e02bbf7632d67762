/*
 * Takes the game's reports and passes them to game analytics, app analytics and attribution. Awake
 * has to run before the static Log can reach anything, because it claims the instance that Log
 * looks up. The app-services and attribution references are optional: where one is unset, its
 * share of a report is skipped and the rest still goes out. The interstitial and rewarded senders
 * differ only in the fixed names they hand to one private helper.
 */
#include "Scripts/Services/AnalyticsManager.h"

#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AppServicesManager.h"
#include "Scripts/Services/AttributionManager.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"

namespace svc = engine::services;

void AnalyticsManager::Awake() {
    // Claimed before the services start, because AppServicesManager::OnDependencies looks the
    // instance up to choose its log level.
    ClaimInstance();
    svc::Services::Get().gameAnalytics().Initialize();
    if (appServicesManager) appServicesManager->InitializeAppServices();
    if (useAttribution && attributionManager) attributionManager->InitSDK();
    engine::platform::SetScreenSleep(false);
    engine::Log::SetEnabled(showLogs);
}

void AnalyticsManager::Start() {
    CurrentOrders = engine::Prefs::HasKey(SaveKeys::currentOrders) ? engine::Prefs::GetInt(SaveKeys::currentOrders) : 0;
}

// logError only picks the level; with showLogs off an error line is dropped as well.
void AnalyticsManager::ShowLogs(std::string_view str, bool logError) const {
    if (!showLogs) return;
    if (logError)
        engine::Log::Error(str);
    else
        engine::Log::Info(str);
}

void AnalyticsManager::Log(std::string_view str, bool logError) {
    if (AnalyticsManager* a = Instance()) a->ShowLogs(str, logError);
}

void AnalyticsManager::SendCustomEvent(std::string_view eventName) {
    svc::Services::Get().gameAnalytics().NewDesignEvent(eventName);
    if (appServicesManager) appServicesManager->SendCustomEvent(eventName);
}

// "Easy" with 12 gives the id "EasyOrder12"; app analytics gets the status name put directly in
// front of it, without a separator.
void AnalyticsManager::ProgressionEventOrdersMode(ProgressionStatus status, std::string_view State, int NumberOfOrders) {
    const std::string id = std::string(State) + "Order" + std::to_string(NumberOfOrders);
    ShowLogs("Sending Progression Event: " + id);
    svc::Services::Get().gameAnalytics().NewProgressionEvent(status, id);
    // Sent straight to the service, also before it reported itself initialised.
    svc::Services::Get().appAnalytics().LogEvent(std::string(svc::ProgressionStatusName(status)) + id);
}

// placement goes to game analytics, appEvent to the log and to app analytics. The latter drops it
// until its dependency check has succeeded.
void AnalyticsManager::AdEvent(svc::AdAction action, svc::AdType type, std::string_view placement,
                               std::string_view appEvent) {
    ShowLogs(appEvent);
    svc::Services::Get().gameAnalytics().NewAdEvent(action, type, "Admob", placement);
    if (appServicesManager) appServicesManager->SendCustomEvent(appEvent);
}

void AnalyticsManager::SendShowingInterstitialEvent() {
    AdEvent(svc::AdAction::Show, svc::AdType::Interstitial, "AdmobInterstitial", "Show_AdmobInterstitial");
}
void AnalyticsManager::SendFailedInterstitialEvent() {
    AdEvent(svc::AdAction::FailedShow, svc::AdType::Interstitial, "Interstitial", "FailedShow_Interstitial");
}
void AnalyticsManager::SendShowingRewardedEvent() {
    AdEvent(svc::AdAction::Show, svc::AdType::RewardedVideo, "AdmobRewardedVideo", "Show_AdmobRewardedVideo");
}
void AnalyticsManager::SendFailedRewardedEvent() {
    AdEvent(svc::AdAction::FailedShow, svc::AdType::RewardedVideo, "RewardedVideo", "FailedShow_RewardedVideo");
}
// Shares the RewardedVideo type with the rewarded video, so only the placement and event name tell
// the two apart.
void AnalyticsManager::SendFailedRewardedInterstitialEvent() {
    AdEvent(svc::AdAction::FailedShow, svc::AdType::RewardedVideo, "RewardedInterstitial",
            "FailedShow_RewardedInterstitial");
}

// Tests the same switch and reference as Awake, so turning useAttribution off stops the impression
// reports too.
void AnalyticsManager::ReportAdRevenue(const svc::AdValue& adValue, std::string_view type) {
    ShowLogs("Ad revenue: " + std::to_string(adValue.valueMicros) + " micros " + adValue.currencyCode);
    if (useAttribution && attributionManager) attributionManager->TrackAdImpression(adValue, type);
}

void AnalyticsManager::ReportConsentEvent(std::string_view eventName) {
    if (appServicesManager) appServicesManager->SendCustomEvent(eventName);
}

void AnalyticsManager::SetConsentDetails(bool datastore, bool isAdPersonalized) {
    if (appServicesManager) appServicesManager->SendConsentDetail(datastore, isAdPersonalized);
}
