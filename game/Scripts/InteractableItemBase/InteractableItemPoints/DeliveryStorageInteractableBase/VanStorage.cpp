/*
 * Turns the two rear gates in opposite directions, to 90 and -90 degrees when open and both to 0
 * when closed. The target comes from isOpen, not the argument, so isOpen must be set first.
 */
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/VanStorage.h"

#include "Scripts/SoundManager.h"
#include "engine/core/math.h"

namespace {
void Swing(engine::Transform* gate, float angle, float seconds) {
    if (!gate) return;
    // Ends an unfinished swing, which would otherwise compete with the new one.
    engine::Tweens::Kill(gate);
    const engine::Vec3 e = gate->localEulerAngles();
    engine::Tweens::RotateLocal(gate, engine::math::Euler(e.x, angle, e.z), seconds);
}
}  // namespace

void VanStorage::SetGate(bool) {
    Swing(leftGateTrans.get(), isOpen ? 90.0f : 0.0f, kTransferSeconds);
    Swing(rightGateTrans.get(), isOpen ? -90.0f : 0.0f, kTransferSeconds);
    if (SoundManager* s = SoundManager::Instance()) s->PlayAudioSource(s->gateOpenSFX.get(), false, 0);
}
