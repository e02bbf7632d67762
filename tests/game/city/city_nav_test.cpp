/*
 * Checks the city's baked navigation mesh from two sides. The asset on disk has to load without a
 * log line and link neighbouring points of the pavement lanes, while an absent, damaged or
 * mismatched file has to yield no mesh and one error. The second test bakes its own bytes in
 * memory and writes variants of them to the temporary directory, so it does not rely on the built
 * asset.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "city/city_nav.h"
#include "engine/core/log.h"

using engine::Vec3;

namespace {
// The stream is a temporary that dies at the end of its statement, which flushes and closes the
// file before the path is handed to a loader.
std::string TempFile(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}
}  // namespace

TEST(CityNavMesh, TheBuiltAssetIsTheCitysAndConnectsItsPavements) {
    engine::LogCapture log;
    auto mesh = city::LoadCityNavMesh(city::DefaultCity(), city::kCityNavMeshPath);
    ASSERT_TRUE(mesh) << "the build bakes the asset";
    EXPECT_TRUE(log.lines().empty());
    // Walkers step along their lanes: neighbouring lane points lie on the mesh, joined by a path.
    const city::CityLayout& c = city::DefaultCity();
    std::vector<Vec3> path;
    int steps = 0, reached = 0;
    for (size_t i = 0; i < c.pavementLanes.size(); i += 7) {
        const engine::Spline lane = city::ToSpline(c.pavementLanes[i]);
        // Takes f = 0, 0.2, 0.4, 0.6 and 0.8, so five pairs per sampled lane. The last pair is 0.8
        // and 0.85, which keeps f + 0.05 inside the spline's 0..1 range.
        for (double f = 0; f < 0.95; f += 0.2) {
            const auto a = mesh->SamplePosition(lane.Evaluate(f), 100);
            const auto b = mesh->SamplePosition(lane.Evaluate(f + 0.05), 100);
            ASSERT_TRUE(a && b) << "lane " << i;
            ++steps;
            // Counted instead of asserted, so a failure shows how many of the steps had a complete
            // path.
            if (mesh->CalculatePath(*a, *b, path) == engine::NavPathStatus::Complete) ++reached;
        }
    }
    EXPECT_EQ(reached, steps);
}

TEST(CityNavMesh, MissingCorruptOrStaleFilesGiveOneErrorAndNoMesh) {
    const engine::NavBakeResult baked = city::BakeCityNavMesh(city::DefaultCity());
    ASSERT_FALSE(baked.bytes.empty()) << baked.error;
    std::vector<uint8_t> corrupt = baked.bytes;
    // Flips one bit a third of the way in; the length stays the same, so only the content can give
    // the damage away.
    corrupt[corrupt.size() / 3] ^= 1;
    city::CityParams other;
    other.blocksX = 4;
    struct Case {
        const char* what;
        std::string path;
        city::CityLayout layout;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "none.navmesh", city::DefaultCity(), "cannot open"},
        {"corrupt", TempFile("corrupt.navmesh", corrupt), city::DefaultCity(), "corrupt"},
        {"another city", TempFile("stale.navmesh", baked.bytes), city::GenerateCity(other), "another city"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the single expected line belongs to that load alone.
        engine::LogCapture log;
        EXPECT_FALSE(city::LoadCityNavMesh(c.layout, c.path)) << c.what;
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    }
    // These are the bytes the stale case refused, now paired with the layout they were baked from,
    // which pins that refusal on the layout.
    EXPECT_TRUE(city::LoadCityNavMesh(city::DefaultCity(), TempFile("good.navmesh", baked.bytes)))
        << "the same bake in another file is as good";
}
