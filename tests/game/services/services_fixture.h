#pragma once
// The services tree of the first scene, built headless with the local stand-ins in a temporary
// data directory; the memory probe is set by hand.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Services/AdNetworkManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/AppServicesManager.h"
#include "Scripts/Services/CheckMemoryState.h"
#include "Scripts/Services/InternetChecker.h"
#include "Scripts/Services/MemoryMonitor.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "game_fixture.h"
#include "services/ServicesRoot.h"

namespace svc = engine::services;
namespace plat = engine::platform;

struct ServicesFixture : GameFixture {
    std::string dir;
    plat::FixedMemoryProbe* memory = nullptr;
    engine::GameObject* root = nullptr;

    ServicesFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = ::testing::TempDir() + "courier_services_" + std::to_string(getpid()) + "_" + info->test_suite_name() +
              "_" + info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ServicesFixture() override {
        svc::Services::Install(QuietServices());
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // Services as the game plays against them, with short designed delays.
    svc::Settings Live() const {
        svc::Settings s = QuietServices();
        s.dataDir = dir;
        s.memory = "";
        s.adFill = 1;
        s.adInitSeconds = 0.5f;
        s.adLoadSeconds = 1.0f;
        s.analyticsSeconds = 0.1f;
        s.rewardSeconds = 5.0f;
        s.consentRegion = "eea";
        return s;
    }
    void Install(svc::Settings s) {
        svc::Services::Install(std::move(s));
        auto probe = std::make_unique<plat::FixedMemoryProbe>(*plat::MemoryLevelFigures("ok"));
        memory = probe.get();
        plat::InstallMemoryProbe(std::move(probe));
    }
    void SetMemory(const char* level) { memory->figures = *plat::MemoryLevelFigures(level); }
    // Builds the tree and runs its first frame (monitor and analytics on); ads start 3 s later.
    void StartServices() {
        root = content::BuildServicesRoot();
        Frames(1);
    }
    // Ends this run's services (the next launch of the game), keeping the data directory.
    void EndRun() {
        if (root) engine::GameObject::Destroy(root);
        root = nullptr;
        Frames(1);
        AdsCaller::ResetRemoteSettings();
        AppServicesManager::ClearDefaults();
    }
    // Past the ads' start, the network's initialisation and the preloads.
    void StartAds() {
        StartServices();
        Seconds(3.0f + 0.5f + 1.2f);
    }
    // Real time, which also runs while an ad pauses the game.
    void RealSeconds(float s) {
        for (float t = 0; t < s; t += kDt) rt.Step(kDt);
    }

    static svc::Services& S() { return svc::Services::Get(); }
    static svc::AdNetwork& Net() { return S().ads(); }
    static AdsCaller* Ads() { return AdsCaller::Instance(); }
    AdNetworkManager* Layer() const { return root->GetComponentInChildren<AdNetworkManager>(true); }
    AppOpenAdCaller* AppOpen() const { return root->GetComponentInChildren<AppOpenAdCaller>(true); }
    AppServicesManager* AppServices() const { return root->GetComponentInChildren<AppServicesManager>(true); }
    InternetChecker* Checker() const { return root->GetComponentInChildren<InternetChecker>(true); }
    engine::GameObject* LoadingCanvas() const { return Layer()->LoadingCanvas.get(); }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary) << text;
    }
    // The remote "server" with one "AdsSettings" value.
    void WriteRemoteAdsSettings(const std::string& json) const {
        WriteFile(svc::Services::kRemoteConfigFile, nlohmann::json{{"AdsSettings", json}}.dump());
    }

    static std::vector<nlohmann::json> Records(const svc::JsonLinesSink& sink) {
        std::vector<nlohmann::json> out;
        for (const std::string& line : sink.recent()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // App-analytics custom events in order.
    static std::vector<std::string> AppEvents() {
        std::vector<std::string> out;
        for (auto& r : Records(S().appAnalyticsSink()))
            if (r["kind"] == "event") out.push_back(r["event"]);
        return out;
    }
    static int AppEventCount(const std::string& name) {
        int n = 0;
        for (const std::string& e : AppEvents()) n += e == name;
        return n;
    }
    static std::vector<std::string> Requests(svc::AdFormat f) {
        std::vector<std::string> out;
        const std::string prefix = std::string(svc::AdFormatName(f)) + " ";
        for (const std::string& r : Net().requests())
            if (r.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
};
