/*
 * Checks navigation meshes from baking to queries: floor rectangles are baked to bytes, the bytes
 * are loaded as a mesh, and the mesh is asked for nearest points and paths. Input that cannot be
 * used and damaged bytes must be refused with a reason instead of giving a mesh. The last test
 * asks through the static Navigation calls, which answer from the enabled surface in the running
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/nav/navmesh.h"

using namespace engine;

namespace {

// Flat walkable rectangles at height y, each as two triangles wound upwards.
struct Floor {
    std::vector<Vec3> v;
    std::vector<int> i;
    void Rect(float minX, float minZ, float maxX, float maxZ, float y = 0) {
        // Indices start after the vertices already present: a second rectangle has b = 4 and uses
        // 4, 5, 6 and 4, 6, 7. Rectangles share no vertices even where they touch, so the bake has
        // to join them.
        const int b = static_cast<int>(v.size());
        v.insert(v.end(), {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}});
        i.insert(i.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // The hash is stored in the baked bytes, and sourceHash() gives it back after loading.
    NavBakeResult Bake(float tileSize = 48.0f, uint64_t hash = 7) const {
        NavBakeSettings s;
        s.tileSize = tileSize;
        return BakeNavMesh({v, i, hash}, s);
    }
};

// A 40 x 40 m square with a 10 x 10 m block cut out of its middle.
Floor SquareAroundABlock() {
    Floor f;
    // Two strips of full width and two side pieces meet edge to edge and leave x and z from -5 to
    // 5 open.
    f.Rect(-20, -20, 20, -5);
    f.Rect(-20, 5, 20, 20);
    f.Rect(-20, -5, -5, 5);
    f.Rect(5, -5, 20, 5);
    return f;
}

std::unique_ptr<NavMesh> Load(const NavBakeResult& r) {
    std::string error;
    auto mesh = NavMesh::Load(r.bytes, &error);
    // Only records the failure and may still return null, so callers assert on the mesh before
    // using it.
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

float Length(const std::vector<Vec3>& path) {
    float d = 0;
    // Starts at the second point, so a path of no points or one has length 0.
    for (size_t k = 1; k < path.size(); ++k) d += glm::length(path[k] - path[k - 1]);
    return d;
}

}  // namespace

TEST(NavMesh, BakeIsDeterministicAcrossTileSizes) {
    const Floor f = SquareAroundABlock();
    for (float tile : {48.0f, 16.0f}) {
        const NavBakeResult a = f.Bake(tile), b = f.Bake(tile);
        ASSERT_TRUE(a.error.empty()) << a.error;
        EXPECT_FALSE(a.bytes.empty());
        EXPECT_EQ(a.bytes, b.bytes) << "tile " << tile;
        EXPECT_GT(a.polygons, 0);
        auto mesh = Load(a);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->tileCount(), a.tiles);
        EXPECT_EQ(mesh->sourceHash(), 7u);
    }
    // The 40 m square fits in one 48 m tile but not in one of 16 m, so the loop above covers both
    // a single tile and several.
    EXPECT_GT(f.Bake(16.0f).tiles, 1);
}

TEST(NavMesh, BadBakeInputIsRefused) {
    Floor none;
    EXPECT_FALSE(none.Bake().error.empty());
    Floor bad = SquareAroundABlock();
    // The floor has 16 vertices, so index 999 points past the end.
    bad.i.back() = 999;
    EXPECT_TRUE(bad.Bake().bytes.empty());
}

TEST(NavMesh, NearestPointLiesWithinASphereNotABox) {
    auto mesh = Load(SquareAroundABlock().Bake());
    ASSERT_TRUE(mesh);
    std::optional<Vec3> above = mesh->SamplePosition(Vec3(-12, 1.0f, 0), 2);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->x, -12, 0.05f);
    EXPECT_NEAR(above->y, 0, 0.3f);
    // Beyond the corner: inside a 3 m box around the query, but about 4 m away.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(22.5f, 0, 22.5f), 3));
    std::optional<Vec3> corner = mesh->SamplePosition(Vec3(22.5f, 0, 22.5f), 5);
    ASSERT_TRUE(corner);
    EXPECT_LE(glm::length(*corner - Vec3(22.5f, 0, 22.5f)), 5.0f);
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0, 0, 200), 100));
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0, 0, 0), 0.5f)) << "inside the block, nothing within 0.5 m";
}

TEST(NavMesh, PathGoesAroundTheBlockFromEndToEnd) {
    for (float tile : {48.0f, 16.0f}) {
        auto mesh = Load(SquareAroundABlock().Bake(tile));
        ASSERT_TRUE(mesh);
        std::vector<Vec3> path;
        ASSERT_EQ(mesh->CalculatePath(Vec3(-15, 0, 0), Vec3(15, 0, 0), path), NavPathStatus::Complete);
        ASSERT_GE(path.size(), 3u) << "a straight line would cross the block";
        EXPECT_NEAR(path.front().x, -15, 0.1f);
        EXPECT_NEAR(path.back().x, 15, 0.1f);
        // The straight line is 30 m, and touching the block's corners makes it about 32.4 m, so
        // the bound proves a detour without fixing the exact route.
        EXPECT_GT(Length(path), 30.5f);
        // This tests the path's corner points, not the stretches between them; the length check
        // above covers a path cutting through.
        for (const Vec3& c : path) EXPECT_FALSE(std::fabs(c.x) < 5 && std::fabs(c.z) < 5) << c.x << "," << c.z;
    }
}

TEST(NavMesh, PathToAnIslandIsPartialAndEndsAtTheNearestReachablePoint) {
    Floor f;
    f.Rect(-20, -5, 0, 5);
    f.Rect(10, -5, 30, 5);
    auto mesh = Load(f.Bake());
    ASSERT_TRUE(mesh);
    std::vector<Vec3> path;
    EXPECT_EQ(mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(20, 0, 0), path), NavPathStatus::Partial);
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(path.back().x, 0, 0.5f) << "stops at the edge facing the island";
    // The target is 70 m past the last floor, so there is no end point to head for. Unlike a
    // partial result, a failure also empties the path left by the call before.
    EXPECT_EQ(mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(100, 0, 0), path), NavPathStatus::Failed);
    EXPECT_TRUE(path.empty());
}

TEST(NavMesh, DamagedFilesAreRefusedWithAReason) {
    const NavBakeResult r = SquareAroundABlock().Bake();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> flipped = r.bytes;
    // Flips one bit in the middle, leaving size and opening bytes intact, so only a check of the
    // contents can notice.
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> cut(r.bytes.begin(), r.bytes.begin() + static_cast<long>(r.bytes.size() / 2));
    std::vector<uint8_t> foreign = r.bytes;
    foreign[0] = 'X';
    const Case cases[] = {{"flipped bit", flipped, "corrupt"},
                          {"cut short", cut, "corrupt"},
                          {"other magic", foreign, "not a navigation mesh"},
                          {"empty", {}, "too short"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMesh::Load(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(NavMesh::LoadFile(::testing::TempDir() + "no-such.navmesh", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(NavMesh, QueriesUseTheEnabledSurfaceAndFailWithoutOne) {
    Runtime rt;
    // Starts with one point in it, so the check below shows that a failed query clears the
    // caller's path.
    std::vector<Vec3> path{Vec3(1)};
    EXPECT_FALSE(Navigation::SamplePosition(Vec3(-12, 0, 0), 100));
    EXPECT_EQ(Navigation::CalculatePath(Vec3(-15, 0, 0), Vec3(15, 0, 0), path), NavPathStatus::Failed);
    EXPECT_TRUE(path.empty());

    auto* surface = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
    surface->mesh = Load(SquareAroundABlock().Bake());
    rt.Step(1.0f / 60);
    EXPECT_TRUE(Navigation::SamplePosition(Vec3(-12, 0, 0), 100));
    EXPECT_EQ(Navigation::CalculatePath(Vec3(-15, 0, 0), Vec3(15, 0, 0), path), NavPathStatus::Complete);
    // Deactivation takes the surface out of use at once; no step is needed before the next query
    // fails.
    surface->gameObject()->SetActive(false);
    EXPECT_FALSE(Navigation::SamplePosition(Vec3(-12, 0, 0), 100));
}
