#pragma once
// The one entry point for ads: every show passes the memory gate, the remote ad policy, for the
// rewarded formats a half-second re-entry guard, and last the ad network layer's readiness.
#include <functional>
#include <optional>

#include "Scripts/Services/RemoteSettings/AdsRemoteSettings.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

class AdNetworkManager;
class InternetChecker;

class AdsCaller : public engine::Component, public engine::Singleton<AdsCaller> {
public:
    engine::Ref<InternetChecker> internetChecker;
    // Set while a full-screen ad of the game itself is up, so its close shows no app-open ad.
    static inline bool IsInterstitialAdPresent = false;
    engine::Ref<AdNetworkManager> adNetworkManager;
    AdsRemoteSettings defaultSettings;

    // The cached policy, else the remote value of "AdsSettings" (cached once found), else the
    // local default or the record's defaults (not cached).
    static AdsRemoteSettings RemoteSettings();
    static void SetRemoteSettings(const AdsRemoteSettings& settings) { m_Remote = settings; }
    // Forgets the cached policy and the full-screen flag (a new run in tests).
    static void ResetRemoteSettings();

    static constexpr float kRewardedGuardSeconds = 0.5f;
    void ShowInterstitialAd();
    // The callback runs only once the reward is earned and the ad closed; given a target, only while
    // that target is alive.
    void ShowRewardedVideo(std::function<void()> callback, const engine::Object* target = nullptr);
    void ShowRewardedInterstitial(std::function<void()> callback, const engine::Object* target = nullptr);
    void ShowBanner();
    void HideBanner();
    void ShowRectBanner();
    void HideRectBanner();
    bool IsInterstitialAdAvailable();
    bool IsRewardedVideoAvailable() const;
    void SetRewardedVideoBool() { _isRewardedVideoCall = false; }
    void SetRewardedInterBool() { _isRewardedInterCall = false; }
    bool rewardedVideoGuard() const { return _isRewardedVideoCall; }
    // Interstitials asked for at the facade, whatever their gates decided.
    int interstitialRequests = 0;

    void Awake() override { ClaimInstance(); }
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    static std::function<void()> Guarded(std::function<void()> callback, const engine::Object* target);
    static inline std::optional<AdsRemoteSettings> m_Remote;
    bool _isRewardedVideoCall = false;
    bool _isRewardedInterCall = false;
};
