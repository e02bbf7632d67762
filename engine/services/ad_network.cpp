/*
 * Simulates an ad service, from the load request to the payment and the reward. The network keeps
 * only weak pointers, so an ad lives as long as its owner, a full-screen load or a queued callback
 * holds it. A load waits in beforeInit_ until Initialize has finished, then takes its own delay
 * and gets its result from LoadOutcome. Show and CloseFullScreen change the state at once but
 * leave the game's callbacks to After, whose lambdas test destroyed_ again when they run.
 */
#include "engine/services/ad_network.h"

#include <algorithm>
#include <cmath>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"

namespace engine::services {

namespace {
// Show takes the pause under this name; CloseFullScreen and Destroy must release it under the same
// one.
constexpr const char* kPauseSource = "full-screen ad";
}

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MediumRectangle: return "MediumRectangle";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
        case AdFormat::AppOpen: return "AppOpen";
    }
    return "?";
}

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

void AdNetwork::After(float seconds, std::function<void()> fn) {
    Services::After(alive_, seconds, std::move(fn));
}

// Only the first call counts; a later one returns without calling its done.
void AdNetwork::Initialize(std::function<void(const std::map<std::string, AdapterState>&)> done) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    After(Services::Get().settings().adInitSeconds, [this, done = std::move(done)] {
        initialized_ = true;
        initializing_ = false;
        if (done) done({{"SimAdapter", AdapterState::Ready}});
        auto waiting = std::move(beforeInit_);
        beforeInit_.clear();
        for (auto& fn : waiting) fn();
    });
}

// Fills by a running credit, not by chance: with adFill 0.4 the credit goes 0.4, 0.8, 1.2, so the
// third load fills and leaves 0.2, and the fifth fills next. An offline load returns first and
// adds no credit.
std::optional<AdError> AdNetwork::LoadOutcome() {
    if (platform::Reachability() == platform::NetworkReachability::NotReachable)
        return AdError{2, "Network error"};
    fillCredit_ += std::clamp(Services::Get().settings().adFill, 0.0, 1.0);
    // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.
    if (fillCredit_ + 1e-9 >= 1.0) {
        fillCredit_ -= 1.0;
        return std::nullopt;
    }
    return AdError{3, "No fill"};
}

void AdNetwork::Track(const std::shared_ptr<Ad>& ad) {
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(ad);
}

void AdNetwork::StartLoad(const std::shared_ptr<Ad>& ad, LoadDone done) {
    requests_.push_back(std::string(AdFormatName(ad->format_)) + " " + ad->unit_);
    ad->loading_ = true;
    std::weak_ptr<Ad> weak = ad;
    // The caller's handle keeps a full-screen ad alive only once it is handed over; until then the
    // load itself holds it.
    std::shared_ptr<Ad> holder = ad->isBanner() ? nullptr : ad;
    auto run = [this, weak, holder, done = std::move(done)] {
        After(Services::Get().settings().adLoadSeconds, [this, weak, holder, done] {
            // A banner whose owner dropped it during the delay is gone here, and its load ends
            // without a callback.
            std::shared_ptr<Ad> a = holder ? holder : weak.lock();
            if (!a || a->destroyed_) return;
            a->loading_ = false;
            std::optional<AdError> err = a->unit_.empty() ? AdError{1, "Invalid request"} : LoadOutcome();
            if (err) {
                a->loaded_ = false;
                if (a->isBanner()) {
                    if (a->onLoadFailed) a->onLoadFailed(*err);
                } else if (done) {
                    done(nullptr, err);
                }
                return;
            }
            a->loaded_ = true;
            a->paidThisLoad_ = false;
            if (a->isBanner()) {
                if (a->onLoaded) a->onLoaded();
                // The flags are read after onLoaded because it may have changed them. This Show
                // also counts and pays the banner.
                if (!a->destroyed_ && !a->hidden_) a->Show();
            } else if (done) {
                done(a, std::nullopt);
            }
        });
    };
    if (initialized_)
        run();
    else
        beforeInit_.push_back(std::move(run));
}

void AdNetwork::Load(AdFormat format, const std::string& unit, LoadDone done) {
    auto ad = std::make_shared<Ad>();
    ad->network_ = this;
    ad->networkAlive_ = alive_;
    ad->format_ = format;
    ad->unit_ = unit;
    ad->id_ = nextId_++;
    Track(ad);
    StartLoad(ad, std::move(done));
}

// Nothing loads yet, and the caller must keep the pointer, as ads_ holds it only weakly. A size
// other than MediumRectangle becomes Banner.
std::shared_ptr<Ad> AdNetwork::CreateBanner(AdFormat size, const std::string& unit, AdPosition position) {
    auto ad = std::make_shared<Ad>();
    ad->network_ = this;
    ad->networkAlive_ = alive_;
    ad->format_ = size == AdFormat::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner;
    ad->unit_ = unit;
    ad->position_ = position;
    ad->id_ = nextId_++;
    Track(ad);
    return ad;
}

Ad* AdNetwork::fullScreenAd() const {
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->showing_ && !a->isBanner()) return a.get();
    return nullptr;
}

void AdNetwork::VisibleBanners(std::vector<Ad*>& out) const {
    out.clear();
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->isBanner() && a->visible()) out.push_back(a.get());
}

bool AdNetwork::CloseFullScreen() {
    Ad* ad = fullScreenAd();
    if (!ad) return false;
    std::shared_ptr<Ad> keep;
    for (auto& w : ads_)
        if (auto a = w.lock(); a.get() == ad) keep = a;
    // Must be worked out while showing_ is still true: rewardSecondsLeft returns 0 for an ad that
    // is not showing, so after the next line a rewarded ad would count as earned however early it
    // was closed.
    const bool earned = (ad->format_ == AdFormat::Rewarded || ad->format_ == AdFormat::RewardedInterstitial) &&
                        ad->rewardSecondsLeft() <= 0;
    ad->showing_ = false;
    platform::ReleasePause(kPauseSource);
    auto reward = std::move(ad->onReward_);
    ad->onReward_ = nullptr;
    // Raised from the frame loop after the game has resumed: reward first, then closed.
    After(0, [keep, earned, reward] {
        if (keep->destroyed_) return;
        if (earned && reward) reward(Reward{"coins", 10.0});
        // Tested again because the reward callback may have destroyed the ad.
        if (!keep->destroyed_ && keep->onClosed) keep->onClosed();
    });
    return true;
}

int AdNetwork::shownCount(AdFormat f) const {
    auto it = shown_.find(f);
    return it == shown_.end() ? 0 : it->second;
}

void Ad::LoadAd() {
    AdNetwork* net = Network();
    if (!net || destroyed_ || !isBanner()) return;
    loaded_ = false;
    // StartLoad needs the owning pointer, which an Ad does not store, so it is looked up in the
    // network's list.
    for (auto& w : net->ads_)
        if (w.lock().get() == this) return net->StartLoad(w.lock(), nullptr);
}

// True does not promise that Show succeeds: another full-screen ad or a held screen still makes it
// refuse.
bool Ad::CanShowAd() const { return !isBanner() && loaded_ && !shown_ && !destroyed_; }

bool Ad::visible() const {
    if (destroyed_) return false;
    return isBanner() ? loaded_ && !hidden_ : showing_;
}

float Ad::rewardSecondsLeft() const {
    if (!showing_) return 0;
    // With rewardSeconds at 5, an ad shown at 100 has 2 left at 103 and 0 from 105 on.
    const double left = Services::Get().settings().rewardSeconds - (Time::unscaledTime() - shownAt_);
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

std::string Ad::responseText() const { return "{ \"adapter\": \"SimAdapter\", \"unit\": \"" + unit_ + "\" }"; }

void Ad::Show(std::function<void(const Reward&)> onReward) {
    AdNetwork* net = Network();
    if (destroyed_ || !net) return;
    std::shared_ptr<Ad> self;
    for (auto& w : net->ads_)
        if (w.lock().get() == this) self = w.lock();
    if (!self) return;
    const AdValue paid{Services::Get().settings().paidMicros, Services::Get().settings().currency};
    if (isBanner()) {
        hidden_ = false;
        // Showing a banner again after Hide does not pay twice for one load. A banner not loaded
        // yet only has hidden_ cleared, and its load shows it on success.
        if (loaded_ && !paidThisLoad_) {
            paidThisLoad_ = true;
            net->shown_[format_]++;
            net->After(0, [self, paid] {
                if (!self->destroyed_ && self->onPaid) self->onPaid(paid);
            });
        }
        return;
    }
    std::optional<AdError> refused;
    // An ad that was already used gets code 4 even while another one is on screen.
    if (!loaded_ || shown_)
        refused = AdError{4, "The ad has already been shown or is not ready"};
    else if (net->fullScreenAd() || net->screenHeld_)
        refused = AdError{5, "Another full-screen item is already showing"};
    if (refused) {
        net->After(0, [self, e = *refused] {
            if (!self->destroyed_ && self->onFailedToShow) self->onFailedToShow(e);
        });
        return;
    }
    shown_ = true;
    showing_ = true;
    shownAt_ = Time::unscaledTime();
    onReward_ = std::move(onReward);
    net->shown_[format_]++;
    platform::HoldPause(kPauseSource);
    net->After(0, [self, paid] {
        if (!self->destroyed_ && self->onPaid) self->onPaid(paid);
    });
}

void Ad::Hide() {
    if (isBanner()) hidden_ = true;
}

// The ad leaves without onClosed or a reward, even if one was earned.
void Ad::Destroy() {
    if (destroyed_) return;
    if (showing_ && Network()) {
        showing_ = false;
        platform::ReleasePause(kPauseSource);
    }
    destroyed_ = true;
    // Clearing the callbacks also frees what they captured, which may include a pointer to this
    // very ad.
    onLoaded = nullptr;
    onLoadFailed = nullptr;
    onPaid = nullptr;
    onClosed = nullptr;
    onFailedToShow = nullptr;
    onReward_ = nullptr;
}

}  // namespace engine::services
