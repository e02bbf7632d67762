#pragma once
// The app-open ad: one held ad that expires 6 h after it loaded.
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/services/ad_network.h"

class AppOpenAdCaller : public engine::Component {
public:
    using Clock = std::chrono::steady_clock;

    std::string appOpenID = engine::services::TestUnits::AppOpen;
    static constexpr std::chrono::hours _appOpenTimeout{6};
    static constexpr float kShowDelay = 3.0f;

    void InitAppOpen();
    void RequestAndLoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void DestroyAppOpenAd();
    void SetAppOpenId(std::string id) { appOpenID = std::move(id); }
    const std::shared_ptr<engine::services::Ad>& appOpenAd() const { return _appOpenAd; }

    // A monotonic clock, so a change of the wall clock cannot stretch or cut the expiry; tests
    // move it forward.
    static Clock::time_point Now() { return Clock::now() + clockOffset; }
    static inline Clock::duration clockOffset{};

private:
    std::shared_ptr<engine::services::Ad> _appOpenAd;
    Clock::time_point _appOpenExpireTime{};
};
