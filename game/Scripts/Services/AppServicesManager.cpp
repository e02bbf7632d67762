/*
 * Brings up app analytics and remote configuration and hands the fetched ad policy to AdsCaller.
 * Control runs through a chain of callbacks: dependency check, defaults, fetch, activation and at
 * last ParseData. A failed check or fetch ends the chain before ParseData. Until the check
 * succeeds, custom events are dropped while a consent answer is kept for later.
 */
#include "Scripts/Services/AppServicesManager.h"

#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Services/RemoteSettings/AdsRemoteSettings.h"
#include "engine/core/log.h"

namespace svc = engine::services;

// Built on first use, so it is ready whenever the first caller comes. std::less<> allows a search
// by string_view without building a string.
std::map<std::string, AppServicesManager::DefaultEntry, std::less<>>& AppServicesManager::defaults() {
    static std::map<std::string, DefaultEntry, std::less<>> table;
    return table;
}

void AppServicesManager::InitializeAppServices() {
    // The callback can run after this component is destroyed, so it holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<AppServicesManager> self(this);
    svc::Services::Get().appAnalytics().CheckAndFixDependencies([self](svc::DependencyStatus status) {
        if (AppServicesManager* me = self.get()) me->OnDependencies(status);
    });
}

void AppServicesManager::OnDependencies(svc::DependencyStatus status) {
    // Stored before the test, so dependencyStatus() tells of a failure too.
    _dependencyStatus = status;
    if (status != svc::DependencyStatus::Available) {
        engine::Log::Error(std::string("Could not resolve all app services dependencies: ") +
                           svc::DependencyStatusName(status));
        return;
    }
    svc::Services& services = svc::Services::Get();
    services.appAnalytics().SetAnalyticsCollectionEnabled(true);
    services.appAnalytics().SetUserProperty(svc::kUserPropertySignUpMethod, GoogleString);
    _servicesInitialized = true;
    const AnalyticsManager* analytics = AnalyticsManager::Instance();
    services.appAnalytics().SetLogLevel(analytics && analytics->AreLogsEnabled() ? svc::AnalyticsLogLevel::Verbose
                                                                                 : svc::AnalyticsLogLevel::Error);
    if (pendingConsent_) {
        // Copied out, since reset() ends the stored pair and a reference into it would dangle.
        const auto [datastore, personalized] = *pendingConsent_;
        pendingConsent_.reset();
        ApplyConsent(datastore, personalized);
    }
    engine::Ref<AppServicesManager> self(this);
    // The service itself gets no defaults; the local fallbacks live in the table behind
    // defaults().
    services.remoteConfig().SetDefaults({}, [self] {
        if (!self) return;
        svc::Services::Get().remoteConfig().Fetch(0, [self](svc::TaskState task) {
            if (AppServicesManager* me = self.get()) me->FetchComplete(task);
        });
    });
}

// The task state only chooses a log line. What follows depends on the service's lastFetchStatus,
// and only Success goes on to activation.
void AppServicesManager::FetchComplete(svc::TaskState task) {
    if (task == svc::TaskState::Canceled)
        AnalyticsManager::Log("Fetch canceled.");
    else if (task == svc::TaskState::Faulted)
        AnalyticsManager::Log("Fetch encountered an error.");
    else
        AnalyticsManager::Log("Fetch completed successfully!");
    svc::RemoteConfig& rc = svc::Services::Get().remoteConfig();
    const svc::ConfigInfo& info = rc.info();
    switch (info.lastFetchStatus) {
        case svc::LastFetchStatus::Success: {
            engine::Ref<AppServicesManager> self(this);
            rc.Activate([self](bool) {
                if (!self) return;
                AnalyticsManager::Log("Remote data loaded and ready (last fetch time " +
                                      svc::Services::Get().remoteConfig().info().fetchTime + ")");
                ParseData();
            });
            break;
        }
        case svc::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == svc::FetchFailureReason::Throttled)
                AnalyticsManager::Log("Fetch throttled until " + info.throttledEndTime);
            else if (info.lastFetchFailureReason == svc::FetchFailureReason::Error)
                AnalyticsManager::Log("Fetch failed for unknown reason");
            break;
        case svc::LastFetchStatus::Pending: AnalyticsManager::Log("Latest Fetch call still pending."); break;
    }
}

void AppServicesManager::SendCustomEvent(std::string_view eventName) {
    if (_servicesInitialized) svc::Services::Get().appAnalytics().LogEvent(eventName);
}

void AppServicesManager::SendConsentDetail(bool datastore, bool isAdPersonalized) {
    if (!_servicesInitialized) {
        // A second answer before start-up overwrites the first, so only the latest is applied.
        pendingConsent_ = std::make_pair(datastore, isAdPersonalized);
        return;
    }
    ApplyConsent(datastore, isAdPersonalized);
}

// The ad answer sets three consent types and datastore just one: (true, false) grants
// AnalyticsStorage and denies AdStorage, AdUserData and AdPersonalization.
void AppServicesManager::ApplyConsent(bool datastore, bool isAdPersonalized) {
    using svc::ConsentState;
    using svc::ConsentType;
    const ConsentState ads = isAdPersonalized ? ConsentState::Granted : ConsentState::Denied;
    _consentData[ConsentType::AnalyticsStorage] = datastore ? ConsentState::Granted : ConsentState::Denied;
    _consentData[ConsentType::AdStorage] = ads;
    _consentData[ConsentType::AdUserData] = ads;
    _consentData[ConsentType::AdPersonalization] = ads;
    _consentStatus = ads;
    svc::Services::Get().appAnalytics().SetConsent(_consentData);
}

// A remote hit ends the search; the local defaults come second. Both lookups leave value untouched
// when they fail, so the preset StaticValue pair is the answer if neither has the key.
RemoteValue<std::string> AppServicesManager::GetValueString(std::string_view key) {
    RemoteValue<std::string> value("", FetchSource::StaticValue);
    if (!GetValueFromRemote(key, value)) GetValueFromDefaults(key, value);
    return value;
}

// An update may also change the stored kind, after which lookups for the old kind fail.
void AppServicesManager::AddOrUpdateValue(std::string_view key, DefaultEntry value) {
    auto it = defaults().find(key);
    if (it == defaults().end())
        defaults().emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void AppServicesManager::ParseData() {
    const std::string value = GetValueString(AdsRemoteSettings::RemoteKey).Value;
    // An empty text or "{}" is under three characters and leaves the policy alone without a
    // warning.
    if (value.size() < 3) return;
    std::vector<std::string> warnings;
    std::optional<AdsRemoteSettings> parsed = AdsRemoteSettings::FromJson(value, &warnings);
    // Logged before the result is tested, so the warnings of a rejected text show up too.
    for (const std::string& w : warnings) engine::Log::Warning("AppServicesManager: " + w);
    // A value that is not the policy's JSON leaves the policy as it was.
    if (parsed) AdsCaller::SetRemoteSettings(*parsed);
}
