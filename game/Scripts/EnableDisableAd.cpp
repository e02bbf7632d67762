#include "Scripts/EnableDisableAd.h"

#include "Scripts/Services/AdsCaller.h"

// Before the ad services start there is no facade, and the panel shows no ad.
void EnableDisableAd::OnEnable() {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowRectBanner();
}

void EnableDisableAd::OnDisable() {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->HideRectBanner();
}
