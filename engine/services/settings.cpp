/*
 * Lays the entries of a JSON object over a Settings that already holds values, so several sources
 * can be merged one after another and later ones win. MergeSettingsFile probes for the file, reads
 * it through ReadSmallFile under a size cap and hands the text to MergeSettingsJson, which passes
 * each known key to Take. A text that fails as a whole returns false with a reason in error, while
 * one bad entry only adds a warning to the Settings and the merge goes on.
 */
#include "engine/services/settings.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace engine::services {

using nlohmann::json;

bool ReadSmallFile(const std::string& path, size_t limit, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // Asks for one byte more than allowed, so no size query is needed: with a limit of 10, a
    // 10-byte file gives n = 10 and passes, and anything longer gives n = 11 and is refused.
    out.assign(limit + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit + 1));
    const auto n = static_cast<size_t>(in.gcount());
    if (n > limit) {
        out.clear();
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    // A file shorter than the buffer ends the read with eof and fail set, which is the normal
    // case, so only bad() counts as an error here.
    if (in.bad()) {
        out.clear();
        error = "cannot read " + path;
        return false;
    }
    out.resize(n);
    return true;
}

namespace {

// The field's type picks the JSON type that is accepted. An absent key returns silently and an
// accepted value returns from inside its branch, so reaching the last line means the entry was
// refused.
template <class T>
void Take(const json& j, const char* key, T& field, Settings& s) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) return void(field = it->get<bool>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string() && it->get_ref<const std::string&>().size() <= 4096)
            return void(field = it->get<std::string>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (it->is_number() && it->get<double>() >= 0) return void(field = static_cast<T>(it->get<double>()));
    } else {
        // A JSON 5.0 is not an integer to the parser and is refused here, whereas the
        // floating-point branch takes both 5 and 5.0.
        if (it->is_number_integer() && it->get<int64_t>() >= 0) return void(field = static_cast<T>(it->get<int64_t>()));
    }
    s.warnings.push_back(std::string("services settings: \"") + key + "\" has the wrong type; kept its value");
}

}  // namespace

bool MergeSettingsJson(std::string_view text, Settings& s, std::string& error) {
    // With exceptions off, a syntax error yields a discarded value. The check comes before any
    // Take, so a false return leaves s untouched.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the services settings are not a JSON object";
        return false;
    }
    Take(j, "dataDir", s.dataDir, s);
    Take(j, "remoteConfigFile", s.remoteConfigFile, s);
    Take(j, "adInitSeconds", s.adInitSeconds, s);
    Take(j, "adLoadSeconds", s.adLoadSeconds, s);
    Take(j, "adFill", s.adFill, s);
    Take(j, "rewardSeconds", s.rewardSeconds, s);
    Take(j, "paidMicros", s.paidMicros, s);
    Take(j, "currency", s.currency, s);
    Take(j, "network", s.network, s);
    Take(j, "memory", s.memory, s);
    Take(j, "consentRegion", s.consentRegion, s);
    Take(j, "analyticsAvailable", s.analyticsAvailable, s);
    Take(j, "analyticsSeconds", s.analyticsSeconds, s);
    Take(j, "remoteFetch", s.remoteFetch, s);
    Take(j, "sinkMaxBytes", s.sinkMaxBytes, s);
    Take(j, "adsType", s.adsType, s);
    Take(j, "attributionAppKey", s.attributionAppKey, s);
    Take(j, "consentTestDeviceId", s.consentTestDeviceId, s);
    if (auto u = j.find("liveUnits"); u != j.end() && u->is_object()) {
        Take(*u, "banner", s.liveUnits.banner, s);
        Take(*u, "banner2", s.liveUnits.banner2, s);
        Take(*u, "rectBanner", s.liveUnits.rectBanner, s);
        Take(*u, "interstitial", s.liveUnits.interstitial, s);
        Take(*u, "rewarded", s.liveUnits.rewarded, s);
        Take(*u, "rewardedInterstitial", s.liveUnits.rewardedInterstitial, s);
        Take(*u, "appOpen", s.liveUnits.appOpen, s);
    }
    // Take already refuses negative numbers, so only the upper end needs clamping: 1.5 becomes 1.
    if (s.adFill > 1) s.adFill = 1;
    return true;
}

bool MergeSettingsFile(const std::string& path, Settings& s, std::string& error) {
    // A path that cannot be opened here ends as a success with s unchanged, which makes the file
    // optional; ReadSmallFile would report the same path as an error.
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        return true;
    std::string text;
    if (!ReadSmallFile(path, kMaxServiceFileBytes, text, error)) return false;
    if (!MergeSettingsJson(text, s, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace engine::services
