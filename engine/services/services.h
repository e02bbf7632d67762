#pragma once
// The local service stand-ins of one run, made from the settings: the ad network and its consent
// form, game and app analytics with remote configuration, attribution and the store's review prompt. Installed once at
// start-up (and by each test); every callback is delivered on the main thread by the frame loop.
#include <functional>
#include <memory>

#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"
#include "engine/services/consent.h"
#include "engine/services/settings.h"
#include "engine/services/sink.h"
#include "engine/services/store.h"

namespace engine {
class PrefStore;
}

namespace engine::services {

class Services {
public:
    // Replaces the stand-ins with fresh ones; pending callbacks of the old ones are dropped.
    // Applies the network and memory settings to the platform layer.
    static void Install(Settings settings);
    static Services& Get();
    static bool installed();
    // Runs fn on the main thread after realSeconds (0: next frame) unless alive has expired.
    static void After(const std::weak_ptr<bool>& alive, float realSeconds, std::function<void()> fn);

    explicit Services(Settings settings);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    const Settings& settings() const { return settings_; }
    Settings& mutableSettings() { return settings_; }
    AdNetwork& ads() { return *ads_; }
    Consent& consent() { return *consent_; }
    GameAnalytics& gameAnalytics() { return *gameAnalytics_; }
    AppAnalytics& appAnalytics() { return *appAnalytics_; }
    RemoteConfig& remoteConfig() { return *remoteConfig_; }
    Attribution& attribution() { return *attribution_; }
    StoreReview& storeReview() { return storeReview_; }
    PrefStore& platformPrefs() { return *platformPrefs_; }
    JsonLinesSink& gameAnalyticsSink() { return *gaSink_; }
    JsonLinesSink& appAnalyticsSink() { return *appSink_; }
    JsonLinesSink& attributionSink() { return *attrSink_; }
    void Flush();

    // File names in the data directory.
    static constexpr const char* kGameAnalyticsFile = "game_analytics.jsonl";
    static constexpr const char* kAppAnalyticsFile = "app_analytics.jsonl";
    static constexpr const char* kAttributionFile = "attribution.jsonl";
    static constexpr const char* kRemoteConfigFile = "remote_config.json";
    static constexpr const char* kRemoteActiveFile = "remote_config_active.json";
    static constexpr const char* kPlatformPrefsFile = "platform_prefs.db";

private:
    std::string PathOf(const char* name) const;
    Settings settings_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<PrefStore> platformPrefs_;
    std::unique_ptr<JsonLinesSink> gaSink_, appSink_, attrSink_;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<Consent> consent_;
    std::unique_ptr<GameAnalytics> gameAnalytics_;
    std::unique_ptr<AppAnalytics> appAnalytics_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    std::unique_ptr<Attribution> attribution_;
    StoreReview storeReview_;
};

}  // namespace engine::services
