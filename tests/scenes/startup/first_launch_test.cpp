// A first launch on a fresh data directory, with the local services as a player meets them: the
// consent form, the answer's keys, the way to gameplay, the launch events on file, and the
// interstitial of the fourth camera switch pausing play until it is closed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

namespace {

namespace svc = engine::services;

struct FirstLaunch : GameFixture {
    std::string dir;

    FirstLaunch() {
        dir = ::testing::TempDir() + "courier_first_launch_XXXXXX";
        if (!mkdtemp(dir.data())) dir.clear();
        Install("online");
    }
    void Install(const char* network) {
        svc::Settings s = QuietServices();
        s.network = network;
        s.dataDir = dir;
        s.consentRegion = "eea";
        s.adFill = 1;
        s.adInitSeconds = 0.5f;
        s.adLoadSeconds = 1.0f;
        s.analyticsSeconds = 0.1f;
        // The remote policy allows the camera-switch interstitial.
        std::ofstream(std::filesystem::path(dir) / svc::Services::kRemoteConfigFile)
            << nlohmann::json{{"AdsSettings", "{\"SitOnBikeAd\":true}"}}.dump();
        svc::Services::Install(std::move(s));
    }
    ~FirstLaunch() override {
        svc::Services::Install(QuietServices());
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    // Frames until pred holds, at most maxSeconds of real time (an ad stops game time).
    bool FramesUntil(const std::function<bool()>& pred, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kDt) {
            if (pred()) return true;
            rt.Step(kDt);
        }
        return pred();
    }
    bool Click(const std::string& path) {
        std::string why;
        const bool ok = eng.ui().ClickPath(path, &why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }
    // The records of one of the stand-ins' files, as written to disk.
    std::vector<nlohmann::json> FileRecords(const char* name) const {
        svc::Services::Get().Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(std::filesystem::path(dir) / name);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }
    // "kind" or "kind:event" of each app-analytics record on file.
    std::vector<std::string> AppFileEntries() const {
        std::vector<std::string> out;
        for (const nlohmann::json& r : FileRecords(svc::Services::kAppAnalyticsFile)) {
            std::string e = r.value("kind", "?");
            if (e == "event") e += ":" + r.value("event", "");
            out.push_back(e);
        }
        return out;
    }
};

TEST_F(FirstLaunch, ConsentThenGameplayThenTheFourthCameraSwitchShowsAnInterstitial) {
    ASSERT_FALSE(dir.empty());
    content::StartGame();
    svc::Services& services = svc::Services::Get();
    ASSERT_EQ(services.settings().network, "online");

    // The consent form comes up in the first scene and holds it there.
    ASSERT_TRUE(FramesUntil([&] { return services.consent().formShowing(); }, 5.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Consent");
    ASSERT_TRUE(Click("ServiceOverlay/ConsentForm/Dialog/ConsentButton"));
    Frames(2);
    EXPECT_FALSE(services.consent().formShowing());
    EXPECT_EQ(services.platformPrefs().GetString("IABTCF_PurposeConsents").value_or(""), "11111111111");
    EXPECT_EQ(services.platformPrefs().GetInt("IABTCF_gdprApplies").value_or(-1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("AdsPersonalized", -1), 1);

    // On to gameplay, its start-up done.
    ASSERT_TRUE(FramesUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                            20.0f));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenu");
    ASSERT_TRUE(FramesUntil([] { return AdsCaller::Instance() != nullptr; }, 5.0f)) << "the ads start 3 s in";
    ASSERT_TRUE(AdsCaller::RemoteSettings().SitOnBikeAd) << "the remote policy was fetched and activated";
    ASSERT_TRUE(FramesUntil([&] { return AdsCaller::Instance()->IsInterstitialAdAvailable(); }, 5.0f));

    // The launch as the app-analytics file has it: collection on once the dependency check
    // passed, the sign-up property, then the consent form's events and the consent detail.
    const std::vector<std::string> launch = AppFileEntries();
    const std::vector<std::string> expected = {"collection", "user_property", "event:ConsentForm_Shown",
                                               "event:ConsentForm_Granted", "consent"};
    ASSERT_GE(launch.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(launch.begin(), launch.begin() + expected.size()), expected);
    const std::vector<nlohmann::json> game = FileRecords(svc::Services::kGameAnalyticsFile);
    ASSERT_FALSE(game.empty());
    EXPECT_EQ(game.front().value("kind", ""), "initialize");
    const std::vector<nlohmann::json> attribution = FileRecords(svc::Services::kAttributionFile);
    ASSERT_FALSE(attribution.empty());
    EXPECT_EQ(attribution.front().value("kind", ""), "init");

    // The courier's taking control was the first switch; the fourth shows the interstitial.
    CameraSwitcher* cameras = CameraSwitcher::Instance();
    ASSERT_NE(cameras, nullptr);
    ASSERT_EQ(cameras->ShowAd, 1);
    engine::Transform* target = cameras->ThirPersonCamera()->follow.get();
    for (int i = 2; i <= 3; ++i) {
        cameras->SwitchCamera(target, cameras->ThirPersonCamera());
        Frames(1);
        EXPECT_EQ(services.ads().fullScreenAd(), nullptr) << "switch " << i;
    }
    cameras->SwitchCamera(target, cameras->ThirPersonCamera());
    Frames(1);
    ASSERT_NE(services.ads().fullScreenAd(), nullptr) << "the fourth switch";
    EXPECT_EQ(services.ads().fullScreenAd()->format(), svc::AdFormat::Interstitial);
    EXPECT_TRUE(engine::Application::isPaused());
    const double pausedAt = engine::Time::time();
    for (int i = 0; i < 60; ++i) rt.Step(kDt);
    EXPECT_NE(services.ads().fullScreenAd(), nullptr) << "up until the player closes it";
    EXPECT_DOUBLE_EQ(engine::Time::time(), pausedAt) << "play stands still behind the ad";

    ASSERT_TRUE(Click("ServiceOverlay/TestAdPanel/CloseButton"));
    Frames(2);
    EXPECT_EQ(services.ads().fullScreenAd(), nullptr);
    EXPECT_FALSE(engine::Application::isPaused());
    Frames(10);
    EXPECT_GT(engine::Time::time(), pausedAt) << "play goes on after the close";
    EXPECT_EQ(cameras->ShowAd, 0);

    bool shownEvent = false;
    for (const std::string& e : AppFileEntries()) shownEvent |= e == "event:Show_AdmobInterstitial";
    EXPECT_TRUE(shownEvent);
}

// Offline from the first frame: every step fails its own way and the game still gets to play.
TEST_F(FirstLaunch, OfflineAtEveryStepTheGameStillReachesPlay) {
    ASSERT_FALSE(dir.empty());
    Install("offline");
    content::StartGame();
    svc::Services& services = svc::Services::Get();

    ASSERT_TRUE(FramesUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                            30.0f))
        << "the consent flow's dead end still moves the first scene on";
    EXPECT_TRUE(log.Contains("Consent status: Unknown")) << "the update failed; nothing stored to go by";
    EXPECT_FALSE(log.Contains("Show Form For EEa Area"));
    EXPECT_EQ(engine::Prefs::GetInt("AdsPersonalized", -1), -1) << "nobody was asked, nothing saved";
    ASSERT_TRUE(FramesUntil([] { return AdsCaller::Instance() != nullptr; }, 5.0f));
    Seconds(2.0f);
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_FALSE(AdsCaller::RemoteSettings().SitOnBikeAd) << "the remote policy never arrived";
    EXPECT_TRUE(log.Contains("Interstitial ad failed to load with error: Network error"));
    engine::GameObject* popup = eng.ui().FindByPath("PluginInitializer/AdsCaller/InternetChecker/NoInternetPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeInHierarchy()) << "the no-internet popup is up";

    AnalyticsManager* analytics = AnalyticsManager::Instance();
    ASSERT_NE(analytics, nullptr);
    AdsCaller::Instance()->ShowInterstitialAd();
    Frames(2);
    EXPECT_EQ(services.ads().fullScreenAd(), nullptr);
    EXPECT_FALSE(engine::Application::isPaused());
    const double at = engine::Time::time();
    Seconds(1.0f);
    EXPECT_GT(engine::Time::time(), at) << "play goes on";
}

}  // namespace
