// What the pedestrians do with bad content: designer values out of range, no templates, missing
// scene services and no navigation mesh. Each is logged and the game goes on.
#include <cmath>
#include <limits>
#include <string>

#include "peds_fixture.h"

using engine::Vec3;

namespace {
struct BadInput : PedsFixture {
    // Runs the manager's start-up with the given strength, then one frame. A test spoils the
    // content before calling this, because the start-up is where the values are checked.
    void Start(int strength) {
        manager->totalWalkingNPCsStrength = strength;
        manager->preSapawnWalkingNPC = false;
        manager->StartCoroutine(manager->Initialize(player));
        Frames(1);
    }
};
}  // namespace

TEST_F(BadInput, DesignerValuesOutOfRangeAreClampedAtStartWithAWarning) {
    struct Case {
        const char* field;
        float NPCManager::*member;
        float given, kept;
    };
    // NaN compares false with everything, so a clamp built on plain comparisons can let it
    // through. The table expects it to become 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"minDistanceAroundPlayer", &NPCManager::minDistanceAroundPlayer, -5, 0},
        {"maxDistanceAroundPlayer", &NPCManager::maxDistanceAroundPlayer, nan, 0},
        {"updateInterval", &NPCManager::updateInterval, -1, 0},
        {"updateInterval", &NPCManager::updateInterval, 1e6f, 60},
    };
    // The member pointer lets one loop set and read a different field in each row. The value is
    // read back without a frame in between, so the clamping happens in the first step of
    // Initialize().
    for (const Case& c : cases) {
        auto* m = engine::GameObject::Create("Other")->AddComponent<NPCManager>();
        m->*c.member = c.given;
        m->totalWalkingNPCsStrength = 0;
        m->StartCoroutine(m->Initialize(player));
        EXPECT_EQ(m->*c.member, c.kept) << c.field << " " << c.given;
        EXPECT_TRUE(log.Contains(std::string("NPCManager => ") + c.field)) << c.field;
        engine::GameObject::Destroy(m->gameObject());
        Frames(1);
    }
    // The log keeps the warnings of the rows above, so only the difference counts: one warning for
    // the strength of 100000.
    const int before = log.Count("is out of range");
    Start(100000);
    EXPECT_EQ(manager->totalWalkingNPCsStrength, NPCManager::kMaxWalkers) << "the pre-spawn runs in one frame";
    EXPECT_EQ(log.Count("is out of range") - before, 1);
    const int warnings = log.Count("is out of range");
    auto* fine = engine::GameObject::Create("Fine")->AddComponent<NPCManager>();
    fine->StartCoroutine(fine->Initialize(player));
    EXPECT_EQ(log.Count("is out of range"), warnings) << "the scene's values pass unchanged";
}

TEST_F(BadInput, NoTemplatesLogOnceAndNothingIsSpawnedOrLent) {
    // Emptied before the start, so Initialize() already finds no templates. The log count of one
    // shows that the message is not repeated.
    manager->nPCBasePrefabList.clear();
    Start(10);
    EXPECT_EQ(log.Count("NPCManager => Initialize() no pedestrian templates"), 1);
    Seconds(3);
    EXPECT_EQ(manager->activeSpawnedNPCObjList.size(), 0u);
    EXPECT_EQ(manager->GetRandomNPC(Vec3(0), engine::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("GetRandomNPC() no pedestrian templates"));
}

// Removes services one after another in the same scene, and those removed stay away for the later
// steps. The pool goes last, since the steps before it still create bodies and start the manager.
TEST_F(BadInput, MissingServicesAreSkipped) {
    NPCBase* b = Body(0, Vec3(0, 0, 10));
    Frames(2);
    // No sound manager, no minimap: a hit still fells the body, highlights do nothing.
    engine::GameObject::Destroy(sound->gameObject());
    engine::GameObject::Destroy(minimap->gameObject());
    Frames(1);
    b->HighlightInTheMiniMap();
    b->RemoveHighlightInTheMiniMap();
    b->GetNPCAnimationHandler()->PlayHappyAnimation(GenderType::Female);
    b->TakeDamage(20, b->transform()->position(), NatureElementType::Solid, 2);
    EXPECT_TRUE(b->IsDead());

    // No spline manager: a walker has no lane and stands; the manager spawns nobody.
    engine::GameObject::Destroy(paths->gameObject());
    Frames(1);
    NPCBase* w = Body(1, Vec3(5, 0, 0));
    // Kinematic, so gravity and pushes cannot move the body; a change of position could only come
    // from the walk itself.
    w->RB()->SetKinematic(true);
    w->SwitchState(NPCStateType::Walk);
    Start(5);
    Seconds(2);
    EXPECT_LT(glm::length(w->transform()->position() - Vec3(5, 0, 0)), 0.01f);
    EXPECT_EQ(manager->activeSpawnedNPCObjList.size(), 0u);

    // No pool: logged, nothing lent.
    engine::GameObject::Destroy(pool->gameObject());
    Frames(1);
    EXPECT_EQ(manager->GetRandomNPC(Vec3(0), engine::Quat(1, 0, 0, 0)), nullptr);
}

TEST_F(BadInput, WithoutANavigationMeshWalkersStandOnTheirLane) {
    surface->mesh = nullptr;
    Frames(1);
    // Checks the precondition first: with a mesh still active, the rest would prove nothing about
    // its absence.
    ASSERT_EQ(engine::Navigation::ActiveMesh(), nullptr);
    Pick(1);
    Start(1);
    ASSERT_EQ(manager->activeSpawnedNPCObjList.size(), 1u);
    NPCBase* w = manager->activeSpawnedNPCObjList[0].get();
    const Vec3 at = w->transform()->position();
    EXPECT_NEAR(at.z, -0.5f, 0.05f) << "still put on its lane";
    Seconds(3);
    EXPECT_LT(glm::length(w->transform()->position() - at), 0.01f);
    // The animation must agree with the position: a walker that stays put must not play a walk
    // cycle.
    EXPECT_FLOAT_EQ(AnimatorOf(w)->GetFloat("MovementMagnitude"), 0);
    // The queue still answers, straight from end to end.
    auto answer = NavPathQueueManager::RequestPathAsync(Vec3(0), Vec3(10, 0, 0), manager);
    // The answer is not returned by the call itself but filled in later, so frames must run before
    // done is read. Without a mesh the path is just its two end points.
    Frames(2);
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->path, (std::vector<Vec3>{Vec3(0), Vec3(10, 0, 0)}));
}
