/*
 * Turns analytics, attribution and remote configuration calls into local effects. Events become
 * JSON records stamped with the game time and handed to a sink. Remote values move through maps:
 * Fetch fills fetched_, Activate copies that over active_ and saves it, and GetValue looks in
 * active_ before defaults_. GetValue answers nothing until CheckAndFixDependencies has ended with
 * Available, which sets the ready flag. Callbacks go through Services::After, so they run later
 * than the call that took them and are dropped once the alive token has expired.
 */
#include "engine/services/analytics.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"

namespace engine::services {

using nlohmann::json;

namespace {

// Falls back to 0 when no Runtime is current, so a record can also be written outside a running
// game.
double GameTimeNow() { return Runtime::HasCurrent() ? Time::time() : 0.0; }

// Formats in UTC, which the trailing Z promises, and to whole seconds: the epoch gives
// "1970-01-01T00:00:00Z".
std::string ClockText(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// A JSON object of key -> text (other values as their JSON text), each value within the cap.
bool ReadValueMap(const std::string& text, std::map<std::string, std::string>& out) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of a throw.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    // Cleared only once the text has proved to be an object, so a failed call leaves the caller's
    // map as it was.
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Strings lose their JSON quotes and other values keep their JSON spelling: 5 becomes "5"
        // and true becomes "true", forms that ConfigValue can read back.
        std::string v = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
        // The cap applies to the converted text and costs only this key; a value of exactly 16384
        // bytes is kept.
        if (v.size() > kMaxRemoteValueBytes) {
            Log::Warning("remote config: the value of \"" + it.key() + "\" is too long; dropped");
            continue;
        }
        out[it.key()] = std::move(v);
    }
    return true;
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Undefined: return "Undefined";
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a number cast to the enum that matches no enumerator. Leaving out a default
    // case lets the compiler warn when a new enumerator is not handled.
    return "Undefined";
}

const char* AdActionName(AdAction a) {
    switch (a) {
        case AdAction::Undefined: return "Undefined";
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
    }
    return "Undefined";
}

const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::Undefined: return "Undefined";
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
    }
    return "Undefined";
}

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // This enum has no undefined member, so an unknown number counts as unavailable.
    return "UnavailableOther";
}

// "level_1" passes, while "1level" and "level-1" do not. The empty test must come before name[0]
// is read.
bool IsEventName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    // The cast matters because the character tests are undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

namespace {
void CheckName(std::string_view name) {
    // Quotes at most 64 characters, so an overlong name cannot flood the log.
    if (!IsEventName(name)) Log::Warning("analytics: \"" + std::string(name.substr(0, 64)) + "\" is not a valid event name");
}
}  // namespace

// --- Game analytics ---

void GameAnalytics::Write(json record) {
    // The record was taken by value, so the time goes into this call's own copy and replaces a "t"
    // the caller may have set.
    record["t"] = GameTimeNow();
    sink_.Write(record);
}

void GameAnalytics::Initialize() {
    // Repeated calls do nothing, so each object writes a single initialize record.
    if (initialized_) return;
    initialized_ = true;
    Write({{"kind", "initialize"}});
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
    CheckName(eventId);
    Write({{"kind", "design"}, {"event", eventId}});
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
    Write({{"kind", "progression"}, {"status", ProgressionStatusName(status)}, {"progression", progression}});
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    Write({{"kind", "ad"}, {"action", AdActionName(action)}, {"type", AdTypeName(type)}, {"sdk", sdkName},
           {"placement", placement}});
}

// --- App analytics ---

void AppAnalytics::Write(json record) {
    record["t"] = GameTimeNow();
    sink_.Write(record);
}

void AppAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // A call made during a pending check returns without keeping its callback; only the call that
    // started the check is answered.
    if (checking_) return;
    checking_ = true;
    const Settings& s = Services::Get().settings();
    // The status is fixed here, so changing the setting during the delay does not alter this
    // answer.
    const DependencyStatus status = s.analyticsAvailable ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    Services::After(alive_, s.analyticsSeconds, [this, status, done = std::move(done)] {
        // State is updated before done runs, so the callback can already read remote values or
        // start another check.
        checking_ = false;
        available_ = status == DependencyStatus::Available;
        // Passing false matters too: a later check that fails makes remote values unreadable
        // again.
        Services::Get().remoteConfig().SetReady(available_);
        if (done) done(status);
    });
}

void AppAnalytics::SetAnalyticsCollectionEnabled(bool on) {
    collection_ = on;
    Write({{"kind", "collection"}, {"enabled", on}});
}

void AppAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Write({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void AppAnalytics::LogEvent(std::string_view name) {
    CheckName(name);
    // The "initialized" field tells whether the latest finished dependency check had succeeded
    // when the event was logged.
    Write({{"kind", "event"}, {"event", name}, {"initialized", available_}});
}

void AppAnalytics::SetConsent(const std::map<ConsentType, ConsentState>& consent) {
    // Replaces the earlier choices rather than merging them, and the record likewise lists just
    // the types given in this call.
    consent_ = consent;
    // Indexed by the numeric value of ConsentType, so the order must follow that enum: AdUserData
    // is 2 and picks "ad_user_data".
    static constexpr const char* kNames[] = {"analytics_storage", "ad_storage", "ad_user_data", "ad_personalization"};
    json c = json::object();
    for (auto& [type, state] : consent) c[kNames[static_cast<int>(type)]] = state == ConsentState::Granted ? "granted" : "denied";
    Write({{"kind", "consent"}, {"consent", c}});
}

// --- Remote configuration ---

std::optional<bool> ConfigValue::BooleanValue() const {
    // Matching is exact and case-sensitive, so "TRUE" or "yes" gives none. Empty text reads as
    // false, just as the number readers take it as zero.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0" || text.empty()) return false;
    return std::nullopt;
}

std::optional<int64_t> ConfigValue::LongValue() const {
    if (text.empty()) return int64_t{0};
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end pointer is checked
    // as well: "12abc" parses 12 but is refused. Overflow is reported through ec.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> ConfigValue::DoubleValue() const {
    if (text.empty()) return 0.0;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", hence the extra test for a finite result.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

RemoteConfig::RemoteConfig(std::weak_ptr<bool> alive, std::string serverPath, std::string activePath)
    : alive_(std::move(alive)), serverPath_(std::move(serverPath)), activePath_(std::move(activePath)) {
    if (activePath_.empty()) return;
    std::string text, error;
    // Opened just to learn whether the file exists, so a first launch with nothing saved stays
    // silent and the warning is kept for files that cannot be used.
    if (std::FILE* f = std::fopen(activePath_.c_str(), "rb")) {
        std::fclose(f);
        if (!ReadSmallFile(activePath_, kMaxServiceFileBytes, text, error) || !ReadValueMap(text, active_)) {
            active_.clear();
            Log::Warning("remote config: the values kept from the last launch are unreadable; starting without them");
        }
    }
}

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
    // The new defaults replace the whole old set and are in force at once; only the callback
    // waits.
    defaults_ = std::move(defaults);
    Services::After(alive_, Services::Get().settings().analyticsSeconds, [done = std::move(done)] {
        if (done) done();
    });
}

// The outcome is decided during the call, and only done is delayed, so info() may show the result
// before the callback runs. A fetch that does not succeed leaves fetched_ alone, so an earlier set
// still waiting for Activate is not lost.
void RemoteConfig::Fetch(double cacheExpirySeconds, std::function<void(TaskState)> done) {
    ++fetches_;
    const Settings& s = Services::Get().settings();
    TaskState state = TaskState::Completed;
    const auto now = std::chrono::system_clock::now();
    if (s.remoteFetch == "throttled") {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
        info_.throttledEndTime = ClockText(now + std::chrono::hours(1));
        state = TaskState::Faulted;
    } else if (s.remoteFetch == "pending") {
        // The state stays Completed here, so the caller learns of the pending fetch from info()
        // and not from the task state.
        info_.lastFetchStatus = LastFetchStatus::Pending;
    } else {
        std::string text, error;
        std::map<std::string, std::string> values;
        // The checks run in this order and the first problem wins: an offline platform fails the
        // fetch even when the server file is present.
        if (platform::Reachability() == platform::NetworkReachability::NotReachable) {
            error = "offline";
        } else if (serverPath_.empty()) {
            error = "no server";
        } else if (ReadSmallFile(serverPath_, kMaxServiceFileBytes, text, error) && !ReadValueMap(text, values)) {
            error = "the server's answer is not a JSON object";
        }
        // An empty error is the sole mark of success, so a new failure path above must set it.
        if (error.empty()) {
            fetched_ = std::move(values);
            hasFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = ClockText(now);
        } else {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            state = TaskState::Faulted;
        }
    }
    Services::After(alive_, s.analyticsSeconds, [state, done = std::move(done)] {
        if (done) done(state);
    });
}

void RemoteConfig::Activate(std::function<void(bool)> done) {
    bool changed = false;
    if (hasFetched_) {
        // Compared before the copy, since afterwards the two maps are equal. Fetching {"a":"1"}
        // over an active {"a":"1"} reports false, though the file is still rewritten.
        changed = fetched_ != active_;
        active_ = fetched_;
        // Marks the fetched set as used, so a second Activate without a new fetch reports false
        // and does not touch the file.
        hasFetched_ = false;
        if (!activePath_.empty()) {
            std::ofstream out(activePath_, std::ios::binary | std::ios::trunc);
            out << json(active_).dump();
            if (!out) Log::Error("remote config: cannot keep the activated values in " + activePath_);
        }
    }
    Services::After(alive_, Services::Get().settings().analyticsSeconds, [changed, done = std::move(done)] {
        if (done) done(changed);
    });
}

std::optional<ConfigValue> RemoteConfig::GetValue(std::string_view key) const {
    if (!ready_) return std::nullopt;
    // These maps use the default ordering, whose find needs a std::string key.
    const std::string k(key);
    if (auto it = active_.find(k); it != active_.end()) return ConfigValue{it->second, ValueSource::RemoteValue};
    if (auto it = defaults_.find(k); it != defaults_.end()) return ConfigValue{it->second, ValueSource::DefaultValue};
    // An unknown key still gives a value, marked StaticValue, which sets it apart from the nullopt
    // of a service that is not ready.
    return ConfigValue{"", ValueSource::StaticValue};
}

// --- Attribution ---

void Attribution::PreInit(std::string_view appKey) { preInit_ = !appKey.empty(); }

void Attribution::Init(std::string_view appKey, AttributionConfig config, bool remoteConfigEnabled) {
    // An empty key is refused before started_ is set, so a later call with a real key can still
    // start the service.
    if (started_ || appKey.empty()) return;
    started_ = true;
    // The key is never written anywhere.
    sink_.Write({{"kind", "init"}, {"t", GameTimeNow()}, {"preInit", preInit_}, {"remoteConfig", remoteConfigEnabled}});
    // The config moves into the task because both callbacks run after Init has returned,
    // initCallback first.
    Services::After(alive_, Services::Get().settings().analyticsSeconds, [config = std::move(config)] {
        if (config.initCallback) config.initCallback(0);
        if (config.attributionCallback) config.attributionCallback(0, {{"network", "organic"}});
    });
}

void Attribution::TrackAdImpression(const ImpressionRecord& r) {
    ++impressions_;
    sink_.Write({{"kind", "impression"},
                 {"t", GameTimeNow()},
                 {"ad_platform", r.ad_platform},
                 {"mediation_platform", r.mediation_platform},
                 {"ad_type", r.ad_type},
                 {"ad_ecpm", r.ad_ecpm},
                 {"currency_type", r.currency_type},
                 {"is_rendered", r.is_rendered},
                 {"customProperties", r.customProperties}});
}

}  // namespace engine::services
