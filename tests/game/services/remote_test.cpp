// Remote configuration: the fetch per launch, the "AdsSettings" policy it carries, and what bad
// or missing remote text leaves in place.
#include "services_fixture.h"

namespace {

struct RemoteTest : ServicesFixture {
    RemoteTest() { Install(Live()); }
    // Launch and let the dependency check, defaults, fetch and activation run.
    void Launch() {
        StartServices();
        Seconds(0.6f);
    }
    // Read from AdsCaller at each call, so a test sees the policy as it stands now and not a copy
    // from the launch.
    AdsRemoteSettings Policy() const { return AdsCaller::RemoteSettings(); }
};

TEST_F(RemoteTest, AnActivatedHideAllAdsReplacesThePolicy) {
    // The file has to be there before the launch, because the single fetch happens soon after the
    // start.
    WriteRemoteAdsSettings("{\"HideAllAds\":true}");
    Launch();
    EXPECT_TRUE(AppServices()->IsAppServicesInitialized());
    EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
    // A default record with one field changed: the remote text replaces the whole policy and is
    // not merged into the previous one.
    AdsRemoteSettings expected;
    expected.HideAllAds = true;
    EXPECT_EQ(Policy(), expected) << "missing keys take the record's defaults";
    EXPECT_EQ(S().remoteConfig().fetchCount(), 1);
    Seconds(10.0f);
    EXPECT_EQ(S().remoteConfig().fetchCount(), 1) << "one fetch per launch";
    EXPECT_TRUE(Net().requests().size() == 3u) << "only the three full-screen preloads go out";
}

TEST_F(RemoteTest, BadRemoteTextLeavesThePolicyAsItWas) {
    struct Case {
        const char* what;
        std::string file;  // the server file; empty: none at all
        const char* log;
    };
    const std::string big(10 * 1024 * 1024, ' ');
    // Two kinds of failure. A file that cannot be used as a whole makes the fetch itself fail. A
    // good file with an unusable "AdsSettings" text is loaded and reported as ready, and only the
    // policy ignores it; even "{}" changes nothing.
    const Case cases[] = {
        {"no server file", "", "Fetch failed for unknown reason"},
        {"empty file", " ", "Fetch failed for unknown reason"},
        {"truncated file", "{\"AdsSettings\":\"{\\\"HideAll", "Fetch failed for unknown reason"},
        {"10 MB file", "{\"AdsSettings\":\"{}\"," + big + "}", "Fetch failed for unknown reason"},
        {"value of two characters", "{\"AdsSettings\":\"{}\"}", "Remote data loaded and ready"},
        {"value that is not JSON", "{\"AdsSettings\":\"HideAllAds=true\"}", "Remote data loaded and ready"},
        {"value that is a JSON list", "{\"AdsSettings\":\"[true, false]\"}", "Remote data loaded and ready"},
        {"value that is too long", "{\"AdsSettings\":\"" + std::string(20000, 'x') + "\"}", "Remote data loaded and ready"},
        {"server answer that is a list", "[1,2]", "Fetch failed for unknown reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(std::filesystem::path(dir) / svc::Services::kRemoteConfigFile);
        // The activated copy outlives a launch, so it is removed as well; otherwise values from
        // the pass before could be applied in this one.
        std::filesystem::remove(std::filesystem::path(dir) / svc::Services::kRemoteActiveFile);
        if (!c.file.empty()) WriteFile(svc::Services::kRemoteConfigFile, c.file);
        EndRun();
        Install(Live());
        AdsRemoteSettings before;
        // One field differs from its default, so a policy that was wrongly reset to the defaults
        // would fail the comparison as surely as one that took over bad text.
        before.SitOnBikeAd = true;
        AdsCaller::SetRemoteSettings(before);
        log.Clear();
        Launch();
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(Policy(), before);
    }
}

TEST_F(RemoteTest, AWronglyTypedFieldKeepsItsDefaultAndTheOthersApply) {
    // 99999999999 is above 2147483647, the largest 32-bit int, and is treated as a wrong type. The
    // bad fields are skipped one by one, so CanShowBanner still takes effect.
    WriteRemoteAdsSettings("{\"HideAllAds\":\"yes\",\"CanShowBanner\":false,\"AdInterval\":99999999999}");
    Launch();
    AdsRemoteSettings expected;
    expected.CanShowBanner = false;
    EXPECT_EQ(Policy(), expected);
    EXPECT_TRUE(log.Contains("the ad setting HideAllAds has the wrong type"));
    EXPECT_TRUE(log.Contains("the ad setting AdInterval has the wrong type"));
}

TEST_F(RemoteTest, WithoutARemoteValueThePolicyComesFromTheLocalDefaultUncached) {
    Launch();
    EXPECT_EQ(Policy(), AdsRemoteSettings{}) << "nothing registered yet: the record's defaults";
    AdsRemoteSettings local;
    local.CanShowInterstitial = false;
    // Registered after the launch and seen by the next read, so the policy is looked up when asked
    // for as long as no remote value has been applied.
    AppServicesManager::AddOrUpdateValue("AdsSettings", local.ToJson());
    EXPECT_EQ(Policy(), local) << "the service knows no such key: the local table answers";
    local.CanShowRewarded = false;
    AppServicesManager::AddOrUpdateValue("AdsSettings", local.ToJson());
    EXPECT_EQ(Policy(), local) << "not cached: the next read looks again";
}

TEST_F(RemoteTest, LookupsSayWhereTheValueCameFrom) {
    // The server file holds every value as text, numbers included. Turning it into a number
    // happens at the typed lookup.
    WriteFile(svc::Services::kRemoteConfigFile, "{\"AdsSettings\":\"{}\",\"Count\":\"12\",\"Big\":\"99999999999\"}");
    // Before the service is up its read fails, so the local table answers.
    AppServicesManager::AddOrUpdateValue("AdsSettings", std::string("{\"HideAllAds\":true}"));
    RemoteValue<std::string> v = AppServicesManager::GetValueString("AdsSettings");
    EXPECT_EQ(v.Value, "{\"HideAllAds\":true}");
    EXPECT_EQ(v.Source, FetchSource::DefaultValue);
    Launch();
    // The local default is still registered, but once the service is up its own value comes first.
    v = AppServicesManager::GetValueString("AdsSettings");
    EXPECT_EQ(v.Value, "{}");
    EXPECT_EQ(v.Source, FetchSource::RemoteValue);
    v = AppServicesManager::GetValueString("Unknown");
    // An unknown key gives an empty text and not an error, so only the source StaticValue tells it
    // from a value that is really empty.
    EXPECT_EQ(v.Value, "");
    EXPECT_EQ(v.Source, FetchSource::StaticValue);
    RemoteValue<int32_t> n;
    // The text "12" converts to an int and the lookup succeeds. "99999999999" would overflow, so
    // that lookup returns false and no shortened number is passed on.
    EXPECT_TRUE(AppServicesManager::GetValueFromRemote("Count", n));
    EXPECT_EQ(n.Value, 12);
    EXPECT_FALSE(AppServicesManager::GetValueFromRemote("Big", n)) << "out of range for an int";
    RemoteValue<bool> b;
    // The same text that worked as an int is refused as a bool: 12 is not read as true.
    EXPECT_FALSE(AppServicesManager::GetValueFromRemote("Count", b));
    RemoteValue<double> d;
    EXPECT_FALSE(AppServicesManager::GetValueFromDefaults("AdsSettings", d)) << "a value of another kind is absent";
}

TEST_F(RemoteTest, ActivatedValuesAreKeptForTheNextLaunch) {
    WriteRemoteAdsSettings("{\"CanShowRectBanner\":false}");
    Launch();
    // Only the server's file goes. The activated copy stays in the data directory and is the one
    // source left for the second launch.
    std::filesystem::remove(std::filesystem::path(dir) / svc::Services::kRemoteConfigFile);
    EndRun();
    Install(Live());
    StartServices();
    Seconds(0.2f);  // up, and the fetch of this launch failed
    AdsRemoteSettings expected;
    expected.CanShowRectBanner = false;
    EXPECT_EQ(Policy(), expected);
}

TEST_F(RemoteTest, FetchOutcomesAreLogged) {
    struct Case {
        const char* fetch;
        const char* line;
    };
    // The first text stops after two digits of the time it prints, since the rest changes from run
    // to run.
    for (const Case& c : {Case{"throttled", "Fetch throttled until 20"}, Case{"pending", "Latest Fetch call still pending."}}) {
        SCOPED_TRACE(c.fetch);
        svc::Settings s = Live();
        s.remoteFetch = c.fetch;
        EndRun();
        Install(s);
        log.Clear();
        Launch();
        EXPECT_TRUE(log.Contains(c.line));
        // Neither outcome brings in values, so the line that follows an activation must be
        // missing.
        EXPECT_FALSE(log.Contains("Remote data loaded and ready"));
    }
}

TEST_F(RemoteTest, NoDependenciesMeansNoCollectionNoEventsAndNoFetch) {
    svc::Settings s = Live();
    // The fetch waits for the dependency check to succeed, so a failed check leaves the fetch
    // count at 0, and custom events never reach the app service.
    s.analyticsAvailable = false;
    Install(s);
    Launch();
    EXPECT_TRUE(log.Contains("Could not resolve all app services dependencies: UnavailableOther"));
    EXPECT_FALSE(AppServices()->IsAppServicesInitialized());
    EXPECT_EQ(S().remoteConfig().fetchCount(), 0);
    AnalyticsManager::Instance()->SendCustomEvent("EnterMall");
    EXPECT_TRUE(AppEvents().empty());
}

TEST_F(RemoteTest, OfflineAtLaunchTheFetchFailsAndTheDefaultsGate) {
    // The file is in place and would hide the ads, so a policy that still shows them proves that
    // nothing was read while offline.
    WriteRemoteAdsSettings("{\"HideAllAds\":true}");
    svc::Settings s = Live();
    s.network = "offline";
    Install(s);
    Launch();
    // Differs from the "unknown reason" line logged for a missing or broken file, so the log tells
    // a network failure from a bad answer.
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_FALSE(Policy().HideAllAds);
}

}  // namespace
