/*
 * Builds the meshes for the default city and checks both how much there is to draw and whether the
 * geometry is sound. The first case holds the number of meshes and triangles to a budget, the
 * second goes through each triangle's indices and normals, and the last tries MeshBuilder alone on
 * one box whose correct facing is easy to work out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>

#include "city/city_mesh.h"

namespace {

using namespace city;

TEST(CityMeshes, WholeCityDrawsInFewMergedMeshes) {
    const std::vector<CityMesh> meshes = BuildCityMeshes(DefaultCity());
    const size_t triangles = TotalTriangles(meshes);
    size_t emissive = 0;
    std::set<std::string> names;
    for (const CityMesh& m : meshes) {
        emissive += m.emissiveAtNight;
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
    }
    std::cout << "city meshes: " << meshes.size() << " (" << emissive << " lit at night), triangles: " << triangles
              << "\n";
    // Stores the counts in the test report, where their growth can be followed while they are
    // still within the limits below.
    RecordProperty("meshes", static_cast<int>(meshes.size()));
    RecordProperty("triangles", static_cast<int>(triangles));
    EXPECT_LE(meshes.size(), 200u);
    EXPECT_GT(emissive, 0u);
    EXPECT_TRUE(names.count("Ground"));
    EXPECT_LT(triangles, 400000u);
}

TEST(CityMeshes, MeshesAreWellFormedAndWoundToTheirNormals) {
    for (const CityMesh& m : BuildCityMeshes(DefaultCity())) {
        SCOPED_TRACE(m.name);
        const engine::MeshData& d = *m.mesh;
        ASSERT_FALSE(d.indices.empty());
        // These checks have to come before the loop, which reads indices in threes and looks up
        // normals by position index.
        ASSERT_EQ(d.indices.size() % 3, 0u);
        ASSERT_EQ(d.normals.size(), d.positions.size());
        ASSERT_EQ(d.colors.size(), d.positions.size());
        size_t bad = 0;
        for (size_t t = 0; t < d.indices.size(); t += 3) {
            const uint32_t i0 = d.indices[t], i1 = d.indices[t + 1], i2 = d.indices[t + 2];
            ASSERT_LT(std::max({i0, i1, i2}), d.positions.size());
            const engine::Vec3 n = glm::cross(d.positions[i1] - d.positions[i0], d.positions[i2] - d.positions[i0]);
            // Written as "not greater than zero" so that NaN and triangles without area, whose
            // cross product is zero, count as bad too.
            bad += !(glm::dot(n, d.normals[i0]) > 0.0f) || std::abs(glm::length(d.normals[i0]) - 1.0f) > 1e-4f;
        }
        EXPECT_EQ(bad, 0u);
    }
}

TEST(CityMeshes, MeshBuilderBoxFacesPointOutward) {
    engine::MeshData d;
    MeshBuilder b(d);
    b.Box({0, 0, 0}, {2, 3, 4}, Color::White(), Color::White(), true);
    ASSERT_EQ(d.triangleCount(), 12u);
    const engine::Vec3 centre(1, 1.5f, 2);
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        const auto& a = d.positions[d.indices[t]];
        const auto& p = d.positions[d.indices[t + 1]];
        const auto& q = d.positions[d.indices[t + 2]];
        const engine::Vec3 n = glm::cross(p - a, q - a);
        // In a box, the way from the centre to a triangle's middle points outward. On the face at
        // x = 2 it has x = 2 - 1 = 1, so the normal there must point to +X.
        EXPECT_GT(glm::dot(n, (a + p + q) / 3.0f - centre), 0.0f) << t;
    }
}

}  // namespace
