/*
 * Draws the test ads and the consent form of the local services as plain UI. BuildServiceOverlay
 * creates the panels once, hidden, and hands their pointers to the component. From then on
 * LateUpdate reads the services every frame and shows, hides or relabels the panels to match. The
 * buttons go the other way: they only tell a service what was pressed, and the panel changes when
 * LateUpdate next sees the new state. Remembered ids and seconds keep texts and layout from being
 * rewritten on each frame.
 */
#include "services/ServiceOverlay.h"

#include <cmath>
#include <string>

#include "engine/services/services.h"
#include "ui/UiParts.h"

namespace content {

namespace svc = engine::services;

namespace {

// Gives the anchor as a fraction of the parent, with (0, 0) at the lower left. LateUpdate uses the
// same point as pivot, so a TopRight banner has its own top right corner in the corner of the
// screen and never hangs over the edge.
engine::Vec2 AnchorOf(svc::AdPosition p) {
    switch (p) {
        case svc::AdPosition::Top: return {0.5f, 1.0f};
        case svc::AdPosition::Bottom: return {0.5f, 0.0f};
        case svc::AdPosition::TopLeft: return {0.0f, 1.0f};
        case svc::AdPosition::TopRight: return {1.0f, 1.0f};
        case svc::AdPosition::BottomLeft: return {0.0f, 0.0f};
        case svc::AdPosition::BottomRight: return {1.0f, 0.0f};
        case svc::AdPosition::Center: return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enum; such a banner goes to the top centre.
    return {0.5f, 1.0f};
}

engine::Text* Label(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size, float fontSize,
                    const char* text) {
    auto* t = UiChild(name, parent, anchor, size)->AddComponent<engine::Text>();
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->SetFontSize(fontSize);
    t->SetText(text);
    return t;
}

// The label gets the full size of the button, so its centred text sits in the middle. No action is
// attached; the caller adds one through the returned button.
engine::Button* MakeButton(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                           const char* text, engine::Color color) {
    engine::GameObject* go = UiChild(name, parent, anchor, size);
    go->AddComponent<engine::Image>()->color = color;
    auto* b = go->AddComponent<engine::Button>();
    Label("Text", go, {0.5f, 0.5f}, size, 30, text)->color = engine::Color(1, 1, 1, 1);
    return b;
}

}  // namespace

void ServiceOverlay::LateUpdate() {
    svc::Services& services = svc::Services::Get();
    if (consentPanel) {
        const bool form = services.consent().formShowing();
        // SetActive is called only on a real change, here and for the other panels, so a steady
        // state costs no more than a comparison per frame.
        if (consentPanel->activeSelf() != form) consentPanel->SetActive(form);
    }
    svc::Ad* ad = services.ads().fullScreenAd();
    if (adPanel && adPanel->activeSelf() != (ad != nullptr)) adPanel->SetActive(ad != nullptr);
    if (ad) {
        // A new id means another ad has taken the screen. Setting the seconds to -1 forces the
        // countdown text to be written below, even when the new ad starts at the same number the
        // last one ended on.
        if (ad->id() != shownAdId_ && adTitle) {
            adTitle->SetText(std::string("TEST AD - ") + svc::AdFormatName(ad->format()));
            shownSeconds_ = -1;
        }
        shownAdId_ = ad->id();
        const bool rewarded = ad->format() == svc::AdFormat::Rewarded || ad->format() == svc::AdFormat::RewardedInterstitial;
        // Rounding up keeps the promise honest: 4.2 s left reads as 5, 0.3 s as 1, and 0 appears
        // only once the time is really over. Ads without a reward stay at 0, so their text is
        // written once.
        const int seconds = rewarded ? static_cast<int>(std::ceil(ad->rewardSecondsLeft())) : 0;
        if (seconds != shownSeconds_ && adCountdown) {
            adCountdown->SetText(!rewarded     ? "Close the ad to go back to the game"
                                 : seconds > 0 ? "Reward in " + std::to_string(seconds) + " s"
                                               : "Reward earned - close the ad to collect it");
            shownSeconds_ = seconds;
        }
    } else {
        // Forgetting the id makes the next ad count as new, even if it is the same one shown
        // again.
        shownAdId_ = -1;
    }
    services.ads().VisibleBanners(banners_);
    // Slots are filled in the order of the list. A slot past its end gets no ad and is hidden, and
    // banners beyond kBannerSlots are not drawn.
    for (int i = 0; i < kBannerSlots; ++i) {
        svc::Ad* b = i < static_cast<int>(banners_.size()) ? banners_[i] : nullptr;
        engine::GameObject* slot = bannerSlots[i].get();
        if (!slot) continue;
        if (slot->activeSelf() != (b != nullptr)) slot->SetActive(b != nullptr);
        // Size, place and text are set only when the slot receives a different ad.
        if (!b || b->id() == slotAd_[i]) continue;
        slotAd_[i] = b->id();
        auto* rt = slot->GetComponent<engine::RectTransform>();
        const engine::Vec2 anchor = AnchorOf(b->position());
        rt->SetAnchors(anchor, anchor);
        rt->pivot = anchor;
        const bool rect = b->format() == svc::AdFormat::MediumRectangle;
        rt->sizeDelta = rect ? engine::Vec2(600, 500) : engine::Vec2(960, 120);
        // Two banners at one position stack instead of covering each other.
        float offset = 0;
        // Adds up the heights of earlier banners at the same position; 500 and 120 must match the
        // sizes set above. With a medium rectangle and then a banner both at the bottom, the
        // banner is raised by 500.
        for (int j = 0; j < i; ++j)
            if (banners_[j]->position() == b->position()) offset += banners_[j]->format() == svc::AdFormat::MediumRectangle ? 500 : 120;
        // Positive y points up, so banners at the top move down from the edge, and those at the
        // bottom or centre move up.
        rt->anchoredPosition = engine::Vec2(0, anchor.y > 0.5f ? -offset : offset);
        if (bannerTexts[i])
            bannerTexts[i]->SetText(std::string("TEST AD - ") + (rect ? "Medium rectangle" : "Banner"));
    }
}

// The canvas order of 300 places this above the on-foot controls, which use 10. The root itself
// stays active, because LateUpdate has to run to bring up the hidden panels.
ServiceOverlay* BuildServiceOverlay(engine::GameObject* parent) {
    engine::GameObject* root = Child("ServiceOverlay", parent);
    root->AddComponent<engine::Canvas>()->sortingOrder = 300;
    root->AddComponent<engine::RectTransform>();
    auto* overlay = root->AddComponent<ServiceOverlay>();

    for (int i = 0; i < ServiceOverlay::kBannerSlots; ++i) {
        // Anchor and size are only starting values; LateUpdate replaces them when a banner takes
        // the slot.
        engine::GameObject* slot = UiChild("TestBanner", root, {0.5f, 1.0f}, {960, 120});
        slot->AddComponent<engine::Image>()->color = engine::Color(0.95f, 0.85f, 0.2f, 1.0f);
        overlay->bannerTexts[i] = Label("Text", slot, {0.5f, 0.5f}, {900, 100}, 34, "TEST AD");
        overlay->bannerTexts[i]->color = engine::Color(0.1f, 0.1f, 0.1f, 1);
        overlay->bannerSlots[i] = slot;
        slot->SetActive(false);
    }

    engine::GameObject* ad = UiChild("TestAdPanel", root);
    ad->GetComponent<engine::RectTransform>()->Stretch();
    ad->AddComponent<engine::Image>()->color = engine::Color(0.12f, 0.16f, 0.3f, 1.0f);
    overlay->adTitle = Label("Title", ad, {0.5f, 0.65f}, {1600, 140}, 90, "TEST AD");
    overlay->adCountdown = Label("Countdown", ad, {0.5f, 0.45f}, {1600, 80}, 42, "");
    Label("Note", ad, {0.5f, 0.35f}, {1600, 60}, 28, "A local stand-in of the ad network; no real ad is shown");
    // The press only asks the service to close the ad. The panel disappears when fullScreenAd()
    // returns null, so a refusal by the service would leave it standing. The service is fetched at
    // the moment of the click, so the handler holds no pointer.
    MakeButton("CloseButton", ad, {0.93f, 0.9f}, {180, 90}, "Close", engine::Color(0.75f, 0.2f, 0.2f, 1))
        ->onClick.AddForever([] { svc::Services::Get().ads().CloseFullScreen(); });
    ad->SetActive(false);
    overlay->adPanel = ad;

    engine::GameObject* consent = UiChild("ConsentForm", root);
    consent->GetComponent<engine::RectTransform>()->Stretch();
    // The dark layer covers the whole screen but is see-through, so the game stays visible behind
    // the dialog.
    consent->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.7f);
    engine::GameObject* box = UiChild("Dialog", consent, {0.5f, 0.5f}, {1300, 700});
    box->AddComponent<engine::Image>()->color = engine::Color(0.96f, 0.96f, 0.96f, 1);
    Label("Title", box, {0.5f, 0.85f}, {1200, 90}, 54, "Courier asks for your consent")->color = engine::Color(0.1f, 0.1f, 0.1f, 1);
    auto* body = Label("Body", box, {0.5f, 0.58f}, {1150, 260}, 30,
                       "We and our partners store and read information on your device to show ads, measure them "
                       "and improve the game. You can consent to all purposes, to the essential ones only, or to none.");
    body->color = engine::Color(0.15f, 0.15f, 0.15f, 1);
    body->alignment = engine::TextAnchor::MiddleCenter;
    // The three buttons differ only in the string of '1' and '0' characters they pass to
    // AnswerForm. None of them hides the form itself; it goes when formShowing() turns false.
    MakeButton("ConsentButton", box, {0.2f, 0.15f}, {340, 100}, "Consent", engine::Color(0.15f, 0.5f, 0.9f, 1))
        ->onClick.AddForever([] { svc::Services::Get().consent().AnswerForm(svc::Consent::AllPurposes('1')); });
    MakeButton("EssentialButton", box, {0.5f, 0.15f}, {340, 100}, "Essential only", engine::Color(0.4f, 0.4f, 0.45f, 1))
        ->onClick.AddForever([] { svc::Services::Get().consent().AnswerForm("11000010110"); });
    MakeButton("DoNotConsentButton", box, {0.8f, 0.15f}, {340, 100}, "Do not consent", engine::Color(0.4f, 0.4f, 0.45f, 1))
        ->onClick.AddForever([] { svc::Services::Get().consent().AnswerForm(svc::Consent::AllPurposes('0')); });
    consent->SetActive(false);
    overlay->consentPanel = consent;
    return overlay;
}

}  // namespace content
