/*
 * Offers typed configuration values along with their origin, and sends events and consent once the
 * service is up. The lookups are static and need no instance: one asks the service, the other the
 * shared local table. Both write their output only on success, which lets a caller preset a
 * fallback and try them in turn. Events and consent depend on instance state that starts to fill
 * with InitializeAppServices.
 */
#pragma once
// The app-analytics and remote-configuration wrapper: dependency check, one fetch and activation
// per launch, typed lookups that say where a value came from, custom events and the consent mode.
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/object.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"

// GetValueFromRemote casts the service's own source to this enum, so the numbers must stay equal
// to the service's.
enum class FetchSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

// A value with the place it came from; a default-constructed one is marked StaticValue.
template <class T>
struct RemoteValue {
    T Value{};
    FetchSource Source = FetchSource::StaticValue;
    RemoteValue() = default;
    RemoteValue(T value, FetchSource source) : Value(std::move(value)), Source(source) {}
};

class AppServicesManager : public engine::Component {
public:
    static constexpr const char* GoogleString = "Google";
    using DefaultEntry = std::variant<bool, int32_t, double, std::string>;

    void InitializeAppServices();
    void SendCustomEvent(std::string_view eventName);
    void SendConsentDetail(bool datastore, bool isAdPersonalized);
    bool IsAppServicesInitialized() const { return _servicesInitialized; }
    engine::services::DependencyStatus dependencyStatus() const { return _dependencyStatus; }

    static RemoteValue<std::string> GetValueString(std::string_view key);
    // Only the four value kinds of the service exist; a value that does not convert is a failure.
    template <class T>
    static bool GetValueFromRemote(std::string_view key, RemoteValue<T>& value);
    // Nothing is converted: T has to be the stored kind, so an int32_t entry asked for as double
    // counts as not found.
    template <class T>
    static bool GetValueFromDefaults(std::string_view key, RemoteValue<T>& value);
    static void AddOrUpdateValue(std::string_view key, DefaultEntry value);
    static void ClearDefaults() { defaults().clear(); }
    static void ParseData();

private:
    void OnDependencies(engine::services::DependencyStatus status);
    void FetchComplete(engine::services::TaskState task);
    void ApplyConsent(bool datastore, bool isAdPersonalized);
    static std::map<std::string, DefaultEntry, std::less<>>& defaults();

    engine::services::DependencyStatus _dependencyStatus = engine::services::DependencyStatus::UnavailableOther;
    // Set once the dependency check reports Available; it decides whether events are sent and
    // whether consent is applied or held.
    bool _servicesInitialized = false;
    engine::services::ConsentState _consentStatus = engine::services::ConsentState::Denied;
    std::map<engine::services::ConsentType, engine::services::ConsentState> _consentData;
    // A consent answer given before the service was up, handed over once it is.
    std::optional<std::pair<bool, bool>> pendingConsent_;
};

template <class T>
bool AppServicesManager::GetValueFromRemote(std::string_view key, RemoteValue<T>& value) {
    // Without this check an unsupported T would reach the last branch below and be handled as a
    // string.
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, double> ||
                      std::is_same_v<T, std::string>,
                  "remote values are bool, int32_t, double or std::string");
    auto& service = engine::services::Services::Get().remoteConfig();
    std::optional<engine::services::ConfigValue> cv = service.GetValue(key);
    if (!cv) return false;
    const auto source = static_cast<FetchSource>(cv->source);
    if constexpr (std::is_same_v<T, bool>) {
        auto b = cv->BooleanValue();
        if (!b) return false;
        value = {*b, source};
    } else if constexpr (std::is_same_v<T, int32_t>) {
        auto l = cv->LongValue();
        // Refuses what int32_t cannot hold instead of cutting it: 2147483647 passes, 2147483648
        // returns false and leaves value as it was.
        if (!l || *l < INT32_MIN || *l > INT32_MAX) return false;
        value = {static_cast<int32_t>(*l), source};
    } else if constexpr (std::is_same_v<T, double>) {
        auto d = cv->DoubleValue();
        if (!d) return false;
        value = {*d, source};
    } else {
        value = {cv->StringValue(), source};
    }
    return true;
}

template <class T>
bool AppServicesManager::GetValueFromDefaults(std::string_view key, RemoteValue<T>& value) {
    auto it = defaults().find(key);
    if (it == defaults().end()) return false;
    // get_if yields null when the entry holds another kind, which the next line turns into a
    // failure.
    const T* v = std::get_if<T>(&it->second);
    if (!v) return false;
    value = {*v, FetchSource::DefaultValue};
    return true;
}
