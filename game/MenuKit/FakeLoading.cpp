/*
 * Wraps the base bar's enable and disable steps with banner calls, skipped when there is no
 * AdsCaller; an empty NextPanel is skipped too.
 */
#include "MenuKit/FakeLoading.h"

#include "Scripts/Services/AdsCaller.h"

void FakeLoading::OnEnable() {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowRectBanner();
    TimedLoadingBar::OnEnable();
}

void FakeLoading::OnDisable() {
    if (AdsCaller* ads = AdsCaller::Instance()) ads->HideRectBanner();
    TimedLoadingBar::OnDisable();
}

void FakeLoading::Finish() {
    if (NextPanel) NextPanel->SetActive(true);
    gameObject()->SetActive(false);
}
