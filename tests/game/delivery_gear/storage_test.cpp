// The vehicles' storage: the packet into the slot and back into the hand, the lid and gates, the
// order failure, and the presses that must not lose a packet.
#include <cmath>

#include "gear_fixture.h"

using engine::Transform;
using engine::Vec3;

namespace {

struct Storage : GearFixture {
    template <class T>
    T* On(VehicleBase* v) {
        T* s = v ? v->gameObject()->GetComponentInChildren<T>() : nullptr;
        EXPECT_NE(s, nullptr);
        return s;
    }
    float LidAngle(FoodDeliveryBox* box) const { return box->boxLidTrans->localEulerAngles().x; }
    // A gate's turn about Y in -180..180.
    static float Yaw(const engine::Ref<Transform>& gate) {
        const float y = std::fmod(gate->localEulerAngles().y + 540.0f, 360.0f) - 180.0f;
        return y;
    }
};

TEST_F(Storage, PutInAndTakeOutRunOnTheirClock) {
    FoodDeliveryBox* box = On<FoodDeliveryBox>(Spawn(0));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isOpen) << "closed at its first frame";
    Transform* packet = PacketInHand();
    StandAt(box);
    ASSERT_TRUE(holder()->IsSubscribed(box)) << "the courier's scan found the box";

    // In: the lid opens during the jump and is shut 0.25 s after the press; the packet sits in the slot.
    const double pressed = engine::Time::time();
    Press();
    EXPECT_TRUE(box->isOpen);
    EXPECT_TRUE(box->isTransfering);
    EXPECT_FALSE(holder()->HasItem());
    Seconds(0.15f);
    EXPECT_GT(LidAngle(box), 20.0f) << "the lid swings up while the packet flies";
    rt.AdvanceUntil([&] { return !box->isOpen; }, 1, kDt);
    EXPECT_NEAR(engine::Time::time() - pressed, 0.25, 0.04);
    Seconds(0.3f);
    EXPECT_FALSE(box->isTransfering);
    EXPECT_EQ(box->deliveryPacketTrans.get(), packet);
    EXPECT_EQ(packet->parent(), box->packetPosTrans.get());
    EXPECT_LT(glm::length(packet->localPosition()), 1e-4f);
    EXPECT_NEAR(std::abs(packet->localRotation().w), 1.0f, 1e-4f);
    EXPECT_NEAR(LidAngle(box), 0.0f, 0.5f);

    // Out: the packet leaves the slot at 0.25 s, the lid shuts at 0.5 s and the box is empty.
    const double out = engine::Time::time();
    Press();
    Seconds(0.1f);
    EXPECT_TRUE(box->isOpen);
    EXPECT_EQ(packet->parent(), box->packetPosTrans.get()) << "still in the slot before 0.25 s";
    rt.AdvanceUntil([&] { return holder()->HasItem(); }, 1, kDt);
    EXPECT_NEAR(engine::Time::time() - out, 0.25, 0.04);
    EXPECT_EQ(holder()->holdingItemObjTrans.get(), packet);
    EXPECT_FALSE(box->HoldsPacket());
    rt.AdvanceUntil([&] { return !box->isOpen; }, 1, kDt);
    EXPECT_NEAR(engine::Time::time() - out, 0.5, 0.04);
    Seconds(0.4f);
    EXPECT_EQ(packet->parent(), player()->GetItemHoldingParentTrans());
}

TEST_F(Storage, PressesThatMoveNoPacket) {
    FoodDeliveryBox* box = On<FoodDeliveryBox>(Spawn(0));
    ASSERT_NE(box, nullptr);
    StandAt(box);

    // Empty hands at an empty box: it opens, and the next such press closes it.
    Press();
    Seconds(0.3f);
    EXPECT_TRUE(box->isOpen);
    EXPECT_NEAR(LidAngle(box), 90.0f, 1.0f);
    Press();
    Seconds(0.3f);
    EXPECT_FALSE(box->isOpen);

    // Two presses inside one transfer make one transfer: the packet stays in.
    Transform* packet = PacketInHand();
    StandAt(box);
    Press();
    Press();
    Seconds(0.6f);
    EXPECT_EQ(box->deliveryPacketTrans.get(), packet);
    EXPECT_FALSE(holder()->HasItem());

    // A take-out into a full hand would drop one of two packets: the box only opens.
    Transform* second = PacketInHand();
    StandAt(box);
    Press();
    Seconds(0.6f);
    EXPECT_EQ(box->deliveryPacketTrans.get(), packet);
    EXPECT_EQ(holder()->holdingItemObjTrans.get(), second);
    EXPECT_TRUE(box->isOpen);

    // A press with nobody at the box only writes its line.
    player()->transform()->SetPosition(Vec3(40, 0.05f, 40));
    Seconds(0.4f);
    const int lines = CountLines("OnInteract");
    box->OnInteract();
    EXPECT_EQ(CountLines("OnInteract"), lines + 1);
    EXPECT_FALSE(box->isTransfering);
}

TEST_F(Storage, AnOrderFailureTakesTheStoredPacketBackToThePool) {
    FoodDeliveryBox* box = On<FoodDeliveryBox>(Spawn(0));
    ASSERT_NE(box, nullptr);
    // Failing with an empty box changes nothing.
    orders->onOrderFailed.Invoke();
    EXPECT_FALSE(box->HoldsPacket());
    EXPECT_FALSE(box->isOpen);

    Transform* packet = PacketInHand();
    StandAt(box);
    Press();
    Seconds(0.6f);
    ASSERT_EQ(box->deliveryPacketTrans.get(), packet);
    orders->onOrderFailed.Invoke();
    EXPECT_FALSE(box->HoldsPacket());
    EXPECT_FALSE(packet->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(box->isOpen) << "the lid stays as it was";

    // A failure between the hand-over and the lid's close returns the packet once, from the hand.
    Transform* again = PacketInHand();
    StandAt(box);
    Press();
    Seconds(0.6f);
    ASSERT_EQ(box->deliveryPacketTrans.get(), again);
    Press();
    Seconds(0.35f);
    ASSERT_TRUE(holder()->HasItem());
    orders->onOrderFailed.Invoke();
    EXPECT_FALSE(box->HoldsPacket());
    EXPECT_FALSE(holder()->HasItem());
    EXPECT_FALSE(again->gameObject()->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(holder()->HasItem());
}

TEST_F(Storage, AStalePacketGoesBackWhenItsVehicleReturns) {
    VehicleBase* bike = Spawn(0);
    FoodDeliveryBox* box = On<FoodDeliveryBox>(bike);
    ASSERT_NE(box, nullptr);
    Transform* packet = PacketInHand();
    StandAt(box);
    Press();
    Seconds(0.6f);
    ASSERT_TRUE(box->HoldsPacket());
    // The vehicle leaves the scene and comes back with no order in its drop stage.
    bike->gameObject()->SetActive(false);
    Frames(1);
    bike->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(box->HoldsPacket());
    EXPECT_FALSE(packet->gameObject()->activeSelf());
    // While away it heard no failure; back, it listens again.
    Transform* next = PacketInHand();
    StandAt(box);
    Press();
    Seconds(0.6f);
    ASSERT_EQ(box->deliveryPacketTrans.get(), next);
    orders->onOrderFailed.Invoke();
    EXPECT_FALSE(box->HoldsPacket());
}

TEST_F(Storage, TheVanGatesSwingApart) {
    VehicleManager::SetVehicleUnlockStatus(1, true);
    VanStorage* van = On<VanStorage>(Spawn(1));
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->gameObject()->GetComponentInChildren<FoodDeliveryBox>(), nullptr);
    StandAt(van);
    ASSERT_TRUE(holder()->IsSubscribed(van));
    Press();
    Seconds(0.35f);
    ASSERT_TRUE(van->isOpen);
    EXPECT_NEAR(Yaw(van->leftGateTrans), 90.0f, 1.0f);
    EXPECT_NEAR(Yaw(van->rightGateTrans), -90.0f, 1.0f);
    Press();
    Seconds(0.35f);
    EXPECT_NEAR(Yaw(van->leftGateTrans), 0.0f, 1.0f);
    EXPECT_NEAR(Yaw(van->rightGateTrans), 0.0f, 1.0f);
}

}  // namespace
