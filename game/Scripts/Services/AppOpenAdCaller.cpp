/*
 * Keeps at most one app-open ad and shows it on request. InitAppOpen starts a load and queues a
 * delayed show; a show that finds no usable ad starts another load and returns, so the new ad
 * waits for a later call. The load callback sets the ad and its expiry together, and closing the
 * ad brings the banner back.
 */
#include "Scripts/Services/AppOpenAdCaller.h"

#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "engine/services/services.h"

namespace svc = engine::services;

void AppOpenAdCaller::InitAppOpen() {
    RequestAndLoadAppOpenAd();
    Invoke("ShowAppOpenAd", kShowDelay, [this] { ShowAppOpenAd(); });
}

void AppOpenAdCaller::RequestAndLoadAppOpenAd() {
    AnalyticsManager::Log("Requesting App Open ad.");
    DestroyAppOpenAd();
    engine::Ref<AppOpenAdCaller> self(this);
    svc::Services::Get().ads().Load(
        svc::AdFormat::AppOpen, appOpenID, [self](std::shared_ptr<svc::Ad> ad, std::optional<svc::AdError> error) {
            // The component may be gone when the load ends; the ad then has no owner and is
            // destroyed here.
            AppOpenAdCaller* me = self.get();
            if (!me) {
                if (ad) ad->Destroy();
                return;
            }
            if (error || !ad) {
                AnalyticsManager::Log(error ? "App open ad failed to load with error: " + error->message
                                            : std::string("App open ad failed to load."));
                return;
            }
            AnalyticsManager::Log("App Open ad loaded. Please background the app and return.");
            // Loads can overlap, for instance when the delayed show finds nothing yet and asks
            // again; the later arrival replaces the held ad.
            if (me->_appOpenAd && me->_appOpenAd != ad) me->_appOpenAd->Destroy();
            me->_appOpenAd = ad;
            me->_appOpenExpireTime = Now() + _appOpenTimeout;
            ad->onClosed = [] {
                AnalyticsManager::Log("App open ad closed.");
                if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowBanner();
            };
            ad->onFailedToShow = [](const svc::AdError& e) {
                AnalyticsManager::Log("App open ad failed to show with error: " + e.message);
            };
            ad->onPaid = [](const svc::AdValue& v) {
                if (AnalyticsManager* a = AnalyticsManager::Instance()) a->ReportAdRevenue(v, "");
            };
        });
}

bool AppOpenAdCaller::IsAppOpenAdAvailable() const {
    return _appOpenAd && _appOpenAd->CanShowAd() && Now() < _appOpenExpireTime;
}

void AppOpenAdCaller::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) {
        RequestAndLoadAppOpenAd();
        return;
    }
    // Coming back from this ad is no return from the background: it must not ask for another one.
    AdsCaller::IsInterstitialAdPresent = true;
    _appOpenAd->Show();
    if (AdsCaller* ads = AdsCaller::Instance()) {
        ads->HideBanner();
        ads->HideRectBanner();
    }
}

// The reset after Destroy makes IsAppOpenAdAvailable false and a repeated call harmless.
void AppOpenAdCaller::DestroyAppOpenAd() {
    if (_appOpenAd) _appOpenAd->Destroy();
    _appOpenAd.reset();
}
