/*
 * Checks the camera maths and the built-in shape meshes as plain numbers, with no window or
 * display. The frame tests multiply a projection by a view matrix, then either divide a
 * transformed point by w to see where it lands or build a frustum from the product and try spheres
 * against it. The shape tests generate meshes in memory and check their extents, normals, indices,
 * scale rules and bounding sphere. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "engine/render/frame.h"
#include "engine/render/shapes.h"

namespace engine::render {
namespace {

Vec3 ToNdc(const Mat4& viewProj, const Vec3& world) {
    const Vec4 c = viewProj * Vec4(world, 1);
    // w grows with the distance ahead of the camera, so this divide makes the perspective. It
    // would be 0 for a point level with the camera; the points used here lie ahead.
    return Vec3(c) / c.w;
}

// Where world points land on screen for a camera at the origin looking along +Z, and for a turned camera.
TEST(FrameTest, WorldAxesLandWhereTheArchitectureSays) {
    struct Case {
        const char* name;
        Vec3 cameraEuler;
        Vec3 point;
        int sx, sy;  // expected sign of NDC x and y (0: centre)
    };
    // In the last case 5.7735 / 10 = tan 30, so the point is 30 degrees below the horizon and a
    // pitch of +30, which turns the camera down, centres it.
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 10}, 0, 0},
        {"right is +X", {0, 0, 0}, {3, 0, 10}, 1, 0},
        {"up is +Y", {0, 0, 0}, {0, 3, 10}, 0, 1},
        {"turned right looks along +X", {0, 90, 0}, {10, 0, 0}, 0, 0},
        {"turned right: +Z is on the left", {0, 90, 0}, {10, 0, 3}, -1, 0},
        {"pitched down sees the ground ahead", {30, 0, 0}, {0, -5.7735f, 10}, 0, 0},
    };
    const Mat4 proj = PerspectiveProjection(60, 16.0f / 9.0f, 0.3f, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 vp = proj * ViewMatrix(Vec3(0), math::Euler(c.cameraEuler));
        const Vec3 ndc = ToNdc(vp, c.point);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        // Rounding in the rotations can leave a centred point slightly off 0, so anything within
        // 0.001 counts as the centre.
        auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(ndc.x), c.sx) << ndc.x;
        EXPECT_EQ(sign(ndc.y), c.sy) << ndc.y;
    }
}

TEST(FrameTest, BehindAndBeyondTheClipPlanesAreCulled) {
    const Mat4 vp = PerspectiveProjection(60, 1, 1, 100) * ViewMatrix(Vec3(0, 0, -5), Quat(1, 0, 0, 0));
    // The camera stands at z -5, which puts the far plane at z 95: the sphere at 96 with radius 2
    // reaches back to 94 and is kept.
    const Frustum f = Frustum::FromMatrix(vp);
    EXPECT_TRUE(f.IntersectsSphere(Vec3(0, 0, 10), 1));
    EXPECT_FALSE(f.IntersectsSphere(Vec3(0, 0, -20), 1));   // behind
    EXPECT_FALSE(f.IntersectsSphere(Vec3(0, 0, 200), 1));   // past far
    EXPECT_TRUE(f.IntersectsSphere(Vec3(0, 0, 96), 2));     // straddles far
    EXPECT_FALSE(f.IntersectsSphere(Vec3(100, 0, 10), 5));  // far to the right
    // At depth 15 the view is 15 * tan 30 = 8.66 wide to each side. The centre at x 12 is outside,
    // but only (12 - 8.66) * cos 30 = 2.9 from the slanted plane.
    EXPECT_TRUE(f.IntersectsSphere(Vec3(12, 0, 10), 5));    // edge overlaps the side
}

TEST(FrameTest, NearerPointsGetSmallerDepth) {
    const Mat4 vp = PerspectiveProjection(60, 1, 0.3f, 1000) * ViewMatrix(Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_LT(ToNdc(vp, Vec3(0, 0, 5)).z, ToNdc(vp, Vec3(0, 0, 50)).z);
}

TEST(ShapesTest, UnitShapesFitTheirSizeAndHaveUnitNormals) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 extent;  // full extents
    };
    // A capsule takes its width, then its full height. A height below the width is raised to it,
    // so 1.0 by 0.4 measures 1 on each axis.
    const Case cases[] = {
        {"box", MakeBox(), {1, 1, 1}},
        {"cylinder", MakeCylinder(), {1, 1, 1}},
        {"sphere", MakeSphere(), {1, 1, 1}},
        {"plane", MakePlane(), {1, 0, 1}},
        {"capsule", MakeCapsule(0.5f, 2.0f), {0.5f, 2.0f, 0.5f}},
        {"capsule shorter than wide", MakeCapsule(1.0f, 0.4f), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_EQ(m.positions.size(), m.colors.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_GT(m.triangleCount(), 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : m.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a] - lo[a], c.extent[a], 1e-4f) << "axis " << a;
            EXPECT_NEAR(hi[a] + lo[a], 0.0f, 1e-4f) << "axis " << a;
        }
        for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (uint32_t i : m.indices) EXPECT_LT(i, m.positions.size());
        // Normals point away from the centre (the shapes are convex).
        for (size_t i = 0; i < m.positions.size(); ++i) {
            // A vertex at the centre has no outward direction, and the flat plane encloses
            // nothing, so both are left out.
            if (glm::length(m.positions[i]) > 1e-3f && c.extent.y > 0) {
                EXPECT_GE(glm::dot(m.positions[i], m.normals[i]), -1e-4f);
            }
        }
    }
}

TEST(ShapesTest, ScaleFollowsEachShapesSizeRule) {
    EXPECT_EQ(ShapeScale(Shape::Box, Vec3(2, 3, 4)), Vec3(2, 3, 4));
    EXPECT_EQ(ShapeScale(Shape::Cylinder, Vec3(2, 3, 4)), Vec3(2, 3, 2));
    EXPECT_EQ(ShapeScale(Shape::Sphere, Vec3(2, 3, 4)), Vec3(2, 2, 2));
    EXPECT_EQ(ShapeScale(Shape::Plane, Vec3(2, 3, 4)), Vec3(2, 1, 4));
    EXPECT_EQ(ShapeScale(Shape::Capsule, Vec3(2, 3, 4)), Vec3(1));
}

TEST(ShapesTest, BoundsEncloseEveryVertex) {
    const MeshData m = MakeCapsule(0.6f, 1.8f);
    Vec3 c;
    float r;
    MeshBounds(m, c, r);
    for (const Vec3& p : m.positions) EXPECT_LE(glm::length(p - c), r + 1e-4f);
    EXPECT_NEAR(r, 0.9f, 1e-3f);
    // c and r still hold the capsule's results, so the zero radius has to be written by MeshBounds
    // itself.
    MeshData empty;
    MeshBounds(empty, c, r);
    EXPECT_EQ(r, 0.0f);
}

}  // namespace
}  // namespace engine::render
