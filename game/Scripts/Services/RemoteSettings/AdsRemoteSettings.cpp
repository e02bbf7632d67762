/*
 * Converts the ad settings to and from JSON through a single list of fields, ForEachField, so that
 * reading and writing agree on keys and order. ToJson visits the list to fill an object; FromJson
 * starts from a default struct and overwrites the fields whose JSON value has the right type.
 */
#include "Scripts/Services/RemoteSettings/AdsRemoteSettings.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace {

// Calls f with each key and a reference to its field. A new setting needs a line here as well as
// in the struct, or it is neither written nor read.
template <class F>
void ForEachField(F&& f, AdsRemoteSettings& s) {
    f("HideAllAds", s.HideAllAds);
    f("CanShowAppOpen", s.CanShowAppOpen);
    f("CanShowAppOpenOnStart", s.CanShowAppOpenOnStart);
    f("CanShowAppOpenOnResume", s.CanShowAppOpenOnResume);
    f("CanShowAppOpenAfterInterstitial", s.CanShowAppOpenAfterInterstitial);
    f("CanShowBanner", s.CanShowBanner);
    f("CanShowInterstitial", s.CanShowInterstitial);
    f("CanShowRewarded", s.CanShowRewarded);
    f("CanShowRectBanner", s.CanShowRectBanner);
    f("AdInterval", s.AdInterval);
    f("UseNoInternetPopup", s.UseNoInternetPopup);
    f("CanShowRewardedInterstitial", s.CanShowRewardedInterstitial);
    f("SitOnBikeAd", s.SitOnBikeAd);
    f("CameraSwitchAD", s.CameraSwitchAD);
}

}  // namespace

std::string AdsRemoteSettings::ToJson() const {
    nlohmann::ordered_json j;
    // The visitor takes a mutable reference, so a const object is visited through a copy.
    AdsRemoteSettings copy = *this;
    ForEachField([&](const char* key, auto& v) { j[key] = v; }, copy);
    return j.dump();
}

std::optional<AdsRemoteSettings> AdsRemoteSettings::FromJson(std::string_view text, std::vector<std::string>* warnings) {
    if (text.size() > kMaxJsonBytes) {
        if (warnings) warnings->push_back("the ad settings are longer than " + std::to_string(kMaxJsonBytes) + " bytes");
        return std::nullopt;
    }
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (warnings) warnings->push_back("the ad settings are not a JSON object");
        return std::nullopt;
    }
    AdsRemoteSettings s;
    ForEachField(
        [&](const char* key, auto& v) {
            auto it = j.find(key);
            if (it == j.end()) return;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (it->is_boolean()) return void(v = it->template get<bool>());
            } else {
                // A number written as 30.0 is a floating-point value in JSON and is refused like a
                // string; 30 is accepted.
                if (it->is_number_integer() && it->template get<int64_t>() >= INT_MIN &&
                    it->template get<int64_t>() <= INT_MAX)
                    return void(v = static_cast<int>(it->template get<int64_t>()));
            }
            if (warnings) warnings->push_back(std::string("the ad setting ") + key + " has the wrong type; its default stays");
        },
        s);
    return s;
}
