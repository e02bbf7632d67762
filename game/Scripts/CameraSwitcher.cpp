#include "Scripts/CameraSwitcher.h"

#include <climits>

#include "Scripts/MyCustomLogs.h"
#include "Scripts/Services/AdsCaller.h"

void CameraSwitcher::Awake() {
    ClaimInstance();
    TakeRestingPriorities();
}

void CameraSwitcher::TakeRestingPriorities() {
    const engine::Ref<engine::VirtualCamera> rigs[3] = {thirdPersonCamera, vehicleThirdPersonCamera,
                                                        firstPersonCamera};
    for (int i = 0; i < 3; ++i) {
        resting_[i].rig = rigs[i];
        resting_[i].priority = rigs[i] ? rigs[i]->priority : 0;
    }
    // A designer-set live rig starts one above its rest.
    if (engine::VirtualCamera* live = currentVirtualCameraBase.get())
        live->priority = RestingPriority(live) + 1;
    restingTaken_ = true;
}

int CameraSwitcher::RestingPriority(const engine::VirtualCamera* rig) const {
    for (const Resting& r : resting_)
        if (r.rig && r.rig.get() == rig) return r.priority;
    return rig ? rig->priority : 0;
}

void CameraSwitcher::SwitchCamera(engine::Transform* targetTrans, engine::VirtualCamera* virtualCamera) {
    if (!virtualCamera) {
        MyCustomLogs::LogError("CameraSwitcher => SwitchCamera() camera reference is missing");
        return;
    }
    if (!restingTaken_) TakeRestingPriorities();
    // Rigs known here go back to their rest and the new one stands one above its own; an unknown
    // rig falls back to plain steps of one.
    if (engine::VirtualCamera* current = currentVirtualCameraBase.get()) {
        bool known = false;
        for (const Resting& r : resting_) known |= r.rig.get() == current;
        current->priority = known ? RestingPriority(current) : current->priority - 1;
    }
    currentVirtualCameraBase = virtualCamera;
    virtualCamera->follow = targetTrans;
    virtualCamera->lookAt = targetTrans;
    bool known = false;
    for (const Resting& r : resting_) known |= r.rig.get() == virtualCamera;
    virtualCamera->priority = known ? RestingPriority(virtualCamera) + 1 : virtualCamera->priority + 1;
    onCameraSwitch.Invoke(virtualCamera);

    if (AdsCaller::RemoteSettings().SitOnBikeAd && ShowAd >= 3) {
        // No ad facade yet (services not started, headless runs): the count still restarts.
        if (AdsCaller* ads = AdsCaller::Instance()) ads->ShowInterstitialAd();
        ShowAd = 0;
    } else if (ShowAd < INT_MAX) {
        ++ShowAd;
    }
}
