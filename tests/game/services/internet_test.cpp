// The no-internet popup follows the machine's reachability, checking every 5 s.
#include "services_fixture.h"

namespace {

struct InternetTest : ServicesFixture {
    InternetTest() { Install(Live()); }
    // Reads the canvas's own switch, which stays as it was set even when a parent object is
    // inactive.
    bool PopupUp() const { return Checker()->canvas->activeSelf(); }
    // Replaces the machine's real network state, so the result does not depend on where the test
    // runs.
    static void Online(bool on) {
        plat::OverrideReachability(on ? plat::NetworkReachability::ReachableViaLocalAreaNetwork
                                      : plat::NetworkReachability::NotReachable);
    }
};

TEST_F(InternetTest, ThePopupFollowsTheNetworkWithinFiveSeconds) {
    StartServices();
    // The checker comes on some time after the start; the ASSERT makes sure it is running before
    // the timing below is relied on.
    Seconds(3.1f);
    ASSERT_TRUE(Checker()->isActiveAndEnabled());
    EXPECT_FALSE(PopupUp());
    Online(false);
    // A full interval holds one check whatever its phase, so the popup must have followed by the
    // end of it.
    Seconds(5.0f);
    EXPECT_TRUE(PopupUp()) << "shown at the next check";
    Checker()->canvas->SetActive(false);  // hidden by other means
    Seconds(5.0f);
    EXPECT_TRUE(PopupUp()) << "shown again at every check while offline";
    Online(true);
    Seconds(5.0f);
    EXPECT_FALSE(PopupUp());
}

TEST_F(InternetTest, StoppingTheCheckerSetsThePopupOnceAndChecksNoMore) {
    StartServices();
    Seconds(3.1f);
    Online(false);
    Checker()->StopInternetChecker();
    EXPECT_FALSE(Checker()->gameObject()->activeSelf());
    Online(true);
    // Longer than two intervals of 5 s, so a checker still running would have had time to act.
    Seconds(11.0f);
    EXPECT_FALSE(Checker()->gameObject()->activeInHierarchy()) << "the popup lies under the checker and went with it";
}

TEST_F(InternetTest, WithTheRemoteSwitchOnThePopupNeverStarts) {
    // Written before the start so that this launch's fetch picks it up. The value true is the one
    // that keeps the checker's object switched off.
    WriteRemoteAdsSettings("{\"UseNoInternetPopup\":true}");
    StartServices();
    // Lets the fetch and activation finish before the network is taken away.
    Seconds(0.6f);
    Online(false);
    Seconds(10.0f);
    EXPECT_FALSE(Checker()->gameObject()->activeSelf());
    RemoteValue<std::string> local;
    EXPECT_FALSE(AppServicesManager::GetValueFromDefaults("AdsSettings", local)) << "no local default registered";
}

TEST_F(InternetTest, AMissingPopupSwitchesTheCheckerOff) {
    // No canvas is assigned. Within its first frame the component disables itself, so no later
    // check can touch the missing popup.
    auto* checker = engine::GameObject::Create("Checker")->AddComponent<InternetChecker>();
    Frames(1);
    EXPECT_FALSE(checker->enabled());
}

// Every pause and resume a component hears.
class PauseListener : public engine::Component {
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool p) override { heard.push_back(p); }
};

TEST_F(InternetTest, PlayResumesOnlyWhenTheLastPauseHoldGoes) {
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>();
    Frames(1);
    struct Case {
        const char* what;
        std::vector<const char*> releaseOrder;
    };
    // Releasing in both orders shows that neither source has priority: play goes on when the set
    // of holds is empty.
    for (const Case& c : {Case{"window restored behind the ad", {"minimised window", "full-screen ad"}},
                          Case{"ad closed while minimised", {"full-screen ad", "minimised window"}}}) {
        SCOPED_TRACE(c.what);
        listener->heard.clear();
        plat::HoldPause("full-screen ad");
        plat::HoldPause("minimised window");
        plat::HoldPause("minimised window");  // a second hold of one source counts once
        // Taken after the holds and before a frame runs, so any game time that passes during the
        // pause would show.
        const double at = engine::Time::time();
        Frames(5);
        EXPECT_DOUBLE_EQ(engine::Time::time(), at) << "no game time passes while held";
        plat::ReleasePause(c.releaseOrder[0]);
        Frames(2);
        EXPECT_TRUE(plat::pauseHeld());
        // Components hear changes of state, not single holds: three calls to HoldPause give one
        // true, and the first release gives nothing.
        EXPECT_EQ(listener->heard, std::vector<bool>{true}) << "one hold left: still paused";
        // In the second case this releases the window, which was held twice. One release is enough
        // because holds are kept by source and not counted.
        plat::ReleasePause(c.releaseOrder[1]);
        Frames(2);
        EXPECT_FALSE(plat::pauseHeld());
        EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
        EXPECT_GT(engine::Time::time(), at);
    }
}

TEST(Reachability, TheInterfacesAnswerAndTheOverrideWins) {
    // Clears an override that an earlier test may have left; the same call at the end keeps this
    // one from leaking into later tests.
    plat::OverrideReachability(std::nullopt);
    const auto machine = plat::Reachability();
    EXPECT_EQ(machine, plat::InterfaceReachability());
    plat::OverrideReachability(plat::NetworkReachability::NotReachable);
    EXPECT_EQ(plat::Reachability(), plat::NetworkReachability::NotReachable);
    plat::OverrideReachability(std::nullopt);
}

TEST(Links, OnlyPlainWebAddressesAreOpened) {
    // Keeps the test from opening a real browser; accepted links are still remembered for
    // lastOpenedLink.
    plat::SetLinksOpenBrowser(false);
    EXPECT_TRUE(plat::OpenLink("https://example.org/courier?id=1"));
    EXPECT_EQ(plat::lastOpenedLink(), "https://example.org/courier?id=1");
    // Refused are the other schemes, and web addresses with a space or a line break in them. A
    // refused link does not replace the last opened one, as the final check shows.
    for (const char* bad : {"file:///etc/passwd", "https://x.org/a b", "javascript:alert(1)", "https://x.org/\n;rm",
                            "market://details?id=1", ""})
        EXPECT_FALSE(plat::OpenLink(bad)) << bad;
    EXPECT_EQ(plat::lastOpenedLink(), "https://example.org/courier?id=1");
}

TEST(Vibration, EachCallIsCounted) {
    // The counter is shared by the whole process, so the test compares it with its earlier value
    // and not with zero.
    const int before = plat::vibrationCount();
    plat::Vibrate();
    plat::Vibrate();
    EXPECT_EQ(plat::vibrationCount(), before + 2);
}

}  // namespace
