/*
 * Stands between the game and AdNetworkManager and decides whether an ad request goes through.
 * Full-screen requests first pass the memory check, the two rewarded kinds then a timed guard
 * against repeated calls, and every show request the remote settings. A refused request returns
 * silently, without running its callback. A static flag raised when an ad is shown tells the
 * resume handler to skip its app-open ad once.
 */
#include "Scripts/Services/AdsCaller.h"

#include <memory>

#include "Scripts/Services/AdNetworkManager.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/AppServicesManager.h"
#include "Scripts/Services/CheckMemoryState.h"
#include "Scripts/Services/InternetChecker.h"

// Tries the cached settings, the fetched text, the registered defaults and last the built-in
// values. Only the fetched text is cached once it parses, so falling back to defaults now does not
// hide a value that arrives later.
AdsRemoteSettings AdsCaller::RemoteSettings() {
    if (m_Remote) return *m_Remote;
    const std::string value = AppServicesManager::GetValueString(AdsRemoteSettings::RemoteKey).Value;
    if (!value.empty()) {
        if (auto parsed = AdsRemoteSettings::FromJson(value)) {
            m_Remote = *parsed;
            return *parsed;
        }
    }
    RemoteValue<std::string> local;
    if (AppServicesManager::GetValueFromDefaults(AdsRemoteSettings::RemoteKey, local))
        if (auto parsed = AdsRemoteSettings::FromJson(local.Value)) return *parsed;
    return AdsRemoteSettings{};
}

void AdsCaller::ResetRemoteSettings() {
    m_Remote.reset();
    IsInterstitialAdPresent = false;
}

void AdsCaller::Start() {
    if (Instance() != this) return;  // a later facade stays inert
    if (RemoteSettings().UseNoInternetPopup) return;
    if (internetChecker) internetChecker->gameObject()->SetActive(true);
    AppServicesManager::AddOrUpdateValue(AdsRemoteSettings::RemoteKey, defaultSettings.ToJson());
}

std::function<void()> AdsCaller::Guarded(std::function<void()> callback, const engine::Object* target) {
    // An empty callback is handed back as it is, because a wrapper around it would look callable
    // and throw when run. Without a target there is nothing to guard.
    if (!target || !callback) return callback;
    // The weak pointer does not keep the target alive. If it is destroyed, or marked for it, while
    // the ad plays, the callback is skipped.
    std::weak_ptr<const engine::Object> weak = target->weak_from_this();
    return [weak, callback = std::move(callback)] {
        auto t = weak.lock();
        if (t && !t->destroyed() && !t->destroyRequested()) callback();
    };
}

void AdsCaller::ShowInterstitialAd() {
    // Counted ahead of the checks, so this is the number of requests and not of ads shown.
    ++interstitialRequests;
    if (CheckMemoryState::HoldsAdsBack()) return;
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowInterstitial) return;
    if (adNetworkManager) adNetworkManager->ShowInterstitial();
}

void AdsCaller::ShowRewardedVideo(std::function<void()> callback, const engine::Object* target) {
    if (CheckMemoryState::HoldsAdsBack()) return;
    if (_isRewardedVideoCall) return;
    // Raised before the settings are read, so a request they refuse also starts the guard time.
    // One held back by the memory check does not.
    _isRewardedVideoCall = true;
    Invoke("SetRewardedVideoBool", kRewardedGuardSeconds, [this] { SetRewardedVideoBool(); });
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowRewarded) return;
    if (adNetworkManager) adNetworkManager->ShowRewardedVideoAd(Guarded(std::move(callback), target));
}

void AdsCaller::ShowRewardedInterstitial(std::function<void()> callback, const engine::Object* target) {
    if (CheckMemoryState::HoldsAdsBack()) return;
    if (_isRewardedInterCall) return;
    // Has its own flag, so a recent rewarded video does not block this format.
    _isRewardedInterCall = true;
    Invoke("SetRewardedInterBool", kRewardedGuardSeconds, [this] { SetRewardedInterBool(); });
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowRewardedInterstitial) return;
    if (adNetworkManager) adNetworkManager->ShowRewardedInterstitialAd(Guarded(std::move(callback), target));
}

void AdsCaller::ShowBanner() {
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowBanner) return;
    if (adNetworkManager) adNetworkManager->ShowBanner();
}

// Hiding always acts on the views that exist: a banner shown before the policy turned it off
// must still go away.
void AdsCaller::HideBanner() {
    if (adNetworkManager) adNetworkManager->HideBanner();
}

void AdsCaller::ShowRectBanner() {
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowRectBanner) return;
    if (adNetworkManager) adNetworkManager->RequestRectBanner();
}

void AdsCaller::HideRectBanner() {
    // The plain banner comes back only if the settings allow it, while the rectangle is destroyed
    // in any case and has to be loaded again next time.
    ShowBanner();
    if (adNetworkManager) adNetworkManager->DestroyRectBanner();
}

// A false answer also starts a load, unlike the rewarded query below, which only looks.
bool AdsCaller::IsInterstitialAdAvailable() { return adNetworkManager && adNetworkManager->IsInterstitialReady(); }

bool AdsCaller::IsRewardedVideoAvailable() const {
    return adNetworkManager && adNetworkManager->IsRewardedVideoAdReady(false);
}

void AdsCaller::OnApplicationPause(bool paused) {
    if (paused || Instance() != this) return;
    // One shown ad covers one resume: the flag is cleared here and no app-open ad appears, and the
    // resume after that is judged by the settings again.
    if (IsInterstitialAdPresent) {
        IsInterstitialAdPresent = false;
        return;
    }
    const AdsRemoteSettings s = RemoteSettings();
    if (s.HideAllAds || !s.CanShowAppOpen || !s.CanShowAppOpenOnResume) return;
    if (adNetworkManager && adNetworkManager->appOpenAdCaller) adNetworkManager->appOpenAdCaller->ShowAppOpenAd();
}
