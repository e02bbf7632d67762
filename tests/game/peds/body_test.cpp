// The pedestrian body: hits and death, spawn and despawn, orders, hand and thank-you.
#include <string>

#include "Scripts/NPCBase/NPCItemHolder.h"
#include "peds_fixture.h"
#include "rammer.h"

using engine::Vec3;

namespace {

// Gives each test one female pedestrian, borrowed from the pool and stood at (0, 0, 10), with two
// frames already run before the test touches it. The pool keeps owning the body: a test that
// returns it can be handed the same pointer at the next spawn, so state left on b matters from one
// spawn to the next.
struct Body : PedsFixture {
    NPCBase* b = nullptr;
    Body() {
        // The base must be named here, because inside this struct plain Body means the struct
        // itself and not the fixture's spawning method.
        b = PedsFixture::Body(FemaleLook(), Vec3(0, 0, 10));
        Frames(2);
    }
    // Registers the template before asking for a copy. One test calls this twice while the first
    // packet is still in a hand, and relies on getting a different packet the second time.
    engine::GameObject* Packet() {
        pool->RegisterObject(&content::FoodPacketTemplate(), 1, nullptr);
        return pool->GetPooledObject(&content::FoodPacketTemplate(), Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
    }
};
}  // namespace

TEST_F(Body, HitThresholds) {
    struct Hit {
        float damage, stun;
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        bool dies;
        float stunTotal;
    };
    // The first two rows bracket the damage limit: a hit of 8 is survived, one of 8.01 kills
    // without any stun. The third repeats the survivable hit, and the stuns sum to 1 + 1 = 2, past
    // 1.5. In the last row 0.5 damage is far too little, so its stun of 2 does the killing.
    const Case cases[] = {
        {"a fifth of the health with a short stun", {{8, 1}}, false, 1},
        {"just over two fifths", {{8.01f, 0}}, true, 0},
        {"two short stuns add up past 1.5", {{8, 1}, {8, 1}}, true, 2},
        {"a vehicle's contact, whatever its damage", {{0.5f, 2}}, true, 2},
    };
    for (const Case& c : cases) {
        NPCBase* n = PedsFixture::Body(FemaleLook(), Vec3(5, 0, 10));
        Frames(2);
        // The stun total outlives a return to the pool, and the next row may get the same copy.
        // Without this reset the first row's 1 would still be there when the second row expects
        // exactly 0.
        n->currentStunDuration = 0;  // a fresh body for each row
        for (const Hit& h : c.hits) n->TakeDamage(h.damage, Vec3(5, 1, 9), NatureElementType::Solid, h.stun);
        EXPECT_EQ(n->IsDead(), c.dies) << c.what;
        EXPECT_FLOAT_EQ(n->currentStunDuration, c.stunTotal) << c.what;
        EXPECT_EQ(n->GetCharacterRigHandler()->isRagDoll, c.dies) << c.what;
        EXPECT_EQ(AnimatorOf(n)->GetBool("IsDead"), c.dies) << c.what;
        // Given back so that the next row's body does not share the spot at (5, 0, 10) with this
        // one.
        n->objectToPool->ReturnToPool();
    }
    // Only the second row deals 8.01, so this line shows that the damage reaches the log, printed
    // with six decimals.
    EXPECT_TRUE(log.Contains("damageValue = 8.010000"));
}

TEST_F(Body, AVehicleHitPlaysTheGendersSoundAndFellsTheBodyOnce) {
    // An order is given first, so that the zero movement checked below must come from the death
    // and not from a body that was never told to walk.
    b->SetMovement(Vec3(0, 0, 1));
    // The contact lies 1 m up and half a metre behind the body. The stun of 2 is what kills;
    // damage of 5 alone is under the limit.
    b->TakeDamage(5, b->transform()->position() + Vec3(0, 1, -0.5f), NatureElementType::Solid, 2);
    Frames(1);
    EXPECT_TRUE(sound->femaleHitSFX->isPlaying());
    EXPECT_FALSE(sound->maleHitSFX->isPlaying());
    EXPECT_TRUE(b->IsDead());
    EXPECT_FLOAT_EQ(AnimatorOf(b)->GetFloat("MovementMagnitude"), 0);
    EXPECT_EQ(b->GetBasicMovement()->movementValue, Vec3(0));
    // The limbs fall: the push went to the ragdoll, not to the body it turned kinematic.
    const float headBefore = b->GetCharacterRigHandler()->rigsParentTrans->position().y;
    Seconds(1.5f);
    EXPECT_LT(b->GetCharacterRigHandler()->rigsParentTrans->position().y, headBefore - 0.3f) << "it lies down";

    // Stopped by hand so that a second start would show. The stun total is kept for the same
    // reason: a hit that still counted would raise it by 2.
    sound->femaleHitSFX->Stop();
    const float stun = b->currentStunDuration;
    b->TakeDamage(50, Vec3(0), NatureElementType::Solid, 2);
    Frames(1);
    EXPECT_FALSE(sound->femaleHitSFX->isPlaying()) << "a dead body is not hit again";
    EXPECT_FLOAT_EQ(b->currentStunDuration, stun);
}

// A walking body's limbs only follow its bones: they stay out of the physics world until a ram
// fells it, and leave it again when the body goes back to its pool.
TEST_F(Body, TheLimbsJoinThePhysicsWorldOnlyWhileTheBodyLiesRagdolled) {
    CharacterRigHandler* rig = b->GetCharacterRigHandler();
    ASSERT_GE(rig->bodyRbs.size(), 10u);
    const auto limbsInWorld = [&] {
        int n = 0;
        for (auto& limb : rig->bodyRbs) n += limb->inWorld() ? 1 : 0;
        return n;
    };
    const auto jointsBuilt = [&] {
        int n = 0;
        for (auto& j : rig->bodyjoints) n += j->built() ? 1 : 0;
        return n;
    };
    // The baseline for the whole test. The ram is destroyed before the final count, so an equal
    // number at the end means that neither it nor the limbs left anything in the physics world.
    const int walking = eng.physics().collisionObjectCount();
    b->SetMovement(Vec3(0, 0, 1));
    Seconds(0.5f);
    EXPECT_EQ(limbsInWorld(), 0);
    EXPECT_EQ(jointsBuilt(), 0);
    EXPECT_EQ(eng.physics().collisionObjectCount(), walking);

    // A heavy body comes at it head-on at 10 m/s.
    const Vec3 at = b->transform()->position();
    // The ram starts 5 m ahead and closes at about 13 m/s, its own 10 plus the walker's 3, so they
    // meet in under 0.4 s. Without gravity and with its rotation frozen it keeps a straight line,
    // its underside 0.9 - 0.8 = 0.1 m off the ground.
    auto* ram = engine::GameObject::Create("Ram");
    ram->SetLayer(content::kVehicleComponentLayer);
    ram->transform()->SetPosition(at + Vec3(0, 0.9f, 5));
    ram->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2.0f, 1.6f, 1.5f));
    auto* body = ram->AddComponent<engine::Rigidbody>();
    body->SetMass(900);
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetVelocity(Vec3(0, 0, -10));
    auto* rammer = ram->AddComponent<Rammer>();
    // Stops at the death and not after a fixed time, so the contact count below covers just the
    // ram's way up to the kill.
    rt.AdvanceUntil([&] { return b->IsDead(); }, 1.5f, kDt);
    ASSERT_TRUE(b->IsDead()) << "rammer contacts: " << rammer->hits;
    EXPECT_EQ(rammer->hits, 1);
    Frames(1);
    EXPECT_EQ(limbsInWorld(), static_cast<int>(rig->bodyRbs.size()));
    EXPECT_EQ(jointsBuilt(), static_cast<int>(rig->bodyjoints.size()));
    for (auto& c : rig->bodyColliders) EXPECT_NE(c->attachedRigidbody(), b->RB()) << "limb colliders ride their limbs";
    const float hips = rig->rigsParentTrans->position().y;
    // The ram goes before the fall is measured, so it can neither prop the body up nor push it
    // down.
    engine::GameObject::Destroy(ram);
    Seconds(1.5f);
    EXPECT_LT(rig->rigsParentTrans->position().y, hips - 0.3f) << "it lies down";

    // No frame runs between the return and the two checks: the limbs and joints must be gone as
    // soon as the call comes back.
    b->objectToPool->ReturnToPool();
    EXPECT_EQ(limbsInWorld(), 0);
    EXPECT_EQ(jointsBuilt(), 0);
    NPCBase* again = PedsFixture::Body(FemaleLook(), Vec3(0, 0, 20));
    ASSERT_EQ(again, b);
    Frames(2);
    EXPECT_EQ(limbsInWorld(), 0) << "back out on the pavement it walks animated";
    EXPECT_EQ(eng.physics().collisionObjectCount(), walking);
}

TEST_F(Body, OrdersToTheDeadAreRefusedOnceEach) {
    b->TakeDamage(20, Vec3(0), NatureElementType::Solid, 2);
    // Compared as a difference, so lines logged before the orders do not count. Two orders must
    // add exactly two lines.
    const int before = log.Count("Should Not Move");
    b->SetMovement(Vec3(1, 0, 0));
    b->SetMovement(Vec3(0, 0, 1));
    EXPECT_EQ(log.Count("Should Not Move") - before, 2);
    EXPECT_EQ(b->GetBasicMovement()->movementValue, Vec3(0));
    b->SetRotation(Vec3(1, 0, 0));
    EXPECT_EQ(b->GetBasicMovement()->rotationValue, Vec3(0));
}

TEST_F(Body, ADeadBodyHoldingAPacketComesBackWholeAtItsNextSpawn) {
    engine::GameObject* packet = Packet();
    // The packet is in the hand when the body dies, so returning the body also has to empty the
    // hand and undo the holding pose.
    b->GetNPCItemHolder()->HoldItem(packet->transform());
    EXPECT_FLOAT_EQ(AnimatorOf(b)->GetLayerWeight(1), 1);
    b->TakeDamage(20, Vec3(0), NatureElementType::Solid, 2);
    b->currentStunDuration = 3;  // it survives despawns
    b->objectToPool->ReturnToPool();
    EXPECT_TRUE(packet->GetComponent<ObjectToPool>()->inPool) << "the packet went back to its pool";
    EXPECT_FALSE(b->GetCharacterRigHandler()->isRagDoll);

    NPCBase* again = PedsFixture::Body(FemaleLook(), Vec3(0, 0, 20));
    ASSERT_EQ(again, b) << "the same copy comes out of the pool";
    EXPECT_FALSE(b->IsDead());
    EXPECT_TRUE(b->Collider()->enabled());
    EXPECT_FALSE(AnimatorOf(b)->GetBool("IsDead"));
    EXPECT_FLOAT_EQ(AnimatorOf(b)->GetLayerWeight(1), 0);
    EXPECT_FALSE(AnimatorOf(b)->GetBool("HoldItem"));
    // The fixture's bodies have None as their initial state, unlike the manager's walkers, which
    // start with Walk.
    EXPECT_EQ(b->CurrentNPCStateType(), NPCStateType::None) << "its initial state";
    // Damage of 0.1 is far below the limit and this hit adds no stun, so only the 3 left from the
    // last life can kill. The total is judged when a hit lands, which is why the body could spawn
    // alive with it.
    b->TakeDamage(0.1f, Vec3(0), NatureElementType::Solid, 0);
    EXPECT_TRUE(b->IsDead()) << "the stun total carried over";
}

TEST_F(Body, SwitchingToTheCurrentStateRestartsItWithOneLoop) {
    b->SwitchState(NPCStateType::IdleState);
    Frames(2);
    // Counted while the idle state is already running. If a restart left the old loop alive, the
    // two switches below would raise the number by two.
    const size_t routines = rt.routineCount();
    b->SwitchState(NPCStateType::IdleState);
    b->SwitchState(NPCStateType::IdleState);
    Frames(3);
    EXPECT_EQ(rt.routineCount(), routines);
    b->SwitchState(NPCStateType::None);
    EXPECT_EQ(b->CurrentNPCStateType(), NPCStateType::IdleState) << "None is ignored";
    // State objects are kept by type and reused, so three switches to idle leave one entry, and
    // the ignored None adds none.
    EXPECT_EQ(b->npcBaseStateDict.size(), 1u);
}

TEST_F(Body, TheMoverWalksAndTurnsOnItsOrders) {
    auto* rb = b->RB();
    // Kinematic, so gravity and pushes play no part and the distances below come from the mover
    // alone.
    rb->SetKinematic(true);
    const engine::Quat facing = b->transform()->rotation();
    struct Case {
        const char* what;
        Vec3 facingOrder;
        bool turns;
    };
    // None of these orders has a horizontal part, so none gives a heading, and the body must keep
    // the one it had.
    const Case cases[] = {{"zero", Vec3(0), false}, {"straight up", Vec3(0, 1, 0), false}, {"down", Vec3(0, -1, 0), false}};
    for (const Case& c : cases) {
        b->SetRotation(c.facingOrder);
        Seconds(0.2f);
        EXPECT_LT(engine::math::Angle(b->transform()->rotation(), facing), 0.01f) << c.what;
    }
    b->SetRotation(Vec3(1, 1, 0));  // slanted: only its horizontal part counts
    b->SetMovement(Vec3(1, 0, 0));
    const Vec3 start = b->transform()->position();
    Seconds(1.0f);
    EXPECT_NEAR(b->transform()->position().x - start.x, 3.0f, 0.1f) << "3 m/s at a unit order";
    EXPECT_NEAR(b->transform()->forward().x, 1, 0.001f);
    EXPECT_NEAR(b->transform()->forward().y, 0, 0.001f);
}

TEST_F(Body, AnimationParametersAndTheThankYou) {
    b->GetNPCAnimationHandler()->MovementInput(Vec3(3, 0, 4));
    // The magnitude is the length of the order: the square root of 3 * 3 + 4 * 4 is 5.
    EXPECT_FLOAT_EQ(AnimatorOf(b)->GetFloat("MovementMagnitude"), 5);
    b->GetNPCAnimationHandler()->PlayHappyAnimation(GenderType::Female);
    EXPECT_FALSE(sound->femaleThankYouSFX->isPlaying()) << "sounds start on the next frame";
    Frames(1);
    EXPECT_TRUE(sound->femaleThankYouSFX->isPlaying());
    EXPECT_FALSE(sound->maleThankYouSFX->isPlaying());
    Seconds(0.3f);
    EXPECT_TRUE(AnimatorOf(b)->IsInState(0, "Happy")) << "the trigger fired the wave";
}

TEST_F(Body, TheHandHoldsOneItemAndLetsGoWhereItIs) {
    engine::GameObject* first = Packet();
    NPCItemHolder* hand = b->GetNPCItemHolder();
    hand->HoldItem(first->transform());
    EXPECT_EQ(first->transform()->parent(), b->GetCharacterRigHandler()->itemHoldingHandPosTrans.get());
    EXPECT_TRUE(AnimatorOf(b)->GetBool("HoldItem"));
    // A second item would orphan the first: it goes back to its pool.
    engine::GameObject* second = Packet();
    hand->HoldItem(second->transform());
    EXPECT_TRUE(first->GetComponent<ObjectToPool>()->inPool);
    EXPECT_TRUE(log.Contains("NPCItemHolder => HoldItem() the hand was not empty; its item goes back"));

    // Taken while the packet still hangs from the hand, to show that letting go keeps its place in
    // the world.
    const Vec3 at = second->transform()->position();
    engine::Transform* released = hand->GetHoldingItem();
    EXPECT_EQ(released, second->transform());
    EXPECT_EQ(released->parent(), nullptr);
    EXPECT_NEAR(glm::length(released->position() - at), 0, 1e-4f);
    EXPECT_FALSE(AnimatorOf(b)->GetBool("HoldItem"));
    EXPECT_FLOAT_EQ(AnimatorOf(b)->GetLayerWeight(1), 0);
    // Asking an empty hand is allowed and gives null. Holding null is allowed too and must not
    // start the holding pose.
    EXPECT_EQ(hand->GetHoldingItem(), nullptr);
    hand->HoldItem(nullptr);
    EXPECT_FALSE(AnimatorOf(b)->GetBool("HoldItem"));
}

// Each engine has its own template registry; the looks outlive them all, as a benchmark's or a
// tool's second engine in one process needs.
TEST(PedestrianTemplates, ServeEveryEngineOfTheProcess) {
    // The second pass is the real test: the first engine has been destroyed by then, and the same
    // looks must still spawn. The pool belongs to its engine, so the template is registered again
    // in each pass.
    for (int run = 0; run < 2; ++run) {
        engine::Engine eng = engine::Engine::ForTest();
        auto* pool = engine::GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        const engine::Template* t = content::PedestrianTemplates()[0];
        pool->RegisterObject(t, 1, nullptr);
        engine::GameObject* go = pool->GetPooledObject(t, Vec3(0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr) << run;
        EXPECT_NE(go->GetComponent<NPCBase>(), nullptr) << run;
    }
}
