/*
 * Moves the lid to 90 degrees or back to 0 according to isOpen, not the argument, so isOpen must
 * be set before SetGate is called.
 */
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"

#include "Scripts/SoundManager.h"
#include "engine/core/math.h"

void FoodDeliveryBox::SetGate(bool) {
    if (engine::Transform* lid = boxLidTrans.get()) {
        // Drops a swing still running, so the new one starts from the angle reached.
        engine::Tweens::Kill(lid);
        const engine::Vec3 e = lid->localEulerAngles();
        engine::Tweens::RotateLocal(lid, engine::math::Euler(isOpen ? 90.0f : 0.0f, e.y, e.z), kTransferSeconds);
    }
    if (SoundManager* s = SoundManager::Instance()) s->PlayAudioSource(s->boxOpenSFX.get(), false, 0);
}
