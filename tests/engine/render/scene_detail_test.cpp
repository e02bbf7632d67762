// What the scene renderer leaves out to save work, and what it must never leave out: faces the camera
// can see, whatever the transform, and near detail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/render/frame_image.h"
#include "engine/render/gl_buffer.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

constexpr int kWidth = 320, kHeight = 240;

class SceneDetailTest : public DisplayTest {
protected:
    void SetUp() override {
        StartFrames("courier-detail");
        if (IsSkipped() || HasFatalFailure()) return;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        ASSERT_EQ(window_.Open(o), kWindowOk);
        camera_ = AddStageCamera();
        GameObject::Create("Sun")->AddComponent<DirectionalLight>()->transform()->SetEulerAngles(Vec3(50, 20, 0));
    }
    void TearDown() override {
        window_.Close();
        DisplayTest::TearDown();
    }
    MeshRenderer* Add(Shape shape, const Vec3& at, const Vec3& size, const Color& color) {
        return AddShape(shape, at, size, color);
    }
    // Steps a frame and reads it back.
    FrameImage Shot() {
        window_.Frame(eng, 1.0f / 30.0f);
        window_.Draw(0, true);
        FrameImage img;
        img.width = window_.drawableWidth();
        img.height = window_.drawableHeight();
        ReadFramebuffer(img.width, img.height, img.rgb);
        return img;
    }
    // The colour around where a world point lands on the frame.
    static Vec3 ColourAt(const FrameImage& img, const Camera* cam, const Vec3& world) {
        const Vec3 s = cam->WorldToScreenPoint(world, Vec2(static_cast<float>(img.width), static_cast<float>(img.height)));
        return img.Around(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y), 1);
    }

    Engine eng = Engine::ForTest();
    GameWindow window_;
    Camera* camera_ = nullptr;
};

// A quad wound to face +Z (away from the camera, which looks along +Z), plus tiny triangles when asked.
std::shared_ptr<MeshData> QuadMesh(float half, int tinyTriangles) {
    auto m = std::make_shared<MeshData>();
    auto add = [&](Vec3 p) {
        m->positions.push_back(p);
        m->normals.push_back(Vec3(0, 0, 1));
        m->colors.push_back(Color::White());
    };
    add(Vec3(-half, -half, 0));
    add(Vec3(-half, half, 0));
    add(Vec3(half, half, 0));
    add(Vec3(half, -half, 0));
    m->indices = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < tinyTriangles; ++i) {
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        const Vec3 at(-half + 0.3f * static_cast<float>(i % 10), -half - 0.5f - 0.3f * static_cast<float>(i / 10), 0);
        add(at);
        add(at + Vec3(0, 0.2f, 0));
        add(at + Vec3(0.2f, 0.2f, 0));
        m->indices.insert(m->indices.end(), {base, base + 2, base + 1});
    }
    return m;
}

TEST_F(SceneDetailTest, EverySurfaceTheCameraSeesIsDrawnMirroredOrTurnedOver) {
    // A mirrored box (its triangles turn the other way on screen) round a green ball: drawing its far
    // faces instead of its near ones would show the ball.
    Add(Shape::Box, Vec3(-2.5f, 0.6f, 0), Vec3(1.2f), Color(0.9f, 0.1f, 0.1f))->transform()->SetLocalScale(Vec3(-1, 1, 1));
    Add(Shape::Sphere, Vec3(-2.5f, 0.6f, 0), Vec3(1.0f), Color(0.1f, 0.9f, 0.1f));
    // Planes seen from either side.
    Add(Shape::Plane, Vec3(2.5f, 0.6f, -1), Vec3(1.2f, 1, 1.2f), Color(0.9f, 0.8f, 0.1f));
    Add(Shape::Plane, Vec3(2.5f, 0.6f, 1.5f), Vec3(1.2f, 1, 1.2f), Color(0.9f, 0.8f, 0.1f))
        ->transform()
        ->SetEulerAngles(Vec3(180, 0, 0));
    // A mesh whose only face looks away from the camera.
    Add(Shape::Mesh, Vec3(0, 1.2f, 1), Vec3(1), Color(0.9f, 0.5f, 0.1f))->mesh = QuadMesh(0.6f, 0);

    const FrameImage img = Shot();
    const Vec3 box = ColourAt(img, camera_, Vec3(-2.5f, 0.6f, 0));
    EXPECT_GT(box.r, 0.3f);
    EXPECT_LT(box.g, box.r * 0.5f) << "the mirrored box's near faces";
    for (float z : {-1.0f, 1.5f}) {
        const Vec3 plane = ColourAt(img, camera_, Vec3(2.5f, 0.6f, z));
        EXPECT_GT(plane.r + plane.g, 3.0f * plane.b) << "the plane at z " << z;
    }
    const Vec3 back = ColourAt(img, camera_, Vec3(0, 1.2f, 1));
    EXPECT_GT(back.r, back.b + 0.3f) << "the mesh seen from behind";
    EXPECT_EQ(window_.renderer().stats().culled, 0);
}

TEST_F(SceneDetailTest, FarMeshesKeepOnlyTrianglesBigEnoughToSeeAndSpecksAreNotDrawn) {
    // One big quad and 70 triangles of 2 dm^2: near, all of them; 300 m away, the quad alone.
    auto* mesh = Add(Shape::Mesh, Vec3(0, 1, 2), Vec3(1), Color::White());
    mesh->mesh = QuadMesh(2.0f, 70);
    Shot();
    RenderStats near = window_.renderer().stats();
    EXPECT_EQ(near.reducedDetail, 0);
    EXPECT_EQ(near.triangles, 72);

    mesh->transform()->SetPosition(Vec3(0, 10, 300));
    // A 5 cm box at 300 m covers a tenth of a pixel.
    Add(Shape::Box, Vec3(0, 5, 300), Vec3(0.05f), Color::White());
    Shot();
    const RenderStats& far = window_.renderer().stats();
    EXPECT_EQ(far.instances, 1);
    EXPECT_EQ(far.reducedDetail, 1);
    EXPECT_EQ(far.triangles, 2);
    EXPECT_EQ(far.culled, 1) << "the speck";
}

TEST_F(SceneDetailTest, SteadyFramesMakeNoGlBufferStorage) {
    Add(Shape::Box, Vec3(0, 0.5f, 0), Vec3(1), Color(0.9f, 0.1f, 0.1f));
    Add(Shape::Sphere, Vec3(2, 0.5f, 0), Vec3(1), Color(0.1f, 0.9f, 0.1f));
    // The UI's draw lists go through the painter's buffers too.
    auto* canvas = GameObject::Create("Canvas");
    auto* root = canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* label = GameObject::Create("Label", root->transform());
    label->AddComponent<RectTransform>()->sizeDelta = Vec2(200, 40);
    label->AddComponent<Text>()->SetText("Steady <b>frames</b>");
    for (int i = 0; i < 3; ++i) Shot();
    const uint64_t before = BufferStoragesMade();
    for (int i = 0; i < 10; ++i) Shot();
    EXPECT_EQ(BufferStoragesMade(), before);
}

}  // namespace
}  // namespace engine::render
