#pragma once
// Draws what the local ad network and consent service put on screen: the consent form, the
// full-screen test ad with its close button and reward countdown, and the banner panels.
#include <vector>

#include "engine/core/object.h"
#include "engine/services/ad_network.h"
#include "engine/ui/ui.h"

namespace content {

class ServiceOverlay : public engine::Component {
public:
    static constexpr int kBannerSlots = 3;
    engine::Ref<engine::GameObject> consentPanel;
    engine::Ref<engine::GameObject> adPanel;
    engine::Ref<engine::Text> adTitle;
    engine::Ref<engine::Text> adCountdown;
    engine::Ref<engine::GameObject> bannerSlots[kBannerSlots];
    engine::Ref<engine::Text> bannerTexts[kBannerSlots];

    void Awake() override { banners_.reserve(8); }
    void LateUpdate() override;

private:
    std::vector<engine::services::Ad*> banners_;
    int shownAdId_ = -1;
    int shownSeconds_ = -1;
    int slotAd_[kBannerSlots] = {-1, -1, -1};
};

// Builds the overlay canvas under parent.
ServiceOverlay* BuildServiceOverlay(engine::GameObject* parent);

}  // namespace content
