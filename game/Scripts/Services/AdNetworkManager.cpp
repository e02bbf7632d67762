/*
 * Keeps ads moving through one slot per format or banner. A full-screen request empties its slot
 * and starts a load; the answer either fills the slot and attaches the handlers or leaves it
 * empty, and closing the ad requests the next one. Banners fill their slot before loading and
 * track success in a flag instead. Drop and Hold handle the handover between old and new ads, with
 * _leavingAd keeping one that is still on screen. Network callbacks can outlive the component, so
 * they hold a Ref and test it before use.
 */
#include "Scripts/Services/AdNetworkManager.h"

#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/CheckMemoryState.h"
#include "engine/services/services.h"

namespace svc = engine::services;
using svc::AdFormat;
using svc::TestUnits;

namespace {
svc::AdNetwork& Network() { return svc::Services::Get().ads(); }
void Info(std::string_view s) { AnalyticsManager::Log(s); }
void Error(std::string_view s) { AnalyticsManager::Log(s, true); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Both settings are made before Initialize. Events are wanted on the main thread because the
// handlers change slots and flags without a lock.
void AdNetworkManager::InitializeAdNetwork() {
    Network().SetRaiseEventsOnMainThread(true);
    Network().SetTestDeviceIds({svc::kSimulatorDeviceId});
    engine::Ref<AdNetworkManager> self(this);
    Network().Initialize([self](const std::map<std::string, svc::AdapterState>& adapters) {
        AdNetworkManager* me = self.get();
        if (!me) return;
        Info("Ad network initialised.");
        for (auto& [name, state] : adapters)
            Info(state == svc::AdapterState::Ready ? "Adapter: " + name + " is initialized."
                                                   : "Adapter: " + name + " is not ready.");
        // Set even when some adapters are not ready, as those are only logged. ShowRewardedVideoAd
        // refuses to run until this is true.
        me->isAdNetworkInitialized = true;
        me->LoadAds();
    });
}

// The remote settings read here gate only the banners and the app-open ad. The three full-screen
// formats are requested ahead of that, and AdsCaller checks the settings again when one is to be
// shown.
void AdNetworkManager::LoadAds() {
    // The app-open unit is chosen first, so a later load never falls back to the test unit.
    if (appOpenAdCaller) appOpenAdCaller->SetAppOpenId(UnitFor(appOpenAdId, TestUnits::AppOpen));
    // Nothing is preloaded while ads are held back. An interstitial or rewarded video can still be
    // loaded later, by the readiness check of a show call.
    if (CheckMemoryState::HoldsAdsBack()) return;
    CreateInterstitial();
    RequestRewardedVideo();
    RequestRewardedInterstitial();
    const AdsRemoteSettings s = AdsCaller::RemoteSettings();
    if (s.HideAllAds) return;
    if (s.CanShowBanner) {
        RequestBanner1();
        RequestBanner2();
    }
    // The start-up ad needs both its general switch and its start switch; showing on resume has a
    // separate one, read by AdsCaller.
    if (s.CanShowAppOpen && s.CanShowAppOpenOnStart && appOpenAdCaller) appOpenAdCaller->InitAppOpen();
}

void AdNetworkManager::Drop(std::shared_ptr<Ad>& slot) {
    // An earlier leaving ad that is no longer on screen is released first, which frees the place
    // for the one below.
    if (_leavingAd && !_leavingAd->showing()) _leavingAd.reset();
    if (slot && slot->showing()) {
        // There is room for one leaving ad only. If a second showing ad has to move out, the older
        // one is destroyed even though it is still up.
        if (_leavingAd) _leavingAd->Destroy();
        // Moving the pointer empties the slot without touching the ad, whose handlers stay
        // attached, so its close event can still start the next load.
        _leavingAd = std::move(slot);
    } else if (slot) {
        slot->Destroy();
    }
    slot.reset();
}

// If loads A and B overlap and A arrives first, A takes the slot; when B arrives, A is dropped and
// B is stored. The comparison matters because dropping the very ad being stored would destroy it.
void AdNetworkManager::Hold(std::shared_ptr<Ad>& slot, const std::shared_ptr<Ad>& ad) {
    // Two loads of one format overlapped: the earlier ad is let go, not leaked.
    if (slot != ad) Drop(slot);
    slot = ad;
}

// Called from every format's paid handler with that format's tag, such as INTER or MREC. Without
// an analytics instance the event is passed over.
void AdNetworkManager::SendPaidEvent(const svc::AdValue& value, const std::string& unit, const char* type) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->ReportAdRevenue(value, type);
}

// --- interstitial ---

void AdNetworkManager::CreateInterstitial() {
    Info("Requesting Interstitial ad.");
    // The slot is emptied before the load starts, so readiness checks answer false until the new
    // ad arrives.
    Drop(_interstitialAd);
    engine::Ref<AdNetworkManager> self(this);
    Network().Load(AdFormat::Interstitial, UnitFor(interstitialAdID, TestUnits::Interstitial),
                   [self](std::shared_ptr<Ad> ad, std::optional<svc::AdError> error) {
                       AdNetworkManager* me = self.get();
                       // With the manager gone no slot can own the ad, so it is destroyed here.
                       if (!me) {
                           if (ad) ad->Destroy();
                           return;
                       }
                       // A failed load leaves the slot empty and sets no retry timer. The next
                       // readiness check starts another request.
                       if (error || !ad) {
                           if (error)
                               Error("Interstitial ad failed to load with error: " + error->message);
                           else
                               Info("Interstitial ad failed to load.");
                           return;
                       }
                       Info("Interstitial ad loaded.");
                       me->Hold(me->_interstitialAd, ad);
                       // The handler gets a copy of the unit text. Capturing the ad in a handler
                       // that the ad itself stores would make a shared_ptr cycle and keep it
                       // alive.
                       const std::string unit = ad->unit();
                       ad->onClosed = [self] {
                           Info("Interstitial ad closed.");
                           if (AdNetworkManager* m = self.get()) m->CreateInterstitial();
                       };
                       // Only logged: the ad stays in its slot, and the next readiness check asks
                       // CanShowAd whether it is still usable.
                       ad->onFailedToShow = [](const svc::AdError& e) {
                           Error("Interstitial ad failed to show with error: " + e.message);
                       };
                       ad->onPaid = [self, unit](const svc::AdValue& v) {
                           if (AdNetworkManager* m = self.get()) m->SendPaidEvent(v, unit, "INTER");
                       };
                   });
}

// Asking has a side effect: a false answer also starts a new load. Polling before the first load
// returns therefore overlaps requests, which Hold sorts out.
bool AdNetworkManager::IsInterstitialReady() {
    if (_interstitialAd && _interstitialAd->CanShowAd()) return true;
    CreateInterstitial();
    return false;
}

void AdNetworkManager::ShowInterstitial() {
    // Asked once and kept, since a second call could start another load. A true answer also
    // guarantees that the slot is not null for Show below.
    const bool ready = IsInterstitialReady();
    Info(std::string("Interstitial ad ready: ") + TrueFalse(ready));
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!ready) {
        Info("Interstitial ad is not ready yet.");
        if (analytics) analytics->SendFailedInterstitialEvent();
        return;
    }
    // Raised before Show, so that coming back from the ad does not count as an ordinary resume:
    // AdsCaller::OnApplicationPause uses the flag up and skips one app-open ad. If the settings
    // allow an app-open ad after an interstitial, it is left alone.
    if (!AdsCaller::RemoteSettings().CanShowAppOpenAfterInterstitial) AdsCaller::IsInterstitialAdPresent = true;
    _interstitialAd->Show();
    if (analytics) analytics->SendShowingInterstitialEvent();
}

// --- rewarded video ---

void AdNetworkManager::RequestRewardedVideo() {
    Info("Requesting Rewarded ad.");
    Drop(_rewardedAd);
    engine::Ref<AdNetworkManager> self(this);
    Network().Load(AdFormat::Rewarded, UnitFor(rewardedAdID, TestUnits::Rewarded),
                   [self](std::shared_ptr<Ad> ad, std::optional<svc::AdError> error) {
                       AdNetworkManager* me = self.get();
                       if (!me) {
                           if (ad) ad->Destroy();
                           return;
                       }
                       if (error || !ad) {
                           Info(error ? "Rewarded ad failed to load with error: " + error->message
                                      : std::string("Rewarded ad failed to load."));
                           return;
                       }
                       Info("Rewarded ad loaded.");
                       me->Hold(me->_rewardedAd, ad);
                       const std::string unit = ad->unit();
                       ad->onClosed = [self] {
                           // The next load follows the close whether or not a reward was earned;
                           // the reward travels separately, through the callback given to Show.
                           if (AdNetworkManager* m = self.get()) m->RequestRewardedVideo();
                           Info("Rewarded ad closed.");
                       };
                       ad->onFailedToShow = [](const svc::AdError& e) {
                           Info("Rewarded ad failed to show with error: " + e.message);
                       };
                       ad->onPaid = [self, unit](const svc::AdValue& v) {
                           if (AdNetworkManager* m = self.get()) m->SendPaidEvent(v, unit, "REWARDED");
                       };
                   });
}

// requestAd separates looking from asking: the availability query passes false and changes
// nothing, while the show path passes true so that a miss starts a load.
bool AdNetworkManager::IsRewardedVideoAdReady(bool requestAd) {
    if (_rewardedAd && _rewardedAd->CanShowAd()) return true;
    if (requestAd) RequestRewardedVideo();
    return false;
}

// The callback runs only after the network reports a reward. When the network is not initialised
// or no ad is ready, it is dropped without being called.
void AdNetworkManager::ShowRewardedVideoAd(std::function<void()> callback) {
    if (!isAdNetworkInitialized) {
        Info("Ad network is not initialised yet.");
        return;
    }
    Info(std::string("Rewarded ad can be shown: ") + TrueFalse(_rewardedAd && _rewardedAd->CanShowAd()));
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // A miss starts a load for a later attempt; this call does not wait for it.
    if (!IsRewardedVideoAdReady(true)) {
        if (analytics) analytics->SendFailedRewardedEvent();
        return;
    }
    // Set regardless of the remote settings, unlike for the interstitial, so the resume after a
    // rewarded video skips one app-open ad.
    AdsCaller::IsInterstitialAdPresent = true;
    if (analytics) analytics->SendShowingRewardedEvent();
    engine::Ref<AdNetworkManager> self(this);
    _rewardedAd->Show([self, callback = std::move(callback)](const svc::Reward&) {
        // The payout runs as a coroutine of the manager, so no reward is given if the manager is
        // gone by the time the network reports it.
        if (AdNetworkManager* me = self.get()) me->StartCoroutine(me->GiveReward(callback));
    });
}

// The callback is taken by value so that the coroutine owns it across the wait. The canvas is
// tested again afterwards, as it may have been destroyed meanwhile.
engine::Routine AdNetworkManager::GiveReward(std::function<void()> callback) {
    if (LoadingCanvas) LoadingCanvas->SetActive(true);
    co_await engine::WaitForSeconds{_rewardDelay};
    if (LoadingCanvas) LoadingCanvas->SetActive(false);
    if (callback) callback();
}

// --- rewarded interstitial ---

void AdNetworkManager::RequestRewardedInterstitial() {
    Drop(_rewardedInterstitialAd);
    Info("Loading the rewarded interstitial ad.");
    engine::Ref<AdNetworkManager> self(this);
    Network().Load(AdFormat::RewardedInterstitial, UnitFor(rewardedInterstitialAdID, TestUnits::RewardedInterstitial),
                   [self](std::shared_ptr<Ad> ad, std::optional<svc::AdError> error) {
                       AdNetworkManager* me = self.get();
                       if (!me) {
                           if (ad) ad->Destroy();
                           return;
                       }
                       if (error || !ad) {
                           // An answer with neither an ad nor an error also lands here and is
                           // logged as "none".
                           Error("rewarded interstitial ad failed to load an ad with error: " +
                                 (error ? error->ToString() : std::string("none")));
                           return;
                       }
                       Info("Rewarded interstitial ad loaded with response: " + ad->responseText());
                       me->Hold(me->_rewardedInterstitialAd, ad);
                       const std::string unit = ad->unit();
                       ad->onPaid = [self, unit](const svc::AdValue& v) {
                           if (AdNetworkManager* m = self.get()) m->SendPaidEvent(v, unit, "");
                       };
                       ad->onClosed = [self] {
                           Info("Rewarded interstitial ad full screen content closed.");
                           if (AdNetworkManager* m = self.get()) m->RequestRewardedInterstitial();
                       };
                       // A failed show requests a replacement at once here, whereas the
                       // interstitial and the rewarded video wait for the next readiness check.
                       ad->onFailedToShow = [self](const svc::AdError& e) {
                           Error("Rewarded interstitial ad failed to open full screen content with error: " +
                                 e.ToString());
                           if (AdNetworkManager* m = self.get()) m->RequestRewardedInterstitial();
                       };
                   });
}

// A refusal starts no load. Within this class the slot is refilled by LoadAds, by a close and by a
// failed show.
void AdNetworkManager::ShowRewardedInterstitialAd(std::function<void()> callback) {
    if (!_rewardedInterstitialAd || !_rewardedInterstitialAd->CanShowAd()) {
        if (AnalyticsManager* a = AnalyticsManager::Instance()) a->SendFailedRewardedInterstitialEvent();
        return;
    }
    // The callback is called directly, without the overlay and delay of the rewarded video, and
    // does not depend on the manager still existing.
    _rewardedInterstitialAd->Show([callback = std::move(callback)](const svc::Reward& r) {
        if (callback) callback();
        Info("Rewarded interstitial ad rewarded the user. Type: " + r.type + ", amount: " + std::to_string(r.amount) + ".");
    });
}

// --- banners ---

// One banner slot: dropped, made again and loaded; its readiness follows the load's outcome.
void AdNetworkManager::LoadBanner(std::shared_ptr<Ad>& slot, AdFormat format, const std::string& unit,
                                  AdPosition position, const char* name, bool AdNetworkManager::*ready,
                                  const char* paidTag) {
    // ready is a pointer to member that picks the flag this load reports to, which lets the plain
    // and the rectangular banners share the code. The handlers are attached before LoadAd, so an
    // outcome reported during that call is not missed.
    Drop(slot);
    slot = Network().CreateBanner(format, unit, position);
    engine::Ref<AdNetworkManager> self(this);
    const std::string label = name;
    slot->onLoaded = [self, label, ready] {
        Info(label + " ad loaded.");
        if (AdNetworkManager* m = self.get()) m->*ready = true;
    };
    slot->onLoadFailed = [self, label, ready](const svc::AdError& e) {
        Error(label + " ad failed to load with error: " + e.message);
        if (AdNetworkManager* m = self.get()) m->*ready = false;
    };
    // paidTag is kept as a bare pointer. The callers pass string literals, which live as long as
    // the program; a temporary's text would not.
    slot->onPaid = [self, unit, paidTag](const svc::AdValue& v) {
        if (AdNetworkManager* m = self.get()) m->SendPaidEvent(v, unit, paidTag);
    };
    slot->LoadAd();
}

void AdNetworkManager::RequestBanner(std::shared_ptr<Ad>& slot, const std::string& unit, AdPosition position) {
    Info("Requesting Banner ad.");
    // Both plain banners report to the same flag, so the latest outcome of either one decides. If
    // the first loads and the second then fails, the flag ends false and the next ShowBanner
    // rebuilds both.
    LoadBanner(slot, AdFormat::Banner, unit, position, "Banner", &AdNetworkManager::_isBannerReady, "BANNER");
}

void AdNetworkManager::RequestBanner1() { RequestBanner(_banner1, UnitFor(bannerID, TestUnits::Banner), bannerPosition1); }
void AdNetworkManager::RequestBanner2() { RequestBanner(_banner2, UnitFor(bannerID2, TestUnits::Banner), bannerPosition2); }

// Ready views are simply shown again. Otherwise both are dropped and requested afresh, which also
// replaces views whose load has not finished.
void AdNetworkManager::ShowBanner() {
    Info(std::string("Show Banner ad. Ready: ") + TrueFalse(_isBannerReady));
    if (_isBannerReady) {
        if (_banner1) _banner1->Show();
        if (_banner2) _banner2->Show();
        return;
    }
    DestroyBanner();
    RequestBanner1();
    RequestBanner2();
}

// Keeps the views and the ready flag, so a later ShowBanner needs no new load.
void AdNetworkManager::HideBanner() {
    Info("Hide Banner ad.");
    if (_banner1) _banner1->Hide();
    if (_banner2) _banner2->Hide();
}

void AdNetworkManager::DestroyBanner() {
    Info("Destroy Banner ad.");
    // Lowered together with the views: left true, it would send ShowBanner to two empty slots and
    // nothing would be requested.
    _isBannerReady = false;
    Drop(_banner1);
    Drop(_banner2);
}

void AdNetworkManager::RequestRectBanner() {
    // A loaded rectangle is shown again without another request.
    if (_isRectBannerReady) return ShowRectBanner();
    Info("Requesting RectBanner ad.");
    LoadBanner(_rectBanner, AdFormat::MediumRectangle, UnitFor(rectBannerID, TestUnits::MediumRectangle),
               rectBannerPosition, "RectBanner", &AdNetworkManager::_isRectBannerReady, "MREC");
}

// The flag is only logged here; the call goes to whatever view the slot holds, loaded or not.
void AdNetworkManager::ShowRectBanner() {
    Info(std::string("Show RectBanner ad. Ready: ") + TrueFalse(_isRectBannerReady));
    if (_rectBanner) _rectBanner->Show();
}

void AdNetworkManager::HideRectBanner() {
    Info("Hide RectBanner ad.");
    if (_rectBanner) _rectBanner->Hide();
}

void AdNetworkManager::DestroyRectBanner() {
    Info("Destroy RectBanner ad.");
    // Cleared so that the next RequestRectBanner loads a new view instead of trying to show the
    // one dropped here.
    _isRectBannerReady = false;
    Drop(_rectBanner);
}
