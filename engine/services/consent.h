#pragma once
// A local consent service: decides from the configured region whether a form is needed, shows the
// form (drawn by the game's UI) and stores the answer under the standard TCF v2 keys in the
// platform's own preference store.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefStore;
}

namespace engine::services {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus s);

struct FormError {
    int code = 0;
    std::string message;
};

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    bool debugGeographyEea = false;
    std::vector<std::string> testDeviceHashedIds;
};

inline constexpr const char* kTcfPurposeConsents = "IABTCF_PurposeConsents";
inline constexpr const char* kTcfGdprApplies = "IABTCF_gdprApplies";
inline constexpr int kTcfPurposeCount = 11;

class Consent {
public:
    Consent(std::weak_ptr<bool> alive, PrefStore& platformPrefs) : alive_(std::move(alive)), prefs_(platformPrefs) {}

    void SetRaiseEventsOnMainThread(bool on) { mainThreadEvents_ = on; }
    void Update(const ConsentRequest& request, std::function<void(std::optional<FormError>)> done);
    ConsentStatus status() const { return status_; }
    bool CanRequestAds() const { return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired; }
    // Shows the form when the status is Required; the callback comes once it is answered (at once
    // when no form is needed).
    void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> done);

    // The form's side: shown, answered with a purpose string ('1' consents) or failed.
    bool formShowing() const { return formShowing_; }
    void AnswerForm(std::string_view purposeConsents);
    void FailForm(FormError error);
    static std::string AllPurposes(char c) { return std::string(kTcfPurposeCount, c); }

    PrefStore& platformPrefs() { return prefs_; }

private:
    std::weak_ptr<bool> alive_;
    PrefStore& prefs_;
    bool mainThreadEvents_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formShowing_ = false;
    std::function<void(std::optional<FormError>)> formDone_;
};

}  // namespace engine::services
