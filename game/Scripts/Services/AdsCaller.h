#pragma once
// Placeholder of the ad facade until the ad services land: the remote switch the camera switcher
// reads and a count of the interstitials asked for. No ad is shown.
#include "engine/core/object.h"
#include "engine/core/singleton.h"

struct AdsRemoteSettings {
    bool SitOnBikeAd = false;
};

class AdsCaller : public engine::Component, public engine::Singleton<AdsCaller> {
public:
    static AdsRemoteSettings& RemoteSettings() {
        static AdsRemoteSettings settings;
        return settings;
    }
    void ShowInterstitialAd() { ++interstitialRequests; }
    int interstitialRequests = 0;

    void Awake() override { ClaimInstance(); }
};
