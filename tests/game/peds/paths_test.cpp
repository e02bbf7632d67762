// Path services: the navigation-mesh paths, the queue, lanes along the splines and the close list.
#include "peds_fixture.h"

using engine::Vec3;

namespace {
// Each test gets a fresh PedsFixture world. The numbers below lean on its layout: mesh over x and
// z from -100 to 100, a hole at x 20..30, z 15..25, and lanes at z = 0 and z = 40.
struct Paths : PedsFixture {};

// Has no behaviour of its own. It gives an async request an owner whose GameObject a test can
// destroy while the request is still queued.
struct Requester : engine::Component {};
}  // namespace

TEST_F(Paths, SynchronousPathsDetourTheBlockAndFallBackStraightFarFromTheMesh) {
    std::vector<Vec3> path;
    NavPathQueueManager::RequestPath(Vec3(10, 0, 20), Vec3(40, 0, 20), path);
    // The straight line at z = 20 runs through the hole in the mesh, so a detour needs at least
    // one corner between its two ends.
    ASSERT_GE(path.size(), 3u) << "round the block";
    EXPECT_NEAR(path.front().x, 10, 0.1f);
    EXPECT_NEAR(path.back().x, 40, 0.1f);
    // Both ends lie at least 200 m past the mesh edge at z = 100. The exact comparison also proves
    // that the corners of the previous detour were replaced, not appended to.
    NavPathQueueManager::RequestPath(Vec3(0, 0, 300), Vec3(0, 0, 400), path);
    EXPECT_EQ(path, (std::vector<Vec3>{Vec3(0, 0, 300), Vec3(0, 0, 400)}));
    // Without a mesh at all every path is the straight one.
    surface->gameObject()->SetActive(false);
    NavPathQueueManager::RequestPath(Vec3(10, 0, 20), Vec3(40, 0, 20), path);
    EXPECT_EQ(path, (std::vector<Vec3>{Vec3(10, 0, 20), Vec3(40, 0, 20)}));
}

// A served customer's way off: straight on where that is open, round what stands in the way, and
// turned along the edge of the walkable ground.
TEST_F(Paths, AWalkAwayTakesTheOpenWayNearestToStraightOn) {
    struct Case {
        const char* what;
        Vec3 start, away;
        bool straight;  // the straight walk is open
    };
    // Each walk asks for 15 m. The first ends at z = -35 with nothing in between. The second
    // starts 1 m short of the block's face at z = 15 and would run to z = 29, right through it.
    // The third has 1 m of ground left before x = 100.
    const Case cases[] = {
        {"open ground", Vec3(0, 0, -20), Vec3(0, 0, -1), true},
        {"the block right behind", Vec3(25, 0, 14), Vec3(0, 0, 1), false},
        {"the edge of the ground ahead", Vec3(99, 0, -50), Vec3(1, 0, 0), false},
    };
    // The block shrunk by half a metre on each side, so a corner that hugs its edge does not count
    // as inside.
    const auto insideBlock = [](const Vec3& p) { return p.x > 20.5f && p.x < 29.5f && p.z > 15.5f && p.z < 24.5f; };
    std::vector<Vec3> path;
    for (const Case& c : cases) {
        ASSERT_TRUE(NavPathQueueManager::RequestWalkAwayPath(c.start, c.away, 15, path)) << c.what;
        ASSERT_GE(path.size(), 2u) << c.what;
        float reach = 0;
        // FlatDirection writes the distance into its last argument, and only that is wanted here.
        // Of the 15 m asked for, 12 are enough, since a bent or turned walk may end nearer.
        NavPathQueueManager::FlatDirection(c.start, path.back(), reach);
        EXPECT_GE(reach, 12.0f) << c.what << ": it gets well away from the spot";
        EXPECT_LE(path.back().x, 100.0f) << c.what;
        for (const Vec3& corner : path) EXPECT_FALSE(insideBlock(corner)) << c.what;
        if (c.straight) {
            EXPECT_EQ(path.size(), 2u) << c.what;
            EXPECT_NEAR(glm::length(path.back() - (c.start + c.away * 15.0f)), 0, 0.3f) << c.what;
        } else {
            // Either the path bends, or its end lies off the asked direction: a dot product below
            // 0.9 means more than about 26 degrees.
            EXPECT_TRUE(path.size() > 2 || std::abs(glm::dot(glm::normalize(path.back() - c.start), c.away)) < 0.9f)
                << c.what << ": not straight through";
        }
    }
    // Without a mesh nothing can be planned: the caller walks straight.
    surface->gameObject()->SetActive(false);
    EXPECT_FALSE(NavPathQueueManager::RequestWalkAwayPath(Vec3(0), Vec3(0, 0, 1), 15, path));
    // The vector still held the last case's corners, so a refusal has to clear it as well as
    // return false.
    EXPECT_TRUE(path.empty());
}

TEST_F(Paths, TheQueueAnswersOnePerFrameInOrderAndDropsTheGone) {
    auto* who = engine::GameObject::Create("Walker")->AddComponent<Requester>();
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<Requester>();
    std::vector<std::shared_ptr<NavPathAnswer>> answers;
    // The x of each start is its place in the queue, so the front of an answered path tells which
    // request it belongs to.
    for (int i = 0; i < 5; ++i)
        answers.push_back(NavPathQueueManager::RequestPathAsync(Vec3(i, 0, 0), Vec3(i, 0, 5), who));
    auto dropped = NavPathQueueManager::RequestPathAsync(Vec3(0), Vec3(1, 0, 0), gone);
    // The request was queued while its owner was alive and sits behind the five others, so the
    // owner is gone before its turn comes.
    engine::GameObject::Destroy(gone->gameObject());
    EXPECT_TRUE(answers[0]->done) << "the first is answered as the routine starts";
    // Checking each answer both before and after its frame catches a queue that runs ahead as well
    // as one that lags.
    for (int frame = 1; frame < 5; ++frame) {
        EXPECT_FALSE(answers[frame]->done) << frame;
        Frames(1);
        EXPECT_TRUE(answers[frame]->done) << frame;
        EXPECT_NEAR(answers[frame]->path.front().x, frame, 0.1f);
    }
    // Gives the queue time to reach the dropped request and run dry. IsProcessing must then be
    // false, or the next request would wait on a routine that has ended.
    Frames(2);
    EXPECT_FALSE(dropped->done) << "never answered into a destroyed requester";
    EXPECT_FALSE(NavPathQueueManager::IsProcessing());
    auto sixth = NavPathQueueManager::RequestPathAsync(Vec3(0), Vec3(0, 0, 5), who);
    EXPECT_TRUE(sixth->done) << "a new request starts a new routine";
}

TEST_F(Paths, RequestsWaitingForAHostAreAnsweredByTheNextManager) {
    auto* who = engine::GameObject::Create("Walker")->AddComponent<Requester>();
    engine::GameObject::Destroy(manager->gameObject());
    Frames(1);
    // With no manager alive there is nothing to run the routine, so the request has to stay queued
    // instead of being answered or lost.
    auto waiting = NavPathQueueManager::RequestPathAsync(Vec3(0), Vec3(0, 0, 5), who);
    Frames(2);
    EXPECT_FALSE(waiting->done);
    engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    // No frame is stepped in between: adding the component is enough to restart the queue and
    // answer its first entry.
    EXPECT_TRUE(waiting->done) << "the new host answers what was queued";
}

TEST_F(Paths, CircleAndFilterHelpers) {
    // Spacing counts from the last point kept, not from the neighbour. 0.5 is dropped, 1.2 is kept
    // as 1.2 from 0, 1.9 is dropped as 0.7 from 1.2, and 3 is kept as 1.8 from it.
    EXPECT_EQ(NavPathQueueManager::FilterPath({Vec3(0), Vec3(0.5f, 0, 0), Vec3(1.2f, 0, 0), Vec3(1.9f, 0, 0), Vec3(3, 0, 0)}, 1),
              (std::vector<Vec3>{Vec3(0), Vec3(1.2f, 0, 0), Vec3(3, 0, 0)}));
    EXPECT_TRUE(NavPathQueueManager::FilterPath({}, 1).empty());
    const Vec3 c(1, 2, 3);
    // Index 5 of 5 is a full turn and lands on index 0 again. Index 0 lies on the +X side, so a
    // radius of 4 about x = 1 gives x = 5.
    EXPECT_NEAR(glm::length(NavPathQueueManager::GetPosAroundCircle(c, 5, 5, 4) -
                            NavPathQueueManager::GetPosAroundCircle(c, 0, 5, 4)), 0, 1e-4f);
    EXPECT_NEAR(NavPathQueueManager::GetPosAroundCircle(c, 0, 4, 4).x, 5, 1e-4f);
    for (int i = 0; i < 50; ++i) {
        const Vec3 p = NavPathQueueManager::GetRandomPosInsideCircle(c, 4);
        EXPECT_FLOAT_EQ(p.y, 2);
        EXPECT_LE(glm::length(p - c), 4.0001f);
    }
}

TEST_F(Paths, LaneSidesAndFractionSteps) {
    SplineComputerHandler* lane = splines[0];  // along +X at z = 0
    struct Side {
        int dir;
        float z;
    };
    // Travel direction picks the side, half a metre off the centre line, and 0 stays on the line.
    // The lane runs from x = -150 to 150, so fraction 0.5 is x = 0.
    for (Side s : {Side{1, -0.5f}, Side{-1, 0.5f}, Side{0, 0.0f}}) {
        const Vec3 p = lane->GetActualPathFromPercent(0.5, s.dir);
        EXPECT_NEAR(p.x, 0, 1e-3f);
        EXPECT_NEAR(p.z, s.z, 1e-4f) << "dir " << s.dir << ": the right of +X is -Z";
    }
    EXPECT_NEAR(lane->GetActualPathFromPercent(1.3, 0).x, 150, 1e-3f) << "a fraction past 1 evaluates at 1";
    struct Step {
        float percent;
        int dir;
        float next;
    };
    // One step is 0.05. Going past an end wraps to the other: 0.98 + 0.05 passes 1 and gives 0,
    // 0.02 - 0.05 falls below 0 and gives 1. Landing on 1 exactly, from 0.95, does not wrap.
    for (Step s : {Step{0.98f, 1, 0}, Step{0.02f, -1, 1}, Step{0.5f, 1, 0.55f}, Step{0.5f, -1, 0.45f}, Step{0.95f, 1, 1}})
        EXPECT_NEAR(lane->UpdateCurrentPercentForNextPos(s.percent, s.dir), s.next, 1e-5f) << s.percent << " " << s.dir;
}

TEST_F(Paths, CloseSplinesAreStrictlyWithinTheirDistanceAndTheFirstWinsATie) {
    // This point is 30 m from the first lane and 10 m from the second; the next one is 20 m from
    // both; the last is 160 m from the nearer lane, which leaves the list empty.
    paths->RefreshClosestSplines(Vec3(0, 0, 30));
    ASSERT_EQ(paths->closestSplines.size(), 1u) << "the lane 30 m away is not close";
    EXPECT_EQ(paths->closestSplines[0], splines[1]);
    paths->RefreshClosestSplines(Vec3(0, 0, 20));
    ASSERT_EQ(paths->closestSplines.size(), 2u);
    EXPECT_EQ(paths->GetMeClosestSplineComputer(Vec3(0, 0, 20)), splines[0]) << "equally near: the first";
    paths->RefreshClosestSplines(Vec3(0, 0, 200));
    EXPECT_EQ(paths->GetMeClosestSplineComputer(Vec3(0, 0, 200)), nullptr);
    EXPECT_FALSE(paths->GetMeNearestSplineSampleOnPath(Vec3(0, 0, 200))) << "no lane, no sample";
}

TEST_F(Paths, AStepOutOfRangeIsClampedAtLoad) {
    auto* h = engine::GameObject::Create("Bad")->AddComponent<SplineComputerHandler>();
    (void)h;
    auto* go = engine::GameObject::Create("Bad2");
    // Adding the component to an inactive object holds back its load code, so the zero is already
    // in place when SetActive(true) runs the range check.
    go->SetActive(false);
    auto* bad = go->AddComponent<SplineComputerHandler>();
    bad->pathInterval = 0;
    go->SetActive(true);
    EXPECT_GT(bad->pathInterval, 0);
    EXPECT_TRUE(log.Contains("SplineComputerHandler => pathInterval 0.000000 is out of range"));
}
