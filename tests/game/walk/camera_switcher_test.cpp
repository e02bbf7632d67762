// The camera switcher: rest and live priorities, what the brain shows, and the switch counter that
// asks for an interstitial.
#include <vector>

#include "Scripts/Services/AdsCaller.h"
#include "walk_fixture.h"

namespace {

// Runs each test on three freshly built rigs and one target to follow. The ad settings are reached
// through static calls and do not belong to the fixture, so they are reset both before and after a
// test; otherwise a flag set by one test could leak into the next.
struct CameraSwitcherTest : WalkFixture {
    CameraSwitcher* s = nullptr;
    engine::Transform* target = nullptr;
    void SetUp() override {
        AdsCaller::ResetRemoteSettings();
        s = content::BuildCameraRigs(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        target = engine::GameObject::Create("Target")->transform();
        Frames(1);
    }
    void TearDown() override { AdsCaller::ResetRemoteSettings(); }
    // Prefers the registered instance and falls back to the new component only if no instance is
    // registered after the frame.
    AdsCaller* Ads() {
        auto* ads = engine::GameObject::Create("AdsCaller")->AddComponent<AdsCaller>();
        Frames(1);  // the facade takes its slot at its first frame
        return AdsCaller::Instance() ? AdsCaller::Instance() : ads;
    }
    // Copies the current settings, changes one flag and writes the whole set back, so the other
    // settings keep their values.
    static void SitOnBikeAd(bool on) {
        AdsRemoteSettings settings = AdsCaller::RemoteSettings();
        settings.SitOnBikeAd = on;
        AdsCaller::SetRemoteSettings(settings);
    }
};

TEST_F(CameraSwitcherTest, TheLiveRigStandsOneAboveItsRestAndTheBrainShowsIt) {
    engine::VirtualCamera* rigs[3] = {s->ThirPersonCamera(), s->VehicleThirdPersonCamera(),
                                      s->FirstPersonCamera()};
    // Read from the first rig only but used for all three, so the test also requires the rigs to
    // share one rest priority.
    const int rest = rigs[0]->priority;
    // Every order of switches, including the live one again.
    const int order[] = {0, 1, 1, 2, 0, 2, 2, 1, 0};
    std::vector<engine::VirtualCamera*> raised;
    // Declared after raised, so it is destroyed before the vector its handler writes to.
    const engine::Subscription heard = s->OnCameraSwitch().Add([&](engine::VirtualCamera* v) { raised.push_back(v); });
    for (int k : order) {
        if (k == 0) s->SwitchToThirdPersonCamera(target);
        if (k == 1) s->SwitchToVehicleThirdPersonCamera(target);
        if (k == 2) s->SwitchToFirstPersonCamera(target);
        // Switching to the live rig again must not stack: after 1, 1 in the order above, rig 1 is
        // still at rest + 1, not rest + 2.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rigs[i]->priority, rest + (i == k ? 1 : 0)) << "after " << k;
        EXPECT_EQ(s->currentVirtualCameraBase.get(), rigs[k]);
        EXPECT_EQ(rigs[k]->follow.get(), target);
        EXPECT_EQ(rigs[k]->lookAt.get(), target);
        // Live() must be right straight after the switch, while the brain is only asked once a
        // frame has run.
        EXPECT_EQ(engine::VirtualCamera::Live(), rigs[k]);
        Frames(1);
        EXPECT_EQ(s->mainCamera->GetComponent<engine::CameraBrain>()->activeVirtualCamera(), rigs[k]);
    }
    // Nine switches give nine events, so the repeats 1, 1 and 2, 2 are reported too.
    EXPECT_EQ(raised.size(), std::size(order));
}

TEST_F(CameraSwitcherTest, ADesignerSetStartRigStaysTheHighestAfterTheFirstSwitch) {
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* root = engine::GameObject::Create("Cams");
    auto make = [&](const char* n) {
        auto* v = engine::GameObject::Create(n, root->transform())->AddComponent<engine::VirtualCamera>();
        v->priority = 10;
        return v;
    };
    engine::VirtualCamera* a = make("A");
    engine::VirtualCamera* b = make("B");
    engine::VirtualCamera* c = make("C");
    auto* sw = root->AddComponent<CameraSwitcher>();
    sw->thirdPersonCamera = a;
    sw->vehicleThirdPersonCamera = b;
    sw->firstPersonCamera = c;
    // Marks b as current although it was never raised: all three rigs stand at 10. Merely taking
    // one off the rig being left would drop b to 9 on the first switch.
    sw->currentVirtualCameraBase = b;
    engine::Runtime::Current().EndBuild();
    sw->SwitchCamera(target, a);
    EXPECT_EQ(b->priority, 10) << "back to its rest, not below it";
    EXPECT_EQ(a->priority, 11);
    sw->SwitchCamera(target, b);
    EXPECT_EQ(engine::VirtualCamera::Live(), b);
}

TEST_F(CameraSwitcherTest, EveryFourthSwitchAsksForAnInterstitialWhileTheSwitchIsOn) {
    AdsCaller* ads = Ads();
    SitOnBikeAd(true);
    std::vector<int> requestsAfter;
    for (int i = 1; i <= 12; ++i) {
        // The same rig every time, so a switch that changes nothing on screen still counts.
        s->SwitchToThirdPersonCamera(target);
        requestsAfter.push_back(ads->interstitialRequests);
    }
    // Switches 4, 8 and 12 each ask once and restart the count, which is why ShowAd ends at 0
    // after the twelfth.
    const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
    EXPECT_EQ(requestsAfter, expected);
    EXPECT_EQ(s->ShowAd, 0);
}

TEST_F(CameraSwitcherTest, WithTheSwitchOffTheCountGrowsAndTheFirstSwitchAfterItTurnsOnAsks) {
    AdsCaller* ads = Ads();
    for (int i = 0; i < 7; ++i) s->SwitchToFirstPersonCamera(target);
    EXPECT_EQ(s->ShowAd, 7);
    EXPECT_EQ(ads->interstitialRequests, 0);
    // The count is already past four here, so the check has to be "at least", not "exactly". The
    // eighth switch makes one request, not two, and clears the whole count.
    SitOnBikeAd(true);
    s->SwitchToThirdPersonCamera(target);
    EXPECT_EQ(ads->interstitialRequests, 1);
    EXPECT_EQ(s->ShowAd, 0);
}

TEST_F(CameraSwitcherTest, NoAdFacadeYetStillRestartsTheCountAndAMissingRigChangesNothing) {
    ASSERT_EQ(AdsCaller::Instance(), nullptr);
    SitOnBikeAd(true);
    // The fourth switch is due an ad but has no facade to ask; the count must still return to 0.
    for (int i = 0; i < 4; ++i) s->SwitchToVehicleThirdPersonCamera(target);
    EXPECT_EQ(s->ShowAd, 0);
    // A null rig is refused before anything is counted: ShowAd stays 0 and the vehicle rig stays
    // current.
    s->SwitchCamera(target, nullptr);
    EXPECT_EQ(s->ShowAd, 0);
    EXPECT_EQ(s->currentVirtualCameraBase.get(), s->VehicleThirdPersonCamera());
}

}  // namespace
