/*
 * Holds the current set of services in a global and delivers their delayed callbacks. The
 * constructor applies the network and memory settings to the platform, then creates the stores and
 * sinks before the services that keep references to them. After starts a Deliver task holding a
 * weak alive token, and destroying the set resets its shared token before the members go.
 */
#include "engine/services/services.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace engine::services {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Services> g_services;

// Parameters are taken by value because the coroutine outlives the call. The token is tested after
// the wait, since the owner may go away meanwhile.
Task Deliver(std::weak_ptr<bool> alive, float seconds, std::function<void()> fn) {
    co_await WaitForSecondsRealtime{seconds};
    if (alive.expired()) co_return;
    fn();
}

}  // namespace

void Services::Install(Settings settings) {
    // Destroys the old set first; otherwise its destructor would run after the new set had been
    // built.
    g_services.reset();
    g_services = std::make_unique<Services>(std::move(settings));
}

Services& Services::Get() {
    // The global is still empty while the constructor runs, so service constructors must not call
    // Get: it would start building another set.
    if (!g_services) g_services = std::make_unique<Services>(Settings{});
    return *g_services;
}

bool Services::installed() { return g_services != nullptr; }

void Services::After(const std::weak_ptr<bool>& alive, float realSeconds, std::function<void()> fn) {
    if (!Runtime::HasCurrent() || alive.expired()) return;
    RunTask(Deliver(alive, realSeconds, std::move(fn)));
}

std::string Services::PathOf(const char* name) const {
    // No data directory gives an empty path, which RemoteConfig treats as memory only.
    return settings_.dataDir.empty() ? std::string() : (fs::path(settings_.dataDir) / name).string();
}

Services::Services(Settings settings) : settings_(std::move(settings)), alive_(std::make_shared<bool>(true)) {
    for (const std::string& w : settings_.warnings) Log::Warning(w);
    // Any other value clears the override, which an earlier set may have left behind.
    if (settings_.network == "offline")
        platform::OverrideReachability(platform::NetworkReachability::NotReachable);
    else if (settings_.network == "online")
        platform::OverrideReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    else
        platform::OverrideReachability(std::nullopt);
    if (auto figures = platform::MemoryLevelFigures(settings_.memory))
        platform::InstallMemoryProbe(std::make_unique<platform::FixedMemoryProbe>(*figures));
    else if (!settings_.memory.empty())
        Log::Warning("services settings: \"memory\" must be ok, approaching or critical; measuring instead");

    if (!settings_.dataDir.empty()) {
        // The error_code overload reports failure without throwing.
        std::error_code ec;
        fs::create_directories(settings_.dataDir, ec);
    }
    platformPrefs_ = settings_.dataDir.empty() ? MakeMemoryStore() : MakeSqliteStore(PathOf(kPlatformPrefsFile));
    gaSink_ = std::make_unique<JsonLinesSink>(PathOf(kGameAnalyticsFile), settings_.sinkMaxBytes);
    appSink_ = std::make_unique<JsonLinesSink>(PathOf(kAppAnalyticsFile), settings_.sinkMaxBytes);
    attrSink_ = std::make_unique<JsonLinesSink>(PathOf(kAttributionFile), settings_.sinkMaxBytes);
    ads_ = std::make_unique<AdNetwork>(alive_);
    consent_ = std::make_unique<Consent>(alive_, *platformPrefs_);
    gameAnalytics_ = std::make_unique<GameAnalytics>(*gaSink_);
    appAnalytics_ = std::make_unique<AppAnalytics>(alive_, *appSink_);
    // A configured file takes precedence over the one in the data directory.
    const std::string server =
        !settings_.remoteConfigFile.empty() ? settings_.remoteConfigFile : PathOf(kRemoteConfigFile);
    remoteConfig_ = std::make_unique<RemoteConfig>(alive_, server, PathOf(kRemoteActiveFile));
    attribution_ = std::make_unique<Attribution>(alive_, *attrSink_);
}

Services::~Services() {
    // Expires the token first, so waiting tasks skip callbacks that point into this set.
    alive_.reset();
    Flush();
    platform::ReleasePause("full-screen ad");
}

void Services::Flush() {
    gaSink_->Flush();
    appSink_->Flush();
    attrSink_->Flush();
}

}  // namespace engine::services
