#pragma once
// The ad policy that the remote configuration carries as JSON under "AdsSettings".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AdsRemoteSettings {
    static constexpr const char* RemoteKey = "AdsSettings";

    bool HideAllAds = false;
    bool CanShowAppOpen = true;
    bool CanShowAppOpenOnStart = true;
    bool CanShowAppOpenOnResume = true;
    bool CanShowAppOpenAfterInterstitial = false;
    bool CanShowBanner = true;
    bool CanShowInterstitial = true;
    bool CanShowRewarded = true;
    bool CanShowRectBanner = true;
    int AdInterval = 30;
    bool UseNoInternetPopup = false;
    bool CanShowRewardedInterstitial = false;
    bool SitOnBikeAd = false;
    bool CameraSwitchAD = false;

    bool operator==(const AdsRemoteSettings&) const = default;

    // One compact object, the fields in declaration order.
    std::string ToJson() const;
    // Never throws. A missing field keeps its default; a field of the wrong type keeps its default
    // and adds a warning; text that is not a JSON object, or longer than kMaxJsonBytes, gives none.
    static std::optional<AdsRemoteSettings> FromJson(std::string_view text, std::vector<std::string>* warnings = nullptr);
    static constexpr size_t kMaxJsonBytes = 16 * 1024;
};
