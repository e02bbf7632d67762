// The assembled engine: its frame order and what each engine keeps for itself.
#include "engine/assembly/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/visual.h"
#include "engine/input/input_action.h"

namespace {

using namespace engine;

// One log shared by the component hooks and the render probe, so that their entries show the order
// across both. It outlives a test, so a test must clear it before the frames it checks.
std::vector<std::string> g_order;

class Recorder : public Component {
public:
    void Update() override {
        g_order.push_back(Engine::Current().input().KeyDown(Key::Space) ? "frame, space down" : "frame");
    }
    void LateUpdate() override {
        // Taken in the late hook, so that the stamp the renderer sees later can be compared with
        // it.
        layoutBefore = Engine::Current().ui().layoutStamp();
        g_order.push_back("late");
    }
    uint64_t layoutBefore = 0;
};

struct RenderProbe final : System {
    // A Ref reads as false once its object is destroyed, which lets the probe tell whether
    // destruction came before or after drawing.
    Ref<GameObject> doomed;
    uint64_t layoutSeen = 0;
    void Run(Stage stage, float) override {
        layoutSeen = Engine::Current().ui().layoutStamp();
        g_order.push_back(doomed ? "render, doomed still there" : "render");
    }
};

TEST(EngineFrame, InputFirstThenHooksThenLayoutAndRenderLast) {
    g_order.clear();
    Engine eng = Engine::ForTest();
    RenderProbe probe;
    eng.AttachRenderer(&probe);
    auto* rec = GameObject::Create("Recorder")->AddComponent<Recorder>();
    GameObject* doomed = GameObject::Create("Doomed");
    probe.doomed = doomed;
    eng.Step(1.0f / 60);
    // The first frame only settles the scene, so its entries are dropped.
    g_order.clear();

    eng.input().FeedKey(Key::Space, true);
    GameObject::Destroy(doomed);
    eng.Step(1.0f / 60);
    EXPECT_EQ(g_order, (std::vector<std::string>{"frame, space down", "late", "render"}))
        << "input reaches the frame hooks; the renderer draws after the frame's destruction";
    // A larger stamp at render time means a layout ran between the late hook and the renderer.
    EXPECT_GT(probe.layoutSeen, rec->layoutBefore) << "the UI is laid out after the late frame";

    // The probe is declared after the engine and is destroyed before it, so it has to be detached
    // while both exist.
    eng.DetachRenderer(&probe);
    g_order.clear();
    eng.Step(1.0f / 60);
    // Space still reads as down because no release was fed.
    EXPECT_EQ(g_order, (std::vector<std::string>{"frame, space down", "late"}));
}

TEST(EngineNesting, EachEngineKeepsItsOwnSystemsRegistriesAndSettings) {
    Engine outer = Engine::ForTest();
    Physics::SetLayerName(8, "Player");
    GameObject::Create("Camera")->AddComponent<Camera>();
    InputActionSet outerSet("Outer");
    {
        // Becomes the current engine for this scope. Its destruction at the closing brace hands
        // that role back to the outer one.
        Engine inner = Engine::ForTest();
        EXPECT_EQ(&Engine::Current(), &inner);
        EXPECT_EQ(PhysicsWorld::Current(), &inner.physics());
        EXPECT_EQ(UISystem::Current(), &inner.ui());
        EXPECT_EQ(InputSystem::Current(), &inner.input());
        EXPECT_EQ(Camera::main(), nullptr) << "the outer engine's camera is not this one's";
        EXPECT_EQ(Physics::LayerToName(8), "") << "physics settings start from the defaults";
        EXPECT_TRUE(InputActionSet::All().empty());
    }
    EXPECT_EQ(&Engine::Current(), &outer);
    EXPECT_EQ(PhysicsWorld::Current(), &outer.physics());
    EXPECT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Physics::LayerToName(8), "Player");
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(InputActionSet::All().size(), 1u);
    EXPECT_EQ(InputActionSet::All()[0], &outerSet);
}

TEST(EngineRenderFeed, MeshRenderersJoinWhenLiveAndLeaveWhenNot) {
    Engine eng = Engine::ForTest();
    // Counts entries rather than testing for presence, so a renderer listed twice after being
    // enabled again gives 2 and fails.
    auto count = [](const MeshRenderer* r) {
        const auto& l = MeshRenderer::Enabled();
        return std::count(l.begin(), l.end(), r);
    };
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = GameObject::Create("B")->AddComponent<MeshRenderer>();
    auto* rc = GameObject::Create("C")->AddComponent<MeshRenderer>();
    ASSERT_EQ(MeshRenderer::Enabled().size(), 3u);

    ra->SetEnabled(false);
    EXPECT_EQ(count(ra), 0);
    EXPECT_EQ(count(rb) + count(rc), 2) << "the others keep their places, densely";
    ra->SetEnabled(true);
    a->SetActive(false);
    EXPECT_EQ(count(ra), 0) << "an inactive object's renderer leaves";
    a->SetActive(true);
    EXPECT_EQ(count(ra), 1);
    GameObject::Destroy(rb->gameObject());
    // Destroy is carried out during the step. After it rb must not be followed, so only ra and rc
    // are looked up.
    eng.Step(1.0f / 60);
    EXPECT_EQ(MeshRenderer::Enabled().size(), 2u);
    EXPECT_EQ(count(ra) + count(rc), 2);
}

}  // namespace
