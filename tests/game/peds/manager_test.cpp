// The pedestrian manager's population rules, lending, and the walkers and patrols it keeps.
#include <cmath>

#include "peds_fixture.h"

using engine::Vec3;

namespace {
// Runs the real pedestrian manager around a movable player. Tests set the wanted number through
// Start, let game time pass and read the manager's own list, which holds its walkers but not the
// bodies it lends out.
struct Manager : PedsFixture {
    // Starts the manager around the player.
    void Start(int strength, bool preSpawn = false) {
        // Both fields are set before the initialising coroutine starts, since it works with them.
        // The one frame at the end lets the first spawn attempt take place.
        manager->totalWalkingNPCsStrength = strength;
        manager->preSapawnWalkingNPC = preSpawn;
        manager->StartCoroutine(manager->Initialize(player));
        Frames(1);
    }
    int Listed() const { return static_cast<int>(manager->activeSpawnedNPCObjList.size()); }
    NPCBase* Listed(int i) const { return manager->activeSpawnedNPCObjList[static_cast<size_t>(i)].get(); }
    // Holds a walker still at a place.
    static void Pin(NPCBase* b, Vec3 at) {
        // Idle first, so the walking state stops giving orders; then kinematic, so gravity and
        // contacts cannot shift the body; only then is it moved.
        b->SwitchState(NPCStateType::IdleState);
        b->RB()->SetKinematic(true);
        b->transform()->SetPosition(at);
    }
};
}  // namespace

TEST_F(Manager, SpawnsOnlySamplesCloserThanSixtyFiveMetres) {
    // The lane at z = 0 lies 52 m below a player standing high; the first of the ten circle points
    // is (r, 52, 0), whose lane sample lies sqrt(r^2 + 52^2) from the player.
    paths->distanceForCloseSplines = 100;
    player->SetPosition(Vec3(0, 52, 0));
    Pick(0);
    // A wanted number of 0 keeps the manager's own cycle from adding walkers, so only the direct
    // calls below can.
    Start(0);
    struct Case {
        float sampleDistance;
        bool spawns;
    };
    int listed = 0;
    for (Case c : {Case{64.9f, true}, Case{65.0f, false}}) {
        // Solves the distance for the circle's radius. For 65 m it is the square root of 4225 -
        // 2704 = 1521, so 39 m; for 64.9 m it is about 38.8 m. The limit is strict, so exactly 65
        // m spawns nobody.
        manager->minDistanceAroundPlayer = std::sqrt(c.sampleDistance * c.sampleDistance - 52.0f * 52.0f);
        paths->RefreshClosestSplines(player->position());
        manager->SpawnWalkingNPCsAroundPlayer(false);
        // The expected length is a running total: 1 after the first case and still 1 after the
        // second.
        listed += c.spawns ? 1 : 0;
        EXPECT_EQ(Listed(), listed) << c.sampleDistance;
    }
}

TEST_F(Manager, OneWalkerMorePerTurnUntilTheWantedNumber) {
    Pick(0);
    Start(3);
    EXPECT_EQ(Listed(), 1) << "the first turn's attempt runs at once";
    Seconds(1.2f);
    EXPECT_EQ(Listed(), 2);
    Seconds(1.3f);
    EXPECT_EQ(Listed(), 3);
    Seconds(5);
    EXPECT_EQ(Listed(), 3) << "no attempt with as many as wanted";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Listed(i)->CurrentNPCStateType(), NPCStateType::Walk);
        EXPECT_EQ(Listed(i)->npcInitialStateType, NPCStateType::Walk);
    }
}

TEST_F(Manager, CullsStrictlyBeyondSeventyMetresOneVisitAtATime) {
    Pick(0);
    Start(3);
    Seconds(2.6f);
    ASSERT_EQ(Listed(), 3);
    manager->totalWalkingNPCsStrength = 0;  // nothing new comes
    NPCBase* at70 = Listed(0);
    NPCBase* beyond = Listed(1);
    NPCBase* far = Listed(2);
    // The limit is strict: at exactly 70 m a walker stays, at 70.01 m it goes. Pinning them keeps
    // their own walking from blurring that centimetre.
    Pin(at70, Vec3(70, 0, 0));
    Pin(beyond, Vec3(70.01f, 0, 0));
    Pin(far, Vec3(-80, 0, 0));
    std::vector<double> culledAt;
    std::vector<engine::Subscription> subs;
    for (NPCBase* b : {beyond, far})
        subs.push_back(b->objectToPool->onDeSpawn.Add([&] { culledAt.push_back(engine::Time::time()); }));
    Seconds(4);
    ASSERT_EQ(culledAt.size(), 2u);
    // A visit deals with one walker, then waits 0.1 s and a frame before the next. Two culls in
    // the same frame would give a gap of 0.
    EXPECT_NEAR(culledAt[1] - culledAt[0], 0.1 + kDt, 1.5 * kDt) << "one frame and 0.1 s apart";
    ASSERT_EQ(Listed(), 1);
    EXPECT_EQ(Listed(0), at70);
    EXPECT_TRUE(at70->gameObject()->activeSelf());
}

TEST_F(Manager, ALentCustomerIsNeverCulledAndAStoppedCycleStaysStopped) {
    Pick(0);
    Start(2);
    // At 200 m it is far past the culling limit, so only its absence from the walkers' list keeps
    // it out.
    NPCBase* lent = manager->GetRandomNPC(Vec3(200, 0, 0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(lent, nullptr);
    lent->RB()->SetKinematic(true);
    Seconds(6);
    EXPECT_TRUE(lent->gameObject()->activeSelf());
    for (const auto& w : manager->activeSpawnedNPCObjList) EXPECT_NE(w.get(), lent);
    const int listed = Listed();
    // Disabling ends the spawn cycle, and enabling does not start it again. Ten are wanted
    // afterwards, so in 4 s a living cycle would have added walkers.
    manager->SetEnabled(false);
    Seconds(2);
    manager->SetEnabled(true);
    manager->totalWalkingNPCsStrength = 10;
    Seconds(4);
    EXPECT_EQ(Listed(), listed) << "the cycle ended for good";
}

TEST_F(Manager, ThePreSpawnFindsThePavementsNearThePlayerAtOnce) {
    Start(8, true);
    EXPECT_GT(Listed(), 0) << "the close lanes were built for the player before the pre-spawn";
    for (const auto& w : manager->activeSpawnedNPCObjList) {
        const Vec3 p = w->transform()->position();
        // The sample has to be closer than 65 m; the extra half metre allows for the frame that
        // has passed since the spawn.
        EXPECT_LT(glm::length(p - player->position()), 65.5f);
        // The lanes run half a metre to either side of the pavement's middle, one per direction,
        // so the sign of z does not matter.
        EXPECT_NEAR(std::fabs(p.z), 0.5f, 0.05f) << "on a lane of the z = 0 pavement";
    }
}

TEST_F(Manager, FarFromEveryPavementNobodySpawns) {
    player->SetPosition(Vec3(0, 0, 300));
    Start(8, true);
    Seconds(3);
    EXPECT_EQ(Listed(), 0) << "no walker is put at the origin for want of a lane";
}

TEST_F(Manager, WalkersFollowTheirLaneAndTheLoneOnesStand) {
    Pick(1);  // walk towards growing fractions: +X along the z = 0 lane, on its right (-Z)
    Start(1);
    ASSERT_EQ(Listed(), 1);
    NPCBase* w = Listed(0);
    EXPECT_NEAR(w->transform()->position().z, -0.5f, 0.05f) << "snapped to its lane point";
    const float x0 = w->transform()->position().x;
    Seconds(3);
    // At 3 m/s a walker covers 9 m in 3 s, so 6 leaves room for setting off.
    EXPECT_GT(w->transform()->position().x - x0, 6.0f) << "walking along +X";
    EXPECT_NEAR(w->transform()->position().z, -0.5f, 0.3f);
    EXPECT_NEAR(AnimatorOf(w)->GetFloat("MovementMagnitude"), 1, 1e-4f);

    // With the player far from every pavement no lane is close, so a new walker has none to take.
    player->SetPosition(Vec3(0, 0, 500));
    // Refreshed by hand before the new walker starts, so that it finds the list of close lanes
    // already empty.
    paths->RefreshClosestSplines(player->position());
    NPCBase* lone = Body(1, Vec3(0, 0, 500));
    lone->RB()->SetKinematic(true);
    lone->SwitchState(NPCStateType::Walk);
    Seconds(1);
    EXPECT_NEAR(glm::length(lone->transform()->position() - Vec3(0, 0, 500)), 0, 0.01f) << "no lane near: it stands";
}

TEST_F(Manager, AWalkerKilledRightAfterItsSpawnStaysWhereItFell) {
    Pick(0);
    Start(1);
    NPCBase* w = Listed(0);
    w->TakeDamage(20, w->transform()->position(), NatureElementType::Solid, 2);
    // Longer than the delay after which a living body is released from kinematic, so the release
    // has had its chance and must have passed the dead one by.
    Seconds(0.3f);
    EXPECT_TRUE(w->RB()->isKinematic()) << "the spawn's delayed release is not for a dead body";
}

TEST_F(Manager, PatrolsBuildTheirCircleAndKeepOneSteeringLoop) {
    NPCBase* b = Body(2, Vec3(-50, 0, 60));
    b->RB()->SetKinematic(true);
    b->SwitchState(NPCStateType::Patrol);
    // The cast holds because the switch just above made the patrol state current. The same object
    // is used again on each later entry, so this pointer stays good.
    auto* patrol = static_cast<NPCPatrolState*>(b->CurrentNPCBaseState());
    EXPECT_TRUE(log.Contains("NPCPatrolState() => EnterState()"));
    Seconds(1);
    ASSERT_TRUE(patrol->patrollingWaypointsInitialize);
    ASSERT_GE(patrol->patrollingWayPoint.size(), 3u);
    // Neighbours lie more than 1 m apart, twice the 0.5 m at which one counts as reached, so
    // standing on a waypoint does not reach the next as well.
    for (size_t i = 1; i < patrol->patrollingWayPoint.size(); ++i)
        EXPECT_GT(glm::length(patrol->patrollingWayPoint[i] - patrol->patrollingWayPoint[i - 1]), 1.0f);
    EXPECT_EQ(patrol->steeringLoops, 1);
    const float first = patrol->patrollingWalkSpeed;
    EXPECT_GE(first, 0.75f);
    EXPECT_LE(first, 1.0f);

    // Reaching a waypoint within 0.5 m (horizontally, whatever the height) moves on to the next.
    const int index = patrol->currentPatrollingIndex;
    // The body is put 0.2 m to the side and 3 m up. Measured in full that is over 3 m away, so
    // moving on shows that the height is left out.
    b->transform()->SetPosition(patrol->CurrentWayPointPos() + Vec3(0.2f, 3, 0));
    Frames(2);
    EXPECT_NE(patrol->currentPatrollingIndex, index);

    // Each entry has to end the loop of the one before, or the count would climb to 9. The speed
    // may drop with each entry, but not below the minimum checked after the loop.
    for (int entry = 0; entry < 8; ++entry) {
        b->SwitchState(NPCStateType::Patrol);
        Frames(2);
        EXPECT_EQ(patrol->steeringLoops, 1) << entry;
    }
    EXPECT_GE(patrol->patrollingWalkSpeed, NPCPatrolState::kMinPatrolSpeed) << "slower, but never to a stop";
    EXPECT_LE(patrol->patrollingWalkSpeed, first);
    // No frame runs before the check, so the steering must end within the return itself and not at
    // its next turn.
    b->objectToPool->ReturnToPool();
    EXPECT_EQ(patrol->steeringLoops, 0) << "the pool took the body: its steering ended";
}
