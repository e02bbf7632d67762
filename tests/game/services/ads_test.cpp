// The ad facade, the remote ad policy and the ad formats against the local ad network.
#include <algorithm>

#include "services_fixture.h"

namespace {

using svc::AdFormat;

// Most tests begin alike: StartAds, 3.1 real seconds for the start's app-open ad to come up, then
// closing it. Without that, a later FullScreenUp could be seeing the wrong ad. The ads calls run
// against the simulated network behind Net().
struct AdsTest : ServicesFixture {
    int rewards = 0;
    // A test that needs other settings calls Install again before it starts the ads, which
    // replaces this set.
    AdsTest() { Install(Live()); }
    // Edits a copy of the current policy and sets it back whole, so switches changed by an earlier
    // call keep their values. The parameter is a plain function pointer, so the lambdas passed in
    // cannot capture.
    void SetPolicy(void (*edit)(AdsRemoteSettings&)) {
        AdsRemoteSettings p = AdsCaller::RemoteSettings();
        edit(p);
        AdsCaller::SetRemoteSettings(p);
    }
    // Counts instead of setting a flag, so a reward paid twice shows up as 2. The callback
    // captures the fixture and must not outlive the test.
    std::function<void()> Reward() {
        return [this] { ++rewards; };
    }
    bool FullScreenUp() const { return Net().fullScreenAd() != nullptr; }
    // The standard banners come as a pair and count as two; a visible rectangle adds a third.
    int BannersUp() const {
        std::vector<svc::Ad*> v;
        Net().VisibleBanners(v);
        return static_cast<int>(v.size());
    }
};

TEST_F(AdsTest, LaunchTimelineAdsStartAfterThreeSecondsAndPreloadInOrder) {
    StartServices();
    EXPECT_TRUE(S().gameAnalytics().initialized()) << "analytics at the first frame";
    EXPECT_TRUE(S().attribution().started());
    EXPECT_EQ(Ads(), nullptr);
    Seconds(2.9f);
    EXPECT_EQ(Ads(), nullptr);
    // 2.9 s plus 0.15 s is 3.05 s, just past the 3 s start, while the check before it was just
    // short of it.
    Seconds(0.15f);
    ASSERT_NE(Ads(), nullptr) << "ads at 3 s";
    EXPECT_TRUE(Checker()->gameObject()->activeInHierarchy());
    RemoteValue<std::string> local;
    ASSERT_TRUE(AppServicesManager::GetValueFromDefaults("AdsSettings", local));
    // The defaults are stored as JSON text and compared character by character, so adding,
    // renaming or reordering a policy field breaks this check.
    EXPECT_EQ(local.Value,
              "{\"HideAllAds\":false,\"CanShowAppOpen\":true,\"CanShowAppOpenOnStart\":true,"
              "\"CanShowAppOpenOnResume\":true,\"CanShowAppOpenAfterInterstitial\":false,\"CanShowBanner\":true,"
              "\"CanShowInterstitial\":true,\"CanShowRewarded\":true,\"CanShowRectBanner\":true,\"AdInterval\":30,"
              "\"UseNoInternetPopup\":false,\"CanShowRewardedInterstitial\":false,\"SitOnBikeAd\":false,"
              "\"CameraSwitchAD\":false}");
    // Creating the ads object requests nothing by itself; the preloads follow within the next 0.6
    // s.
    EXPECT_TRUE(Net().requests().empty());
    Seconds(0.6f);
    const std::vector<std::string> expected = {
        std::string("Interstitial ") + svc::TestUnits::Interstitial,
        std::string("Rewarded ") + svc::TestUnits::Rewarded,
        std::string("RewardedInterstitial ") + svc::TestUnits::RewardedInterstitial,
        std::string("Banner ") + svc::TestUnits::Banner,
        std::string("Banner ") + svc::TestUnits::Banner,
        std::string("AppOpen ") + svc::TestUnits::AppOpen,
    };
    // Compares the whole list, so the order and the two separate banner loads are both part of the
    // check.
    EXPECT_EQ(Net().requests(), expected);
    EXPECT_TRUE(Net().raisesEventsOnMainThread());
    EXPECT_EQ(Net().testDeviceIds(), std::vector<std::string>{"SIMULATOR"});
    EXPECT_TRUE(log.Contains("Adapter: SimAdapter is initialized."));
    // The app-open ad loaded within its 3 s and shows, pausing the game; the banners hide meanwhile.
    RealSeconds(3.0f);
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(Net().fullScreenAd()->format(), AdFormat::AppOpen);
    EXPECT_TRUE(engine::Application::isPaused());
    // With the time scale at 0, scaled time stands still while an ad is up. That is why waits that
    // span a shown ad use RealSeconds and the others can use Seconds.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Net().CloseFullScreen();
    Frames(2);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("App open ad closed."));
    EXPECT_EQ(BannersUp(), 2) << "closing the app-open ad shows the banners again";
    EXPECT_EQ(Requests(AdFormat::AppOpen).size(), 1u) << "no reload after the app-open close";
}

TEST_F(AdsTest, AnInterstitialWithNoneLoadedRequestsOneAndTheNextRequestShowsIt) {
    svc::Settings s = Live();
    // With no fill the preloads come back empty, so no interstitial is held when the first show is
    // asked for. Fill is switched back on after the start so that the next load succeeds.
    s.adFill = 0;
    Install(s);
    StartAds();
    S().mutableSettings().adFill = 1;
    const size_t before = Requests(AdFormat::Interstitial).size();
    // On a miss, one call both records the failure event and requests a load. The ad is not shown
    // until it is asked for again, after the load has had 1.1 s to land.
    Ads()->ShowInterstitialAd();
    EXPECT_EQ(AppEventCount("FailedShow_Interstitial"), 1);
    EXPECT_EQ(Requests(AdFormat::Interstitial).size(), before + 1);
    Seconds(1.1f);
    Ads()->ShowInterstitialAd();
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(AppEventCount("Show_AdmobInterstitial"), 1);
    // The flag tells the code that handles the return to the app that an interstitial caused the
    // pause, so that it does not stack an app-open ad on top. It has to be cleared on that return,
    // or the next real one would be skipped too.
    EXPECT_TRUE(AdsCaller::IsInterstitialAdPresent);
    Net().CloseFullScreen();
    Frames(2);
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent) << "the return from it cleared the flag";
    EXPECT_FALSE(FullScreenUp()) << "and showed no app-open ad";
    // One request came from the miss and one from the reload after closing.
    EXPECT_EQ(Requests(AdFormat::Interstitial).size(), before + 2) << "reloaded after close";
}

TEST_F(AdsTest, WithAppOpenAfterInterstitialOnTheReturnMayShowAnAppOpenAd) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();  // the start's app-open ad
    Frames(2);
    SetPolicy([](AdsRemoteSettings& p) { p.CanShowAppOpenAfterInterstitial = true; });
    // Closing an app-open ad does not load another, so one has to be loaded by hand or the return
    // would have nothing to show.
    AppOpen()->RequestAndLoadAppOpenAd();
    Seconds(1.1f);
    Ads()->ShowInterstitialAd();
    ASSERT_TRUE(FullScreenUp());
    // With this policy on, the interstitial leaves the flag unset, so the return from it counts as
    // an ordinary one and may bring up the app-open ad.
    EXPECT_FALSE(AdsCaller::IsInterstitialAdPresent);
    Net().CloseFullScreen();
    Frames(1);
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(Net().fullScreenAd()->format(), AdFormat::AppOpen);
}

TEST_F(AdsTest, ARewardArrivesOnlyAfterTheAdIsWatchedAndClosed) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    Ads()->ShowRewardedVideo(Reward());
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(AppEventCount("Show_AdmobRewardedVideo"), 1);
    // Long enough to earn the reward; the next test closes after 2 s and earns nothing. Earning
    // alone pays nothing, because the payout waits for the close.
    RealSeconds(5.1f);
    EXPECT_EQ(rewards, 0) << "earned, but the ad is still up";
    EXPECT_FALSE(LoadingCanvas()->activeSelf());
    Net().CloseFullScreen();
    Frames(2);
    EXPECT_TRUE(LoadingCanvas()->activeSelf()) << "the overlay covers the 1 s reward delay";
    EXPECT_EQ(rewards, 0);
    // The 1 s delay counts from the close. After it the overlay goes and the callback runs once.
    Seconds(1.05f);
    EXPECT_FALSE(LoadingCanvas()->activeSelf());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(FullScreenUp()) << "coming back from a rewarded video shows no app-open ad";
    // Waits on to prove that the callback is not run a second time.
    Seconds(2.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, ClosedBeforeTheRewardNothingIsPaidAndANewLoadStarts) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    const size_t before = Requests(AdFormat::Rewarded).size();
    Ads()->ShowRewardedVideo(Reward());
    // Closes before the reward is earned. The 2 s wait after the close is longer than the payout
    // delay, so a late reward would be caught.
    RealSeconds(2.0f);
    Net().CloseFullScreen();
    Seconds(2.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(LoadingCanvas()->activeSelf());
    // The one extra request is the reload after the close, which happens whether or not the reward
    // was earned.
    EXPECT_EQ(Requests(AdFormat::Rewarded).size(), before + 1);
}

TEST_F(AdsTest, ARewardForATargetThatWentAwayIsDropped) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    engine::GameObject* panel = engine::GameObject::Create("GaragePanel");
    // The panel passed here ties the reward to an object's life. It is destroyed after the close
    // but before the 1 s delay is over, so the check has to be made at payout and not only when
    // the ad is requested.
    Ads()->ShowRewardedVideo(Reward(), panel);
    RealSeconds(5.1f);
    Net().CloseFullScreen();
    engine::GameObject::Destroy(panel);
    Seconds(1.5f);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, TheRewardedGuardIgnoresRequestsForHalfASecond) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    // With the switch off, the first call arms the guard without putting up an ad, which leaves
    // the screen free to see what the later calls do.
    SetPolicy([](AdsRemoteSettings& p) { p.CanShowRewarded = false; });
    Ads()->ShowRewardedVideo(Reward());
    EXPECT_TRUE(Ads()->rewardedVideoGuard()) << "armed before the switches are looked at";
    SetPolicy([](AdsRemoteSettings& p) { p.CanShowRewarded = true; });
    Seconds(0.2f);
    Ads()->ShowRewardedVideo(Reward());
    EXPECT_FALSE(FullScreenUp()) << "0.2 s later: ignored";
    // An ignored request must not re-arm the guard. If the call at 0.2 s did, the guard would last
    // until 0.7 s and the call at 0.6 s would be refused.
    Seconds(0.4f);
    Ads()->ShowRewardedVideo(Reward());
    EXPECT_TRUE(FullScreenUp()) << "0.6 s later: served";
}

TEST_F(AdsTest, CriticalMemoryDropsRequestsSilentlyWithoutArmingTheGuard) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    SetMemory("critical");
    // Taken after the start-up events, so that any event from the three refused calls would change
    // the count.
    const size_t events = AppEvents().size();
    Ads()->ShowInterstitialAd();
    Ads()->ShowRewardedVideo(Reward());
    Ads()->ShowRewardedInterstitial(Reward());
    EXPECT_FALSE(FullScreenUp());
    // The memory check has to come before the guard is armed; otherwise a refused call would also
    // block a good one made within the next half second.
    EXPECT_FALSE(Ads()->rewardedVideoGuard());
    EXPECT_EQ(AppEvents().size(), events) << "no analytics event";
    SetMemory("approaching");
    Ads()->ShowInterstitialAd();
    EXPECT_TRUE(FullScreenUp()) << "approaching the limit still serves";
}

TEST_F(AdsTest, CriticalMemoryAtInitialisationPreloadsNothingButKeepsTheAppOpenUnit) {
    svc::Settings s = Live();
    s.adsType = "live";
    // A value of its own, so the check on appOpenID can tell that the live unit was taken over
    // even though the preloads were skipped.
    s.liveUnits.appOpen = "sim-app-pub-1111111111111111/2222222222";
    Install(s);
    SetMemory("critical");
    StartAds();
    EXPECT_TRUE(Net().requests().empty());
    EXPECT_EQ(AppOpen()->appOpenID, "sim-app-pub-1111111111111111/2222222222");
    SetMemory("ok");
    Ads()->ShowInterstitialAd();
    // Exactly one request in the whole run: nothing was preloaded, so this show is a miss and
    // loads its own ad.
    EXPECT_EQ(Requests(AdFormat::Interstitial).size(), 1u) << "loaded on demand by the readiness check";
}

TEST_F(AdsTest, HideAllAdsStopsEveryFormat) {
    StartServices();
    // Set after the services start but before the ads do at 3 s, so the start-up itself already
    // runs under the policy.
    SetPolicy([](AdsRemoteSettings& p) { p.HideAllAds = true; });
    Seconds(5.0f);
    RealSeconds(4.0f);
    EXPECT_EQ(Requests(AdFormat::Banner).size(), 0u);
    EXPECT_EQ(Requests(AdFormat::AppOpen).size(), 0u);
    Seconds(1.0f);
    Ads()->ShowBanner();
    Ads()->ShowRectBanner();
    Ads()->ShowInterstitialAd();
    Ads()->ShowRewardedVideo(Reward());
    Ads()->ShowRewardedInterstitial(Reward());
    Seconds(2.0f);
    EXPECT_FALSE(FullScreenUp());
    EXPECT_EQ(BannersUp(), 0);
    // Going to the background and back is what brings up an app-open ad under the default policy,
    // so this proves the switch holds on that path too.
    engine::Runtime::Current().SetApplicationPaused(true);
    engine::Runtime::Current().SetApplicationPaused(false);
    Frames(2);
    EXPECT_FALSE(FullScreenUp()) << "no app-open ad on return";
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, ReturnFromTheBackgroundShowsAnAppOpenAdOnlyWhenThePolicyAllows) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    struct Case {
        const char* what;
        void (*edit)(AdsRemoteSettings&);
        bool shows;
    };
    const Case cases[] = {
        {"defaults", [](AdsRemoteSettings&) {}, true},
        {"CanShowAppOpen off", [](AdsRemoteSettings& p) { p.CanShowAppOpen = false; }, false},
        {"CanShowAppOpenOnResume off", [](AdsRemoteSettings& p) { p.CanShowAppOpenOnResume = false; }, false},
        {"CanShowAppOpenOnStart off", [](AdsRemoteSettings& p) { p.CanShowAppOpenOnStart = false; }, true},
    };
    for (const Case& c : cases) {
        // Back to the defaults first, since SetPolicy edits the current policy and one case's
        // switch would otherwise carry over into the next.
        AdsCaller::SetRemoteSettings({});
        SetPolicy(c.edit);
        // An ad that was shown is used up and not reloaded. Without a fresh load, a case expecting
        // no ad could pass merely because none was held.
        AppOpen()->RequestAndLoadAppOpenAd();
        Seconds(1.1f);
        engine::Runtime::Current().SetApplicationPaused(true);
        EXPECT_FALSE(FullScreenUp()) << c.what << ": going to the background shows nothing";
        engine::Runtime::Current().SetApplicationPaused(false);
        // Checked before any frame is stepped: the ad comes up within the call that resumes the
        // application.
        EXPECT_EQ(FullScreenUp(), c.shows) << c.what;
        Net().CloseFullScreen();
        Frames(2);
    }
}

TEST_F(AdsTest, AnAppOpenAdSixHoursOldIsNotShownAndANewOneIsRequested) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    AppOpen()->RequestAndLoadAppOpenAd();
    Seconds(1.1f);
    // Moves the caller's clock instead of waiting. At 5:59:59 the ad still counts as available, at
    // 6:00:00 it no longer does, so the limit itself is already too old.
    AppOpenAdCaller::clockOffset = std::chrono::hours(6) - std::chrono::seconds(1);
    EXPECT_TRUE(AppOpen()->IsAppOpenAdAvailable());
    AppOpenAdCaller::clockOffset = std::chrono::hours(6);
    EXPECT_FALSE(AppOpen()->IsAppOpenAdAvailable());
    const size_t before = Requests(AdFormat::AppOpen).size();
    // Asking to show the expired ad puts nothing up but requests its replacement.
    AppOpen()->ShowAppOpenAd();
    EXPECT_FALSE(FullScreenUp());
    EXPECT_EQ(Requests(AdFormat::AppOpen).size(), before + 1);
}

TEST_F(AdsTest, OverlappingLoadsKeepOneAdAndDestroyTheStaleOne) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    AdNetworkManager* layer = Layer();
    // The test keeps its own shared pointer so that it can still ask the ad whether it was
    // destroyed after the layer has let go of it.
    std::shared_ptr<svc::Ad> first = layer->interstitial();
    ASSERT_TRUE(first);
    // Two requests before either answers: the first request dropped the held ad at once.
    layer->CreateInterstitial();
    EXPECT_TRUE(first->destroyed());
    // Now two loads are under way at once. Whichever ad is not kept must be destroyed and must not
    // raise events for the one that is.
    layer->CreateInterstitial();
    Seconds(1.1f);
    std::shared_ptr<svc::Ad> held = layer->interstitial();
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->CanShowAd());
    int live = 0;
    // rfind at position 0 is a prefix test, so "RewardedInterstitial" lines do not count. The
    // three are the preload and the two requests above.
    for (const std::string& r : Net().requests()) live += r.rfind("Interstitial", 0) == 0;
    EXPECT_EQ(live, 3);
    Ads()->ShowInterstitialAd();
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(Net().fullScreenAd(), held.get()) << "the held ad is the one shown; the stale one raised nothing";
}

TEST_F(AdsTest, ReadinessChecksWhileAnInterstitialShowsLeaveItUpUntilClosed) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();  // the start-up's app-open ad
    Frames(2);
    Ads()->ShowInterstitialAd();
    ASSERT_TRUE(FullScreenUp());
    svc::Ad* shown = Net().fullScreenAd();
    // Each check on a miss requests a load; the loads land while the ad is still up.
    for (int i = 0; i < 90; ++i) {
        // The check is called for its side effect: once the shown ad no longer counts as
        // available, asking requests a new load, and the loop gives such loads time to land.
        Ads()->IsInterstitialAdAvailable();
        rt.Step(kDt);
    }
    // Same pointer as before the loop: a load that lands must not replace or destroy the ad on
    // screen, or the game would stay paused with nothing left to close.
    EXPECT_EQ(Net().fullScreenAd(), shown);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_TRUE(Net().CloseFullScreen());
    Frames(2);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_EQ(Net().fullScreenAd(), nullptr);
}

TEST_F(AdsTest, AFailedBannerMakesTheNextShowReloadBoth) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    EXPECT_TRUE(Layer()->IsBannerReady());
    plat::OverrideReachability(plat::NetworkReachability::NotReachable);
    // Only the second banner is loaded again, and it fails for lack of a network. Readiness covers
    // the pair, so one failure is enough to make it false.
    Layer()->RequestBanner2();
    Seconds(1.1f);
    EXPECT_FALSE(Layer()->IsBannerReady());
    EXPECT_TRUE(log.Contains("Banner ad failed to load with error: Network error"));
    plat::OverrideReachability(plat::NetworkReachability::ReachableViaLocalAreaNetwork);
    const size_t before = Requests(AdFormat::Banner).size();
    Ads()->ShowBanner();
    // Both banners are requested again, not just the one that failed.
    EXPECT_EQ(Requests(AdFormat::Banner).size(), before + 2);
    Seconds(1.1f);
    EXPECT_EQ(BannersUp(), 2);
}

// A banner shown before the policy turned banners off can still be taken away.
TEST_F(AdsTest, BannersHideAndTheRectangleGoesEvenWithTheirSwitchesOff) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    Ads()->ShowRectBanner();
    Seconds(1.1f);
    EXPECT_EQ(BannersUp(), 3);
    SetPolicy([](AdsRemoteSettings& p) {
        p.CanShowBanner = false;
        p.CanShowRectBanner = false;
    });
    Ads()->HideBanner();
    // The standard pair is gone and the rectangle is left. Hiding must not look at the switches,
    // or banners already up could no longer be removed.
    EXPECT_EQ(BannersUp(), 1);
    // Hiding the rectangle normally brings the standard banners back. Here CanShowBanner is off,
    // so their own gate keeps them down and the count reaches 0.
    Ads()->HideRectBanner();
    EXPECT_EQ(BannersUp(), 0);
    // The rectangle is let go of, not merely hidden.
    EXPECT_FALSE(Layer()->rectBanner());
}

TEST_F(AdsTest, HidingTheRectangleShowsTheStandardBannersThroughTheirGates) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    Ads()->HideBanner();
    EXPECT_EQ(BannersUp(), 0);
    // Hiding the rectangle doubles as a request to show the standard banners, so calling it after
    // HideBanner undoes that call.
    Ads()->HideRectBanner();
    EXPECT_EQ(BannersUp(), 2) << "even though no rectangle was ever shown";
}

TEST_F(AdsTest, PaidEventsReachAttributionWithTheFormatsType) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    Ads()->ShowRectBanner();
    Seconds(1.2f);
    std::vector<int> types;
    for (auto& r : Records(S().attributionSink()))
        if (r["kind"] == "impression") types.push_back(r["ad_type"]);
    // Two banners, the app-open ad, then the rectangle.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{0, 5, 5, 8}));
}

TEST_F(AdsTest, TheRewardedInterstitialRunsItsCallbackAtOnceAndIsOffByDefault) {
    StartAds();
    RealSeconds(3.1f);
    Net().CloseFullScreen();
    Frames(2);
    Ads()->ShowRewardedInterstitial(Reward());
    EXPECT_FALSE(FullScreenUp()) << "off by default";
    // Outlasts the half-second rewarded guard, so that if the refused call armed it, the next one
    // is still judged by the policy alone.
    Seconds(0.6f);
    SetPolicy([](AdsRemoteSettings& p) { p.CanShowRewardedInterstitial = true; });
    Ads()->ShowRewardedInterstitial(Reward());
    ASSERT_TRUE(FullScreenUp());
    RealSeconds(5.1f);
    Net().CloseFullScreen();
    Frames(2);
    // Two frames after the close the reward is already paid, without the 1 s delay and overlay
    // that a rewarded video has.
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(LoadingCanvas()->activeSelf());
}

TEST_F(AdsTest, AnAdKeptPastItsStandInsDoesNothing) {
    // The shared pointer keeps this ad alive after the network that created it has been replaced.
    std::shared_ptr<svc::Ad> banner = Net().CreateBanner(AdFormat::MediumRectangle, "unit", svc::AdPosition::Center);
    banner->LoadAd();
    Install(Live());  // the stand-ins that made it are gone
    // None of these calls may reach the old network, which is gone, or end up in the new one that
    // Net() now returns.
    banner->Show();
    banner->Hide();
    banner->LoadAd();
    banner->Destroy();
    EXPECT_FALSE(banner->visible());
    EXPECT_TRUE(Net().requests().empty()) << "the new network heard nothing of it";
}

}  // namespace
