/*
 * Takes consent from a request to a stored answer. Update works out the status from the region,
 * the test device list and any stored purposes; LoadAndShowConsentFormIfRequired opens the form
 * only when that status is Required, and AnswerForm or FailForm closes it. The screen hold on the
 * ad service lasts as long as the form, so each way of closing it must release the hold.
 */
#include "engine/services/consent.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"

namespace engine::services {

const char* ConsentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

void Consent::Update(const ConsentRequest& request, std::function<void(std::optional<FormError>)> done) {
    const Settings& s = Services::Get().settings();
    // The debug geography counts only for a listed device, and an empty configured id never
    // matches.
    const bool listed = !s.consentTestDeviceId.empty() &&
                        std::find(request.testDeviceHashedIds.begin(), request.testDeviceHashedIds.end(),
                                  s.consentTestDeviceId) != request.testDeviceHashedIds.end();
    const bool eea = s.consentRegion == "eea" || (request.debugGeographyEea && listed);
    const bool stored = prefs_.GetString(kTcfPurposeConsents).has_value();
    const bool offline = platform::Reachability() == platform::NetworkReachability::NotReachable;
    Services::After(alive_, s.analyticsSeconds, [this, eea, stored, offline, done = std::move(done)] {
        if (offline) {
            // The last known answer still counts; nothing new can be learned.
            status_ = stored ? ConsentStatus::Obtained : ConsentStatus::Unknown;
            if (done) done(FormError{1, "Network error"});
            return;
        }
        // Outside the region a stored answer is not considered. Inside it, a stored answer gives
        // Obtained and none gives Required.
        status_ = !eea ? ConsentStatus::NotRequired : stored ? ConsentStatus::Obtained : ConsentStatus::Required;
        if (done) done(std::nullopt);
    });
}

void Consent::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> done) {
    if (status_ != ConsentStatus::Required) {
        Services::After(alive_, 0, [done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    formShowing_ = true;
    formDone_ = std::move(done);
    Services::Get().ads().SetScreenHeld(true);
}

void Consent::AnswerForm(std::string_view purposeConsents) {
    if (!formShowing_) return;
    std::string clean;
    // Whatever is not '1' becomes '0', and characters past the eleventh are cut: "1x1" is stored
    // as "101".
    for (char c : purposeConsents.substr(0, kTcfPurposeCount)) clean += c == '1' ? '1' : '0';
    prefs_.SetString(kTcfPurposeConsents, clean);
    prefs_.SetInt(kTcfGdprApplies, 1);
    status_ = ConsentStatus::Obtained;
    formShowing_ = false;
    Services::Get().ads().SetScreenHeld(false);
    auto done = std::move(formDone_);
    // A moved-from std::function has an unspecified state, so the member is cleared explicitly.
    formDone_ = nullptr;
    Services::After(alive_, 0, [done = std::move(done)] {
        if (done) done(std::nullopt);
    });
}

void Consent::FailForm(FormError error) {
    // Status and stored answer stay untouched, so a Required status lets the form be shown again.
    if (!formShowing_) return;
    formShowing_ = false;
    Services::Get().ads().SetScreenHeld(false);
    auto done = std::move(formDone_);
    formDone_ = nullptr;
    Services::After(alive_, 0, [done = std::move(done), error] {
        if (done) done(error);
    });
}

}  // namespace engine::services
