/*
 * Starts the attribution service if the key has the right form, and turns paid ad events into
 * impression records. The service's two callbacks arrive later and only write log lines. A record
 * is built by static functions that keep no state, so it depends on nothing but the ad value and
 * the type text.
 */
#include "Scripts/Services/AttributionManager.h"

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace svc = engine::services;

// Judges the form only; the service may still refuse a well-formed key. Upper-case letters fail.
bool AttributionManager::IsAppKey(std::string_view key) {
    if (key.size() != 16) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void AttributionManager::InitSDK() {
    engine::Log::Info("AttributionManager: starting the attribution service");
    if (!IsAppKey(appKey)) {
        // The key itself is never written to the log.
        engine::Log::Error("AttributionManager: the application key setting is not 16 lower-case hexadecimal "
                           "characters; attribution stays off");
        return;
    }
    engine::Ref<AttributionManager> self(this);
    svc::AttributionConfig config;
    config.logging = true;
    config.attributionCallback = [self](int code, const std::map<std::string, std::string>& data) {
        if (AttributionManager* me = self.get()) me->AttSuccessCallback(code, data);
    };
    config.initCallback = [self](int code) {
        if (AttributionManager* me = self.get()) me->InitSuccessCallback(code);
    };
    svc::Attribution& service = svc::Services::Get().attribution();
    service.PreInit(appKey);
    // config is moved away here, so both callbacks have to be set before this call.
    service.Init(appKey, std::move(config), true);
}

// Trims blanks, then compares exactly and with case: " INTER\n" becomes "INTER" and gives 3, while
// "inter" gives 0 like other unknown text.
int AttributionManager::AdTypeOf(std::string_view type) {
    const auto b = type.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since substr would throw on npos.
    if (b == std::string_view::npos) return 0;
    type = type.substr(b, type.find_last_not_of(" \t\r\n") - b + 1);
    if (type == "BANNER") return 5;
    if (type == "INTER") return 3;
    if (type == "LEADER" || type == "MREC") return 8;
    if (type == "REWARDED") return 4;
    return 0;
}

nlohmann::json AttributionManager::GetCustomProperties() { return {{"K1", "V1"}, {"K2", "V2"}, {"K3", 2}}; }

// An impression worth 2500 micros, 0.0025 of the currency unit, is recorded as an ad_ecpm of 2.5,
// the value of a thousand such impressions.
svc::ImpressionRecord AttributionManager::MakeImpression(const svc::AdValue& adValue, std::string_view type) {
    svc::ImpressionRecord r;
    r.ad_platform = "Admob";
    r.mediation_platform = "none";
    r.ad_type = AdTypeOf(type);
    // Per mille of the micros, without dropping the fraction: small impressions still count.
    r.ad_ecpm = static_cast<double>(adValue.valueMicros) / 1000.0;
    r.currency_type = adValue.currencyCode;
    r.is_rendered = true;
    r.customProperties = GetCustomProperties();
    return r;
}

void AttributionManager::TrackAdImpression(const svc::AdValue& adValue, std::string_view type) {
    engine::Log::Info("AttributionManager: reporting an ad impression");
    svc::Services::Get().attribution().TrackAdImpression(MakeImpression(adValue, type));
}

void AttributionManager::InitSuccessCallback(int code) {
    engine::Log::Info("AttributionManager: initialised with code " + std::to_string(code));
}

void AttributionManager::AttSuccessCallback(int errorCode, const std::map<std::string, std::string>& attribution) {
    if (errorCode != 0) {
        engine::Log::Info("AttributionManager: attribution failed with code " + std::to_string(errorCode));
        return;
    }
    // The attribution data may identify the player: only its field names are logged.
    std::string keys;
    // The separator is added only once keys holds something, so two fields read "a, b"; the map
    // delivers them in sorted order.
    for (auto& [k, v] : attribution) keys += (keys.empty() ? "" : ", ") + k;
    engine::Log::Info("AttributionManager: attribution received (" + keys + ")");
}
