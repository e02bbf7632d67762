#pragma once
// Local analytics, remote configuration and attribution services. Events go to JSON-lines files
// in the data directory; the remote values come from a local "server" file and the activated
// ones are kept across launches.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/services/sink.h"

namespace engine::services {

// --- Game analytics ---------------------------------------------------------------------------

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4 };
enum class AdType { Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };
const char* ProgressionStatusName(ProgressionStatus s);
const char* AdActionName(AdAction a);
const char* AdTypeName(AdType t);

// Event names are letters, digits and underscores, first a letter, at most 40 characters; others
// are still recorded, with one warning line each.
bool IsEventName(std::string_view name);

class GameAnalytics {
public:
    explicit GameAnalytics(JsonLinesSink& sink) : sink_(sink) {}
    void Initialize();
    bool initialized() const { return initialized_; }
    void NewDesignEvent(std::string_view eventId);
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression);
    void NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);

private:
    void Write(nlohmann::json record);
    JsonLinesSink& sink_;
    bool initialized_ = false;
};

// --- App analytics ----------------------------------------------------------------------------

enum class DependencyStatus { Available = 0, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther };
const char* DependencyStatusName(DependencyStatus s);
enum class ConsentType { AnalyticsStorage = 0, AdStorage = 1, AdUserData = 2, AdPersonalization = 3 };
enum class ConsentState { Denied = 0, Granted = 1 };
enum class AnalyticsLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

class AppAnalytics {
public:
    AppAnalytics(std::weak_ptr<bool> alive, JsonLinesSink& sink) : alive_(std::move(alive)), sink_(sink) {}
    // Answers after a delay with the configured status; Available also makes remote values readable.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
    bool available() const { return available_; }
    void SetAnalyticsCollectionEnabled(bool on);
    void SetUserProperty(std::string_view name, std::string_view value);
    void LogEvent(std::string_view name);
    void SetConsent(const std::map<ConsentType, ConsentState>& consent);
    void SetLogLevel(AnalyticsLogLevel level) { logLevel_ = level; }
    AnalyticsLogLevel logLevel() const { return logLevel_; }
    bool collectionEnabled() const { return collection_; }
    const std::map<ConsentType, ConsentState>& consent() const { return consent_; }

private:
    void Write(nlohmann::json record);
    std::weak_ptr<bool> alive_;
    JsonLinesSink& sink_;
    bool available_ = false, checking_ = false, collection_ = false;
    AnalyticsLogLevel logLevel_ = AnalyticsLogLevel::Info;
    std::map<ConsentType, ConsentState> consent_;
};

// --- Remote configuration -----------------------------------------------------------------------

enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class TaskState { Completed, Canceled, Faulted };

// A value as text, read as the type asked for; none when it does not convert.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;
    std::optional<bool> BooleanValue() const;
    std::optional<int64_t> LongValue() const;
    std::optional<double> DoubleValue() const;
    const std::string& StringValue() const { return text; }
};

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::string fetchTime;         // when the last successful fetch happened
    std::string throttledEndTime;  // until when fetches are refused
};

// Largest remote value kept; longer ones are dropped at the fetch.
inline constexpr size_t kMaxRemoteValueBytes = 16 * 1024;

class RemoteConfig {
public:
    // Active values are read from and saved to activePath (empty: memory only).
    RemoteConfig(std::weak_ptr<bool> alive, std::string serverPath, std::string activePath);
    void SetReady(bool ready) { ready_ = ready; }
    void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done);
    void Fetch(double cacheExpirySeconds, std::function<void(TaskState)> done);
    void Activate(std::function<void(bool)> done);
    // None when the service cannot be read (not ready yet).
    std::optional<ConfigValue> GetValue(std::string_view key) const;
    const ConfigInfo& info() const { return info_; }
    int fetchCount() const { return fetches_; }

private:
    std::weak_ptr<bool> alive_;
    std::string serverPath_, activePath_;
    bool ready_ = false;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool hasFetched_ = false;
    ConfigInfo info_;
    int fetches_ = 0;
};

// --- Attribution --------------------------------------------------------------------------------

struct AttributionConfig {
    bool logging = false;
    std::function<void(int, const std::map<std::string, std::string>&)> attributionCallback;
    std::function<void(int)> initCallback;
};

struct ImpressionRecord {
    std::string ad_platform, mediation_platform, ad_appid, ad_id;
    int ad_type = 0;
    double ad_ecpm = 0;
    std::string currency_type;
    bool is_rendered = false;
    nlohmann::json customProperties = nlohmann::json::object();
    std::string checkId;
};

class Attribution {
public:
    Attribution(std::weak_ptr<bool> alive, JsonLinesSink& sink) : alive_(std::move(alive)), sink_(sink) {}
    void PreInit(std::string_view appKey);
    void Init(std::string_view appKey, AttributionConfig config, bool remoteConfigEnabled);
    bool started() const { return started_; }
    void TrackAdImpression(const ImpressionRecord& record);
    int impressionCount() const { return impressions_; }

private:
    std::weak_ptr<bool> alive_;
    JsonLinesSink& sink_;
    bool preInit_ = false, started_ = false;
    int impressions_ = 0;
};

}  // namespace engine::services
