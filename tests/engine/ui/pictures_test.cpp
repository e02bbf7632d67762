// Pictures made in code: the sprite library and its drawing canvas.
#include <cmath>
#include <vector>

#include "engine/ui/sprite_library.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

TEST(SpriteLibrary, KeepsPicturesByNameRefusesBadSizesAndCountsReplacements) {
    struct Case {
        const char* what;
        int w, h;
        // A picture takes w * h * 4 bytes, so 2 by 2 needs 16, and 15 and 17 miss by one on either
        // side. The wide case has its full 20000 bytes, which leaves the width as the reason to
        // refuse it.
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
    // Copied out because p still points at the same entry after the second Add, and p->version
    // then reads the new number.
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
        // Rows are 40 pixels long with four bytes to a pixel: (13, 10) starts at byte (10 * 40 +
        // 13) * 4 = 1652.
        const uint8_t* q = &p->rgba[(static_cast<size_t>(y) * 40 + x) * 4];
        return std::vector<int>{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(px(10, 10), (std::vector<int>{255, 0, 0, 255})) << "the circle's middle, inside the ring's hole";
    EXPECT_EQ(px(13, 10), (std::vector<int>{255, 255, 255, 255})) << "on the ring";
    EXPECT_EQ(px(0, 0), (std::vector<int>{0, 0, 255, 255})) << "the ground outside";
    // Half of full green is 127.5, rounded to 128, and the blue beneath keeps the other half. The
    // ground is opaque, so alpha stays 255.
    EXPECT_EQ(px(30, 10), (std::vector<int>{0, 128, 128, 255})) << "half green over blue";
    // The corner's arc is centred on (26, 6) with radius 4, and this pixel lies about 5 away from
    // that point.
    EXPECT_EQ(px(22, 2), (std::vector<int>{0, 0, 255, 255})) << "outside the rounded corner";
    EXPECT_EQ(px(22, 10), (std::vector<int>{0, 128, 128, 255})) << "inside along the same edge";
    // The circle ends at x = 10 + 8 = 18, so this is its last pixel in the row. Only bounds are
    // checked, which leaves the exact softness of the edge free.
    const std::vector<int> edge = px(17, 10);  // the circle's edge: partly red
    EXPECT_GT(edge[0], 0);
    EXPECT_LT(edge[0], 255);
}

}  // namespace
}  // namespace uitest
