/*
 * Keeps at most one item in a pedestrian's hand and matches the holding animation to it. HoldItem
 * attaches an item, GetHoldingItem passes it to the caller, and OnDeSpawn gives back whatever is
 * left when the body returns to the pool.
 */
#include "Scripts/NPCBase/NPCItemHolder.h"

#include "Scripts/Character/CharacterRigHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/NPCBase/NPCAnimationHandler.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"

namespace {
// An item without a pool marker has no pool to go to, so it is only hidden.
void ReturnItem(engine::Transform* item) {
    if (auto* marker = item->gameObject()->GetComponent<ObjectToPool>())
        marker->ReturnToPool();
    else
        item->gameObject()->SetActive(false);
}
}  // namespace

void NPCItemHolder::SetPose(bool holding) {
    if (NPCBase* body = npcBase.get())
        if (NPCAnimationHandler* anim = body->GetNPCAnimationHandler()) anim->SetHoldingItem(holding);
}

// Holding the same item again just re-attaches it. A null item empties the hand, sending back what
// was there.
void NPCItemHolder::HoldItem(engine::Transform* itemObjTrans) {
    // A second item would leave the first one in the hand for ever, out of its pool.
    if (engine::Transform* old = currentItemHoldingTrans.get(); old && old != itemObjTrans) {
        MyCustomLogs::LogWarning("NPCItemHolder => HoldItem() the hand was not empty; its item goes back");
        old->SetParent(nullptr, true);
        ReturnItem(old);
    }
    currentItemHoldingTrans = itemObjTrans;
    if (!itemObjTrans) {
        SetPose(false);
        return;
    }
    NPCBase* body = npcBase.get();
    CharacterRigHandler* rig = body ? body->GetCharacterRigHandler() : nullptr;
    engine::Transform* hand = rig ? rig->itemHoldingHandPosTrans.get() : nullptr;
    // Without a rig or hand the item hangs on this object. The local offsets are zeroed afterwards
    // so it sits exactly at the parent.
    itemObjTrans->SetParent(hand ? hand : transform(), false);
    itemObjTrans->SetLocalPosition(engine::Vec3(0));
    itemObjTrans->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    SetPose(true);
}

// Detaches the item where it is in the world and hands it over; from then on OnDeSpawn no longer
// returns it. An empty hand gives null.
engine::Transform* NPCItemHolder::GetHoldingItem() {
    engine::Transform* item = currentItemHoldingTrans.get();
    if (!item) return nullptr;
    item->SetParent(nullptr, true);
    currentItemHoldingTrans.reset();
    SetPose(false);
    return item;
}

void NPCItemHolder::OnDeSpawn() {
    engine::Transform* item = currentItemHoldingTrans.get();
    if (!item) return;
    // Cleared before the return, so the hand already counts as empty while the item goes back.
    currentItemHoldingTrans.reset();
    ReturnItem(item);
    SetPose(false);
}
