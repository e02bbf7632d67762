#pragma once
// The vehicles' neighbours plus what a delivery needs of them: the inventory's packets and an
// order system that offers one known item.
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/VanStorage.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/Vehicle/MobilePhoneHandler.h"
#include "gameplay/Scenes.h"
#include "tests/game/vehicles/vehicle_fixture.h"

struct GearFixture : VehicleFixture {
    InventoryManager* inventory = nullptr;

    GearFixture() {
        inventory = engine::GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        inventory->packetObjPrefab = &content::FoodPacketTemplate();
        Frames(1);
        inventory->StartCoroutine(inventory->Initialize());
        Frames(2);
    }
    PlayerItemHolder* holder() const { return player()->playerItemHolder.get(); }
    // A packet from the pool straight into the courier's hand.
    engine::Transform* PacketInHand() {
        engine::GameObject* go = inventory->GetPacket(player()->transform()->position(), engine::Quat(1, 0, 0, 0));
        holder()->HoldPacket(go->transform());
        Seconds(0.4f);
        return go->transform();
    }
    // Stands the courier beside a storage until his scan has found it.
    template <class Storage>
    void StandAt(Storage* s) {
        const engine::Vec3 at = s->transform()->position();
        player()->transform()->SetPosition(engine::Vec3(at.x + 0.9f, 0.05f, at.z));
        Seconds(0.3f);
    }
    void Press() { Tap(engine::Key::R); }
};
