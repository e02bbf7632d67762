// Pictures made in code (the sprite library and its drawing canvas) and the UI's particle burst.
#include <cmath>
#include <vector>

#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_particle.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

TEST(SpriteLibrary, KeepsPicturesByNameRefusesBadSizesAndCountsReplacements) {
    struct Case {
        const char* what;
        int w, h;
        size_t bytes;
    } bad[] = {{"no width", 0, 2, 0},
               {"negative", -1, 2, 8},
               {"too few bytes", 2, 2, 15},
               {"too many bytes", 2, 2, 17},
               {"too wide", 5000, 1, 5000 * 4}};
    for (const Case& c : bad) {
        EXPECT_FALSE(SpriteLibrary::Add("LibraryTestBad", c.w, c.h, std::vector<uint8_t>(c.bytes, 255))) << c.what;
        EXPECT_EQ(SpriteLibrary::Find("LibraryTestBad"), nullptr) << c.what;
    }
    EXPECT_FALSE(SpriteLibrary::Add("", 1, 1, std::vector<uint8_t>(4, 255))) << "a picture needs a name";
    EXPECT_EQ(SpriteLibrary::Find(""), nullptr);

    ASSERT_TRUE(SpriteLibrary::Add("LibraryTestPic", 1, 1, {1, 2, 3, 4}));
    const SpritePixels* p = SpriteLibrary::Find("LibraryTestPic");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
    const uint64_t first = p->version;
    ASSERT_TRUE(SpriteLibrary::Add("LibraryTestPic", 1, 1, {9, 9, 9, 9}));
    EXPECT_EQ(SpriteLibrary::Find("LibraryTestPic"), p) << "replaced in place";
    EXPECT_GT(p->version, first);
    EXPECT_EQ(p->rgba[0], 9);
}

TEST(SpriteCanvas, ShapesCoverTheirInsideWithSoftEdgesAndBlendOverEachOther) {
    SpriteCanvas c(40, 20);
    c.Fill({0, 0, 1, 1});
    c.Circle(10, 10, 8, {1, 0, 0, 1});
    c.RoundedRect(22, 2, 38, 18, 4, {0, 1, 0, 0.5f});
    c.Ring(10, 10, 3, 5, {1, 1, 1, 1});
    ASSERT_TRUE(c.AddTo("CanvasTestPic"));
    const SpritePixels* p = SpriteLibrary::Find("CanvasTestPic");
    ASSERT_NE(p, nullptr);
    auto px = [&](int x, int y) {
        const uint8_t* q = &p->rgba[(static_cast<size_t>(y) * 40 + x) * 4];
        return std::vector<int>{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(px(10, 10), (std::vector<int>{255, 0, 0, 255})) << "the circle's middle, inside the ring's hole";
    EXPECT_EQ(px(13, 10), (std::vector<int>{255, 255, 255, 255})) << "on the ring";
    EXPECT_EQ(px(0, 0), (std::vector<int>{0, 0, 255, 255})) << "the ground outside";
    EXPECT_EQ(px(30, 10), (std::vector<int>{0, 128, 128, 255})) << "half green over blue";
    EXPECT_EQ(px(22, 2), (std::vector<int>{0, 0, 255, 255})) << "outside the rounded corner";
    EXPECT_EQ(px(22, 10), (std::vector<int>{0, 128, 128, 255})) << "inside along the same edge";
    const std::vector<int> edge = px(17, 10);  // the circle's edge: partly red
    EXPECT_GT(edge[0], 0);
    EXPECT_LT(edge[0], 255);
}

struct ParticleTest : UiTest {};

TEST_F(ParticleTest, ABurstThrowsItsImagesOutFadesThemAndReusesThemNextTime) {
    RectTransform* at = Make("Burst", root, {0, 0}, {10, 10});
    auto* burst = at->gameObject()->AddComponent<UIParticleBurst>();
    burst->count = 6;
    burst->distance = 100;
    burst->duration = 0.5f;
    EXPECT_FALSE(burst->playing());
    burst->Play();
    ASSERT_EQ(at->transform()->childCount(), 6);
    EXPECT_TRUE(burst->playing());
    rt.Advance(0.25f, 1.0f / 60);
    auto* first = at->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>();
    EXPECT_GT(first->anchoredPosition.x, 30) << "on its way out along its angle";
    EXPECT_NEAR(first->anchoredPosition.y, 0, 1e-3f);
    EXPECT_GT(first->GetComponent<Image>()->color.a, 0.05f);
    EXPECT_LT(first->GetComponent<Image>()->color.a, 0.95f);
    rt.Advance(0.3f, 1.0f / 60);
    EXPECT_FALSE(burst->playing()) << "all faded and hidden";
    EXPECT_FALSE(first->gameObject()->activeSelf());
    burst->Play();
    burst->Play();  // a play over a running one restarts it
    EXPECT_EQ(at->transform()->childCount(), 6) << "the same images";
    EXPECT_EQ(burst->playCount(), 3);
    EXPECT_FLOAT_EQ(first->anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(first->GetComponent<Image>()->color.a, 1);
    EXPECT_FALSE(first->GetComponent<Image>()->raycastTarget) << "it never takes a press";
}

}  // namespace
}  // namespace uitest
