/*
 * Runs the consent flow and ends by telling listeners whether ads may be requested. A consent
 * already obtained or not required starts ads at once; a required one shows the form first, and
 * OnDismissForm then reads the purposes, saves the outcome and passes it to analytics. While the
 * component lives, each answer from the service leads to Finish. onInitializingAds has to be set
 * beforehand, or the ad start is skipped.
 */
#include "Scripts/Services/ConsentManager.h"

#include <algorithm>
#include <string>

#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/services.h"

namespace svc = engine::services;

void ConsentManager::InitializeConsent() {
    // Rearms Finish, so the flow can be run again.
    finished_ = false;
    svc::Services& services = svc::Services::Get();
    // Set before the request, so that the callbacks, which change this component, arrive on the
    // main thread.
    services.consent().SetRaiseEventsOnMainThread(true);
    services.ads().SetRaiseEventsOnMainThread(true);
    svc::ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
#ifndef NDEBUG
    // Development builds may pose as a test device in the EEA; release builds send no debug settings.
    if (!services.settings().consentTestDeviceId.empty()) {
        request.debugGeographyEea = true;
        request.testDeviceHashedIds = {"", services.settings().consentTestDeviceId};
    }
#endif
    engine::Ref<ConsentManager> self(this);
    services.consent().Update(request, [self](std::optional<svc::FormError> error) {
        if (ConsentManager* me = self.get()) me->OnConsentInfoUpdated(std::move(error));
    });
}

void ConsentManager::OnConsentInfoUpdated(std::optional<svc::FormError> consentError) {
    svc::Consent& consent = svc::Services::Get().consent();
    const svc::ConsentStatus status = consent.status();
    engine::Log::Info(std::string("Consent status: ") + svc::ConsentStatusName(status));
    // The status is tested before the error, so an earlier consent still starts ads when the
    // update failed.
    if (status == svc::ConsentStatus::Obtained) {
        _isAdPersonalized = engine::Prefs::GetInt(SaveKeys::AdsPersonalized, 1) == 1;
        InitializeAds();
        return Finish();
    }
    if (status == svc::ConsentStatus::NotRequired) {
        engine::Log::Info("initializeAds For Non EEa Area");
        InitializeAds();
        return Finish();
    }
    if (consentError || status != svc::ConsentStatus::Required) return Finish();
    engine::Ref<ConsentManager> self(this);
    consent.LoadAndShowConsentFormIfRequired([self](std::optional<svc::FormError> formError) {
        ConsentManager* me = self.get();
        if (!me) return;
        if (formError) {
            engine::Log::Error(formError->message);
            return me->Finish();
        }
        engine::Log::Info("Show Form For EEa Area");
        me->OnDismissForm();
    });
}

void ConsentManager::OnDismissForm() {
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (analytics) analytics->ReportConsentEvent("ConsentForm_Shown");
    // Outside text: only the first eleven characters are looked at, and only '1' consents.
    const std::string purposes = svc::Services::Get().consent().platformPrefs()
                                     .GetString(svc::kTcfPurposeConsents).value_or("");
    engine::Log::Error(" 2 purposeConsents.Length" + std::to_string(purposes.size()));
    svc::Services::Get().consent().platformPrefs().GetInt(svc::kTcfGdprApplies);
    // Positions that a short answer does not reach count as refused, and nothing of an earlier run
    // remains.
    std::fill(std::begin(_purposeConsentsDefault), std::end(_purposeConsentsDefault), '0');
    // Without an answer nothing is saved or reported, and the earlier choice stands.
    if (purposes.empty()) return Finish();
    const size_t n = std::min<size_t>(purposes.size(), svc::kTcfPurposeCount);
    for (size_t i = 0; i < n; ++i) {
        _purposeConsentsDefault[i] = purposes[i];
        engine::Log::Info("Purpose " + std::to_string(i + 1) + ": " + std::string(1, purposes[i] == '1' ? '1' : '0'));
    }
    // Purposes count from 1, so purpose p sits at p - 1. "1111001011" passes the list below;
    // "111100101" fails, as purpose 10 is absent.
    auto consented = [&](std::initializer_list<int> list) {
        for (int p : list)
            if (static_cast<size_t>(p) > purposes.size() || purposes[p - 1] != '1') return false;
        return true;
    };
    if (consented({1, 2, 3, 4, 7, 9, 10})) {
        _isAdPersonalized = true;
        engine::Prefs::SetInt(SaveKeys::AdsPersonalized, 1);
        if (analytics) analytics->ReportConsentEvent("ConsentForm_Granted");
    } else {
        // Every refusal is saved, so a later launch never reads an old "personalised" answer.
        _isAdPersonalized = false;
        engine::Prefs::SetInt(SaveKeys::AdsPersonalized, 0);
        if (analytics) analytics->ReportConsentEvent("ConsentForm_Denied");
    }
    // Depends on purpose 1 alone, so storage can be granted while personalised ads are refused.
    _datastore = _purposeConsentsDefault[0] == '1';
    if (analytics) analytics->SetConsentDetails(_datastore, _isAdPersonalized);
    // A refusal of personalisation does not itself stop ads; the consent service decides.
    if (svc::Services::Get().consent().CanRequestAds()) InitializeAds();
    Finish();
}

void ConsentManager::InitializeAds() {
    engine::Log::Info(" InitializeAds");
    if (onInitializingAds) onInitializingAds();
}

void ConsentManager::Finish() {
    if (finished_) return;
    // Set before Invoke, so a listener that leads back into Finish cannot fire the event twice.
    finished_ = true;
    onConsentFlowFinished.Invoke(svc::Services::Get().consent().CanRequestAds());
}
