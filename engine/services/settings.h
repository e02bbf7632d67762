#pragma once
// Settings of the local service stand-ins and the game's service keys, from one JSON file
// (documented in the README) and command-line options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::services {

struct AdUnits {
    std::string banner, banner2, rectBanner, interstitial, rewarded, rewardedInterstitial, appOpen;
};

struct Settings {
    // Where the stand-ins keep their files; empty keeps everything in memory (tests).
    std::string dataDir;
    // The remote-configuration "server": a JSON object of key -> text. Empty: <dataDir>/remote_config.json.
    std::string remoteConfigFile;

    // Ad network.
    float adInitSeconds = 0.5f;
    float adLoadSeconds = 1.0f;
    double adFill = 1.0;          // share of loads that fill, 0..1
    float rewardSeconds = 5.0f;   // a rewarded ad must stay up this long to pay its reward
    int64_t paidMicros = 2500;    // paid per impression
    std::string currency = "USD";

    // The device: "" asks the machine, else "online"/"offline"; memory "" measures, else
    // "ok", "approaching" or "critical".
    std::string network;
    std::string memory;

    // Consent: "eea" asks for consent, "other" does not.
    std::string consentRegion = "eea";

    // Analytics and remote configuration.
    bool analyticsAvailable = true;   // the dependency check's answer
    float analyticsSeconds = 0.2f;    // each asynchronous step
    std::string remoteFetch = "auto"; // "auto" (from the file), "throttled", "pending"
    size_t sinkMaxBytes = 1 << 20;    // per JSON-lines file before it rotates

    // The game's service keys and ids (placeholders in the repository).
    std::string adsType = "test";     // "test" or "live"
    AdUnits liveUnits;
    std::string attributionAppKey;
    std::string consentTestDeviceId;

    // Lines that explain rejected entries (a wrong type, an unknown value).
    std::vector<std::string> warnings;
};

// Merges the file's entries into s. A missing file changes nothing and returns true; an
// unreadable, oversized or invalid file returns false with a reason; a wrongly typed entry keeps
// the value it had and adds a warning.
bool MergeSettingsFile(const std::string& path, Settings& s, std::string& error);
// Merges one JSON object (the same keys as the file).
bool MergeSettingsJson(std::string_view text, Settings& s, std::string& error);

// Largest settings or remote file read.
inline constexpr size_t kMaxServiceFileBytes = 1 << 20;

// Reads a whole file up to limit bytes; false when it is missing, unreadable or larger.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& out, std::string& error);

}  // namespace engine::services
