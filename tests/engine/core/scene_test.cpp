/*
 * Checks scene loading, a curve of straight pieces and calendar dates through their public calls.
 * For scenes, the fixture registers names with creation functions, and components on the created
 * objects append their lifecycle calls to one shared trace. A load is only requested by its call
 * and takes effect in a later Step, so tests step the runtime before looking at objects or the
 * trace. The curve and date tests need no engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/curve.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Set in SetUp and nulled in TearDown. The vector it points at is a later fixture member than the
// engine and so dies first; a callback raised while the engine is torn down finds null here and
// writes nothing.
std::vector<std::string>* g_trace = nullptr;

class Tracer : public Component {
public:
    std::string id;
    Ref<GameObject> other;  // a sibling that must still be whole during OnDisable
    explicit Tracer(std::string i) : id(std::move(i)) {}
    void Awake() override { Add(id + ".Awake"); }
    void Start() override { Add(id + ".Start"); }
    // The suffix is added only while the sibling still exists and still has its Tracer, which
    // shows whether anything was destroyed before this call.
    void OnDisable() override { Add(id + ".OnDisable" + (other && other->GetComponent<Tracer>() ? "+peer" : "")); }
    void OnDestroy() override { Add(id + ".OnDestroy"); }
    static void Add(const std::string& s) {
        if (g_trace) g_trace->push_back(s);
    }
};

struct SceneTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    std::vector<std::string> trace;
    void SetUp() override {
        g_trace = &trace;
        SceneManager::Register("Consent", [] {
            auto* a = GameObject::Create("a");
            auto* b = GameObject::Create("b");
            a->AddComponent<Tracer>("a")->other = b;
            b->AddComponent<Tracer>("b")->other = a;
        });
        SceneManager::Register("Splash", [] {
            GameObject::Create("c")->AddComponent<Tracer>("c");
            GameObject::Create("d")->AddComponent<Tracer>("d");
        });
        // Differs from index 1 only in case and would be index 2, so a lookup that ignores case
        // must stop at the first match.
        SceneManager::Register("splash", [] { GameObject::Create("dup"); });
    }
    void TearDown() override { g_trace = nullptr; }
};

}  // namespace

TEST_F(SceneTest, NameLookupIgnoresCaseFirstWinsUnknownLogs) {
    EXPECT_EQ(SceneManager::IndexOf("SPLASH"), 1);
    EXPECT_EQ(SceneManager::IndexOf("Nope"), -1);
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    // One line for each of the two failed loads; the IndexOf calls ran before the capture began.
    EXPECT_EQ(log.lines().size(), 2u);
    rt.Step(0.01f);
    EXPECT_EQ(rt.objectCount(), 0u) << "an unknown name loads nothing";
}

TEST_F(SceneTest, SingleLoadDisablesEverythingBeforeDestroyingAndCreatesBeforeStarting) {
    SceneManager::LoadScene(0);
    rt.Step(0.01f);
    rt.Step(0.01f);
    trace.clear();
    auto* keep = GameObject::Create("keep");
    keep->AddComponent<Tracer>("keep");
    GameObject::DontDestroyOnLoad(keep);
    rt.Step(0.01f);
    // Drops what the first scene and keep recorded while starting, so the next comparison sees the
    // load alone.
    trace.clear();
    SceneManager::LoadScene("splash");
    rt.Step(0.01f);
    // The survivor adds no line, and c and d have only been woken: their Start waits for the next
    // step.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.OnDisable+peer", "b.OnDisable+peer", "a.OnDestroy",
                                               "b.OnDestroy", "c.Awake", "d.Awake"}));
    rt.Step(0.01f);
    EXPECT_EQ(trace.back(), "d.Start");
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Splash");
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentWhileActivationIsHeld) {
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    // Held before the first step, so the load has no frame in which it could activate.
    op->allowSceneActivation = false;
    for (int i = 0; i < 20; ++i) rt.Step(0.01f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    bool completed = false;
    op->completed = [&] { completed = true; };
    op->allowSceneActivation = true;
    rt.Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("c"), nullptr);
}

TEST(Curves, LinearBetweenKeysFlatOutside) {
    // At 140 the time is 40 of the 80 between the last two keys, so the value is halfway from 3000
    // to 0, which is 1500. Outside the keys the nearest end value holds, and a curve without keys
    // gives 0.
    FloatCurve c{{0, 5000}, {100, 3000}, {180, 0}};
    EXPECT_FLOAT_EQ(c.Evaluate(-10), 5000);
    EXPECT_FLOAT_EQ(c.Evaluate(50), 4000);
    EXPECT_FLOAT_EQ(c.Evaluate(140), 1500);
    EXPECT_FLOAT_EQ(c.Evaluate(400), 0);
    EXPECT_FLOAT_EQ(FloatCurve{}.Evaluate(1), 0);
}

TEST(Dates, ParseOnlyRealDays) {
    EXPECT_EQ(Date::Parse("2026-12-26"), (Date{2026, 12, 26}));
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "26-12-2026", "2026/12/26", "2026-1-05", "abcd-ef-gh"})
        EXPECT_FALSE(Date::Parse(bad).has_value()) << bad;
    EXPECT_EQ((Date{2024, 3, 1}).AddDays(-1).ToString(), "2024-02-29");
    EXPECT_EQ((Date{2026, 12, 31}).AddDays(1).ToString(), "2027-01-01");
}
