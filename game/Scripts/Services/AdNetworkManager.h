#pragma once
// The ad network layer: initialises the network, preloads the formats, holds one loaded ad per
// format, shows them for the facade, reloads after use or failure, delays rewarded-video rewards by
// 1 s behind a loading overlay and forwards every paid event to the revenue report.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/services/ad_network.h"

class AppOpenAdCaller;

enum class AdsType { TestAds = 0, LiveAds = 1 };

class AdNetworkManager : public engine::Component {
public:
    using Ad = engine::services::Ad;
    using AdPosition = engine::services::AdPosition;

    bool isAdNetworkInitialized = false;
    // Live unit identifiers come from the settings; test builds use the network's test units.
    std::string bannerID, bannerID2, rectBannerID, interstitialAdID, rewardedAdID, rewardedInterstitialAdID, appOpenAdId;
    engine::Ref<AppOpenAdCaller> appOpenAdCaller;
    AdsType adsType = AdsType::TestAds;
    AdPosition bannerPosition1 = AdPosition::Top;
    AdPosition bannerPosition2 = AdPosition::Top;
    AdPosition rectBannerPosition = AdPosition::BottomLeft;
    engine::Ref<engine::GameObject> LoadingCanvas;
    static constexpr float _rewardDelay = 1.0f;

    void Start() override { InitializeAdNetwork(); }

    void InitializeAdNetwork();
    void LoadAds();
    void ShowInterstitial();
    bool IsInterstitialReady();
    void ShowRewardedVideoAd(std::function<void()> callback);
    bool IsRewardedVideoAdReady(bool requestAd);
    void ShowRewardedInterstitialAd(std::function<void()> callback);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestRectBanner();
    void ShowRectBanner();
    void HideRectBanner();
    void DestroyRectBanner();
    bool IsAdNetworkInitialized() const { return isAdNetworkInitialized; }
    bool IsBannerReady() const { return _isBannerReady; }
    bool IsRectBannerReady() const { return _isRectBannerReady; }
    void CreateInterstitial();
    void RequestRewardedVideo();
    void RequestRewardedInterstitial();
    void RequestBanner1();
    void RequestBanner2();
    void SendPaidEvent(const engine::services::AdValue& value, const std::string& unit, const char* type);

    // The unit a request uses: the live one, or the test unit in test builds.
    std::string UnitFor(const std::string& live, const char* test) const {
        return adsType == AdsType::TestAds ? std::string(test) : live;
    }
    const std::shared_ptr<Ad>& interstitial() const { return _interstitialAd; }
    const std::shared_ptr<Ad>& rewarded() const { return _rewardedAd; }
    const std::shared_ptr<Ad>& rewardedInterstitial() const { return _rewardedInterstitialAd; }
    const std::shared_ptr<Ad>& banner1() const { return _banner1; }
    const std::shared_ptr<Ad>& banner2() const { return _banner2; }
    const std::shared_ptr<Ad>& rectBanner() const { return _rectBanner; }

private:
    engine::Routine GiveReward(std::function<void()> callback);
    // Holds a loaded full-screen ad, letting go of any other one the slot still held.
    void Hold(std::shared_ptr<Ad>& slot, const std::shared_ptr<Ad>& ad);
    void RequestBanner(std::shared_ptr<Ad>& slot, const std::string& unit, AdPosition position);
    void LoadBanner(std::shared_ptr<Ad>& slot, engine::services::AdFormat format, const std::string& unit, AdPosition position,
                    const char* name, bool AdNetworkManager::*ready, const char* paidTag);
    // Empties a slot. Its ad is destroyed, unless it is on screen: then it stays up until the
    // player closes it (a readiness check while an ad shows must not tear it down).
    void Drop(std::shared_ptr<Ad>& slot);

    std::shared_ptr<Ad> _rewardedAd, _banner1, _banner2, _rectBanner, _interstitialAd, _rewardedInterstitialAd;
    std::shared_ptr<Ad> _leavingAd;  // a showing ad whose slot moved on
    bool _isBannerReady = false;
    bool _isRectBannerReady = false;
};
