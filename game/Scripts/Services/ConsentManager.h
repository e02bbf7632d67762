#pragma once
// The advertising consent flow: consent information update, the consent form where one is
// required, the TCF purpose consents read back, "AdsPersonalized" saved, the outcome reported and
// the consent mode handed to app analytics. Every way the flow can end raises onConsentFlowFinished.
#include <functional>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/services/consent.h"

class ConsentManager : public engine::Component {
public:
    std::function<void()> onInitializingAds;
    // Raised once per pass, on every ending; the argument says whether ads may be requested.
    engine::Event<bool> onConsentFlowFinished;

    void InitializeConsent();
    void OnConsentInfoUpdated(std::optional<engine::services::FormError> consentError);
    void OnDismissForm();
    void InitializeAds();

    bool datastore() const { return _datastore; }
    bool isAdPersonalized() const { return _isAdPersonalized; }
    bool finished() const { return finished_; }

private:
    void Finish();
    char _purposeConsentsDefault[engine::services::kTcfPurposeCount] = {};
    bool _datastore = false;
    bool _isAdPersonalized = false;
    bool finished_ = false;
};
