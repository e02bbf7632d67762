#pragma once
// A local ad network: banners, medium rectangles and full-screen ads that load after a delay,
// fail by rule (offline, no fill), show as test panels drawn by the game's UI and pay in micros.
// Every callback is raised on the main thread from the frame loop; a destroyed ad raises nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::services {

enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class AdapterState { NotReady, Ready };

const char* AdFormatName(AdFormat f);

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const;
};

struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// The network's published test units, one per format (the two banners share one).
struct TestUnits {
    static constexpr const char* Banner = "sim-app-pub-0000000000000000/1000000001";
    static constexpr const char* MediumRectangle = "sim-app-pub-0000000000000000/1000000002";
    static constexpr const char* Interstitial = "sim-app-pub-0000000000000000/1000000003";
    static constexpr const char* Rewarded = "sim-app-pub-0000000000000000/1000000004";
    static constexpr const char* RewardedInterstitial = "sim-app-pub-0000000000000000/1000000005";
    static constexpr const char* AppOpen = "sim-app-pub-0000000000000000/1000000006";
};
// The reserved test-device identifier for emulators.
inline constexpr const char* kSimulatorDeviceId = "SIMULATOR";

class AdNetwork;

class Ad {
public:
    AdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    AdPosition position() const { return position_; }
    int id() const { return id_; }
    bool isBanner() const { return format_ == AdFormat::Banner || format_ == AdFormat::MediumRectangle; }

    // Banners: a view that shows itself when it loads, unless hidden.
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    // Every format.
    std::function<void(const AdValue&)> onPaid;
    // Full-screen formats.
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToShow;

    void LoadAd();  // banners
    bool loaded() const { return loaded_; }
    // Full-screen: loaded and not shown yet (each ad shows once).
    bool CanShowAd() const;
    // Full-screen: takes the screen (the game pauses); the rewarded kinds pay their reward after
    // the ad has been up for the reward time, when it closes. Banners: visible again.
    void Show(std::function<void(const Reward&)> onReward = {});
    void Hide();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    bool visible() const;
    bool showing() const { return showing_; }
    // Seconds until a showing rewarded ad has earned its reward (0 once earned).
    float rewardSecondsLeft() const;
    std::string responseText() const;

private:
    friend class AdNetwork;
    // None once the stand-ins that made it are gone: an ad kept past them (a view shown or hidden while
    // the game tears down) then does nothing.
    AdNetwork* Network() const { return networkAlive_.expired() ? nullptr : network_; }
    AdNetwork* network_ = nullptr;
    std::weak_ptr<bool> networkAlive_;
    AdFormat format_ = AdFormat::Banner;
    std::string unit_;
    AdPosition position_ = AdPosition::Top;
    int id_ = 0;
    bool loaded_ = false, loading_ = false, hidden_ = false, destroyed_ = false;
    bool shown_ = false, showing_ = false, paidThisLoad_ = false;
    double shownAt_ = 0;
    std::function<void(const Reward&)> onReward_;
};

class AdNetwork {
public:
    explicit AdNetwork(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}

    void SetRaiseEventsOnMainThread(bool on) { mainThreadEvents_ = on; }
    bool raisesEventsOnMainThread() const { return mainThreadEvents_; }
    void SetTestDeviceIds(std::vector<std::string> ids) { testDevices_ = std::move(ids); }
    const std::vector<std::string>& testDeviceIds() const { return testDevices_; }
    void Initialize(std::function<void(const std::map<std::string, AdapterState>&)> done);
    bool initialized() const { return initialized_; }

    using LoadDone = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;
    // Full-screen formats; the callback gets the ad or the error. A load asked before the
    // initialisation is served after it.
    void Load(AdFormat format, const std::string& unit, LoadDone done);
    // Banners and medium rectangles: a view that loads with LoadAd.
    std::shared_ptr<Ad> CreateBanner(AdFormat size, const std::string& unit, AdPosition position);

    // The player's side: what is on screen and the close button.
    Ad* fullScreenAd() const;
    // Fills out (cleared first) with the banners on screen.
    void VisibleBanners(std::vector<Ad*>& out) const;
    bool CloseFullScreen();
    // The consent form holds the screen: full-screen ads fail to show meanwhile.
    void SetScreenHeld(bool held) { screenHeld_ = held; }

    // Every request in order, "<format> <unit>" (the launch timeline reads it).
    const std::vector<std::string>& requests() const { return requests_; }
    int shownCount(AdFormat f) const;

private:
    friend class Ad;
    void StartLoad(const std::shared_ptr<Ad>& ad, LoadDone done);
    void After(float seconds, std::function<void()> fn);
    std::optional<AdError> LoadOutcome();
    void Track(const std::shared_ptr<Ad>& ad);

    std::weak_ptr<bool> alive_;
    bool mainThreadEvents_ = false;
    bool initialized_ = false, initializing_ = false;
    bool screenHeld_ = false;
    double fillCredit_ = 0;
    int nextId_ = 1;
    std::vector<std::string> testDevices_;
    std::vector<std::function<void()>> beforeInit_;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::vector<std::string> requests_;
    std::map<AdFormat, int> shown_;
};

}  // namespace engine::services
