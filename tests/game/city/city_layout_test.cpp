/*
 * Checks generated cities by measuring their data against rules, not by comparing them with stored
 * results. Most cases read the default city through the CityLayoutTest fixture, while the last two
 * generate cities from edited parameters and from other seeds. WalkComponents turns the pavement
 * lanes into a graph to show which places connect on foot. For sampling along walking lines and
 * traffic lanes, FlatGrid first narrows a point to the few boxes near it, and an exact test such
 * as Covers then decides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "city/city_layout.h"
#include "engine/nav/spline.h"

namespace {

using namespace city;

// Leaves height out, so points on the kerb and on the road compare by their distance on the map.
float Horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Boxes bucketed on a 10 m grid seen from above, so the sampling tests stay quick.
class FlatGrid {
public:
    // Files the id under each cell its box touches, both ends included, so At has to look in one
    // cell only. A box from x = -3 to 12 goes into columns -1, 0 and 1. Sharing a cell does not
    // mean that the box holds the point, so callers still need an exact test.
    void Add(int id, float minX, float minZ, float maxX, float maxZ) {
        for (int i = Cell(minX); i <= Cell(maxX); ++i)
            for (int j = Cell(minZ); j <= Cell(maxZ); ++j) cells_[Key(i, j)].push_back(id);
    }
    const std::vector<int>& At(float x, float z) const {
        // Static so that the returned reference stays valid after the call when the cell is empty.
        static const std::vector<int> none;
        auto it = cells_.find(Key(Cell(x), Cell(z)));
        return it == cells_.end() ? none : it->second;
    }

private:
    // Rounds down instead of towards zero: -3 belongs to cell -1, where a bare cast would put it
    // in cell 0 together with +3.
    static int Cell(float v) { return static_cast<int>(std::floor(v / 10.0f)); }
    // The column fills the upper 32 bits and the row the lower. The unsigned cast keeps a negative
    // row, such as -1 as 0xFFFFFFFF, from spreading its sign bits into the column's half.
    static long long Key(int i, int j) { return (static_cast<long long>(i) << 32) ^ static_cast<unsigned>(j); }
    std::map<long long, std::vector<int>> cells_;
};

class CityLayoutTest : public ::testing::Test {
protected:
    const CityLayout& c = DefaultCity();
};

TEST_F(CityLayoutTest, SameParamsGiveTheSameCityAndTheSeedMatters) {
    const CityLayout a = GenerateCity();
    const CityLayout b = GenerateCity();
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
    CityParams other;
    other.seed = 12345;
    const CityLayout d = GenerateCity(other);
    EXPECT_FALSE(d.buildings == a.buildings);
    EXPECT_TRUE(d.streets == a.streets);  // the grid itself does not depend on the seed
}

TEST_F(CityLayoutTest, CitySizeAndContents) {
    EXPECT_NEAR(c.roadArea.width(), 600.0f, 30.0f);
    EXPECT_NEAR(c.roadArea.depth(), 600.0f, 30.0f);
    EXPECT_GT(c.buildings.size(), 100u);
    int parks = 0;
    for (const Block& b : c.blocks) parks += b.kind == BlockKind::Park;
    EXPECT_GE(parks, 3);
    std::set<LandmarkKind> kinds;
    for (const Landmark& l : c.landmarks) kinds.insert(l.kind);
    // The set drops repeats, so this counts different kinds of landmark, however many of each
    // there are.
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_GT(c.streetLights.size(), 100u);
    // Buildings stand inside their block's pavement ring, with varied heights.
    float lo = 1e9f, hi = 0;
    for (const Building& b : c.buildings) {
        const Rect& in = c.blocks[b.block].interior;
        // base is the middle of the footprint, so half the size reaches each side. The small slack
        // absorbs float rounding for buildings that stand right on the interior's edge.
        EXPECT_GE(b.base.x - b.size.x * 0.5f, in.minX - 1e-3f);
        EXPECT_LE(b.base.x + b.size.x * 0.5f, in.maxX + 1e-3f);
        EXPECT_GE(b.base.z - b.size.z * 0.5f, in.minZ - 1e-3f);
        EXPECT_LE(b.base.z + b.size.z * 0.5f, in.maxZ + 1e-3f);
        lo = std::min(lo, b.size.y);
        hi = std::max(hi, b.size.y);
    }
    EXPECT_GT(hi - lo, 25.0f);
}

TEST_F(CityLayoutTest, DeliveryAreasAreNamedAndOnPavementFacingTheStreet) {
    ASSERT_GE(c.deliveryAreas.size(), 25u);
    ASSERT_LE(c.deliveryAreas.size(), 40u);
    EXPECT_EQ(c.deliveryAreas.front().name, "DeliveryAreas");
    std::set<std::string> names;
    for (const NamedPoint& a : c.deliveryAreas) {
        SCOPED_TRACE(a.name);
        // insert reports false for a name already in the set, which makes this the check for
        // duplicates.
        EXPECT_TRUE(names.insert(a.name).second);
        EXPECT_TRUE(IsOnPavement(c, a.position));
        EXPECT_NEAR(a.position.y, c.params.kerbHeight, 1e-4f);
        EXPECT_NEAR(glm::length(a.forward), 1.0f, 1e-5f);
        EXPECT_EQ(a.forward.y, 0.0f);
        // forward is level and of unit length, as checked above, so this point is exactly five
        // units ahead of the area.
        EXPECT_TRUE(IsOnRoad(c, a.position + a.forward * 5.0f));
    }
}

// The order loop lists the root with its children; a loop that skipped the root must still find
// two areas in reach, so both sets are checked.
TEST_F(CityLayoutTest, EveryAreaHasTwoOthersWithinAnOrdersReach) {
    // Starting at 1 leaves the root out both as the area being checked and as a neighbour for the
    // others.
    for (size_t first : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(first == 0 ? "root included" : "children only");
        for (size_t i = first; i < c.deliveryAreas.size(); ++i) {
            int near = 0;
            for (size_t j = first; j < c.deliveryAreas.size(); ++j) {
                if (i == j) continue;
                const float d = glm::length(c.deliveryAreas[i].position - c.deliveryAreas[j].position);
                // The comparison adds 0 or 1, and both limits count as in reach.
                near += d >= 10.0f && d <= 100.0f;
            }
            EXPECT_GE(near, 2) << c.deliveryAreas[i].name;
        }
    }
}

TEST_F(CityLayoutTest, AreasAreSpreadOverTheCity) {
    float minD = 1e9f, maxD = 0;
    for (size_t i = 0; i < c.deliveryAreas.size(); ++i)
        for (size_t j = i + 1; j < c.deliveryAreas.size(); ++j) {
            const float d = glm::length(c.deliveryAreas[i].position - c.deliveryAreas[j].position);
            minD = std::min(minD, d);
            maxD = std::max(maxD, d);
        }
    // Matches the lower limit of the reach test above, so no two areas are too close together to
    // serve the same order.
    EXPECT_GE(minD, 10.0f);
    EXPECT_GE(maxD, 300.0f);
    // Every block is within a short ride of some area.
    for (const Block& b : c.blocks) {
        float best = 1e9f;
        // Measured on the map because a slab's centre need not be at the height of an area's
        // position.
        for (const NamedPoint& a : c.deliveryAreas) best = std::min(best, Horizontal(a.position, b.slab.centre()));
        EXPECT_LE(best, 150.0f) << b.column << "," << b.row;
    }
}

// Loops are nodes; a crossing joins the loops its two ends actually lie on.
std::vector<int> WalkComponents(const CityLayout& c) {
    // Lane indices serve as node numbers, so the result holds one component number per lane, and
    // two lanes connect on foot exactly when their numbers are equal. A loop that no crossing
    // touches gets a number of its own.
    const size_t n = c.pavementLanes.size();
    std::vector<std::vector<int>> adj(n);
    for (size_t i = 0; i < n; ++i) {
        const PavementLane& l = c.pavementLanes[i];
        if (l.kind != PavementLaneKind::Crossing) continue;
        for (int end : {l.loopA, l.loopB}) {
            const Spline loop(c.pavementLanes[end].points, true);
            // The loop's index tells which end to test: loopA goes with the first point and loopB
            // with the last. If both named the same loop, the front would be tested twice; the
            // crossings test below checks that they differ.
            const Vec3 p = end == l.loopA ? l.points.front() : l.points.back();
            if (loop.Project(p).distance > 0.01f) continue;  // named but not touching: no link
            adj[i].push_back(end);
            adj[end].push_back(static_cast<int>(i));
        }
    }
    std::vector<int> comp(n, -1);
    int next = 0;
    for (size_t s = 0; s < n; ++s) {
        if (comp[s] >= 0) continue;
        std::queue<int> q;
        q.push(static_cast<int>(s));
        comp[s] = next;
        while (!q.empty()) {
            const int v = q.front();
            q.pop();
            for (int w : adj[v])
                if (comp[w] < 0) {
                    // Numbered when queued, not when taken out, so a lane reached from two
                    // neighbours enters the queue once.
                    comp[w] = next;
                    q.push(w);
                }
        }
        ++next;
    }
    return comp;
}

TEST_F(CityLayoutTest, EveryAreaIsReachableOnFootFromEveryOther) {
    const std::vector<int> comp = WalkComponents(c);
    // Crossings are lanes too, so one that touches neither of its loops forms a component of its
    // own and fails here.
    for (size_t i = 0; i < c.pavementLanes.size(); ++i) EXPECT_EQ(comp[i], comp[0]) << "lane " << i;
    std::vector<NamedPoint> points = c.deliveryAreas;
    points.insert(points.end(), {c.tutorialPickUpArea, c.tutorialDropArea, c.playerStart, c.vehicleSpawn});
    for (const NamedPoint& a : points) {
        float d = 0;
        const int lane = NearestPavementLane(c, a.position, &d);
        // Must stop the test on a negative index, because lane is used to index comp just below.
        ASSERT_GE(lane, 0);
        EXPECT_LE(d, 2.0f) << a.name;  // a step off the walking line
        EXPECT_EQ(comp[lane], comp[0]) << a.name;
    }
}

TEST_F(CityLayoutTest, CrossingsJoinTwoLoopsAcrossTheRoad) {
    int crossings = 0;
    for (const PavementLane& l : c.pavementLanes) {
        if (l.kind != PavementLaneKind::Crossing) continue;
        ++crossings;
        EXPECT_FALSE(l.closed);
        EXPECT_NE(l.loopA, l.loopB);
        ASSERT_EQ(l.points.size(), 4u);
        // The four points run from pavement to pavement, and the midpoint of the inner two must be
        // on the road, which shows that the line really crosses it.
        EXPECT_TRUE(IsOnRoad(c, 0.5f * (l.points[1] + l.points[2])));
        EXPECT_TRUE(IsOnPavement(c, l.points.front()));
        EXPECT_TRUE(IsOnPavement(c, l.points.back()));
    }
    // Two per street segment, one at each end.
    const size_t segments = c.streetLinesX.size() * (c.streetLinesZ.size() - 1) +
                            c.streetLinesZ.size() * (c.streetLinesX.size() - 1);
    // A street line is cut into one segment fewer than the lines that cross it. With 4 lines in X
    // and 3 in Z that is 4 * 2 + 3 * 3 = 17 segments, hence 34 crossings.
    EXPECT_EQ(static_cast<size_t>(crossings), 2 * segments);
}

TEST_F(CityLayoutTest, SpawnPointsStandOnPavementFacingAlongAStreet) {
    for (const NamedPoint* p : {&c.playerStart, &c.vehicleSpawn}) {
        SCOPED_TRACE(p->name);
        EXPECT_TRUE(IsOnPavement(c, p->position));
        float d = 0;
        const int s = NearestStreet(c, p->position, &d);
        ASSERT_GE(s, 0);
        // The distance runs from the street's centre line, so half the road plus the pavement is
        // the furthest a point beside it can be.
        EXPECT_LE(d, c.streets[s].halfWidth + c.params.pavementWidth);
        // The absolute value accepts either way along the street, and 0.999 allows about 2.5
        // degrees of error.
        EXPECT_GT(std::abs(glm::dot(p->forward, c.streets[s].Direction())), 0.999f);
        // Looking ahead along the street stays on pavement for a while: nothing in the way.
        EXPECT_TRUE(IsOnPavement(c, p->position + p->forward * 10.0f));
    }
    EXPECT_EQ(c.playerStart.name, "PlayerStartPoint");
    EXPECT_EQ(c.vehicleSpawn.name, "VehicleSpawnPoint");
    EXPECT_LE(Horizontal(c.playerStart.position, c.vehicleSpawn.position), 10.0f);
    float kerb = 0;
    NearestStreet(c, c.vehicleSpawn.position, &kerb);
    // Taking off half the road width turns the distance from the centre line into the distance
    // from the kerb.
    EXPECT_LE(kerb - 0.5f * c.params.roadWidth, 1.5f);  // parked at the kerb
    // Tutorial areas: on pavement, near the start, apart from each other.
    for (const NamedPoint* p : {&c.tutorialPickUpArea, &c.tutorialDropArea}) {
        EXPECT_TRUE(IsOnPavement(c, p->position)) << p->name;
        EXPECT_LE(glm::length(p->position - c.playerStart.position), 100.0f) << p->name;
        EXPECT_TRUE(IsOnRoad(c, p->position + p->forward * 5.0f)) << p->name;
    }
    EXPECT_GE(glm::length(c.tutorialPickUpArea.position - c.tutorialDropArea.position), 10.0f);
}

TEST_F(CityLayoutTest, RoadLanesKeepRightAndChainThroughJunctions) {
    ASSERT_FALSE(c.roadLanes.empty());
    for (size_t i = 0; i < c.roadLanes.size(); ++i) {
        const RoadLane& l = c.roadLanes[i];
        SCOPED_TRACE(i);
        ASSERT_GE(l.points.size(), 2u);
        const Street& s = c.streets[l.street];
        EXPECT_GT(std::abs(glm::dot(l.direction, s.Direction())), 0.999f);
        // The points must be stored in driving order, since traffic follows them from first to
        // last.
        EXPECT_GT(glm::dot(l.points.back() - l.points.front(), l.direction), 0.0f);
        // Right of the heading is cross(up, heading).
        const Vec3 right = glm::cross(Vec3(0, 1, 0), l.direction);
        // The point on the street's centre line level with the lane's start. offset is a z value
        // for a street along X and an x value for one along Z.
        const Vec3 centre = s.axis == StreetAxis::AlongX ? Vec3(l.points[0].x, 0, s.offset) : Vec3(s.offset, 0, l.points[0].z);
        // For a heading of +Z, right is +X, so the lane must start at x = offset + laneOffset. A
        // lane on the wrong side would give the same number with a minus sign. Height drops out
        // because right is level.
        EXPECT_NEAR(glm::dot(l.points[0] - centre, right), c.params.laneOffset, 1e-4f);
        for (const Vec3& p : l.points) EXPECT_TRUE(IsOnRoad(c, p));
        const Junction& from = c.junctions[l.fromJunction];
        const Junction& to = c.junctions[l.toJunction];
        // Together with the lookups below, this ties the lane's ends to its junctions in both
        // directions: the lane names the junction and the junction lists the lane.
        EXPECT_LT(Horizontal(l.points.front(), from.position), Horizontal(l.points.back(), from.position));
        EXPECT_NE(std::find(from.outgoingLanes.begin(), from.outgoingLanes.end(), static_cast<int>(i)), from.outgoingLanes.end());
        EXPECT_NE(std::find(to.incomingLanes.begin(), to.incomingLanes.end(), static_cast<int>(i)), to.incomingLanes.end());
    }
    // Every junction can be left and entered, so traffic never dead-ends.
    for (const Junction& j : c.junctions) {
        EXPECT_GE(j.outgoingLanes.size(), 2u);
        EXPECT_EQ(j.outgoingLanes.size(), j.incomingLanes.size());
    }
}

// Inside a triangle, seen from above.
bool Covers(const NavGeometry& nav, size_t t, float x, float z) {
    const Vec3& a = nav.vertices[nav.indices[t * 3]];
    const Vec3& b = nav.vertices[nav.indices[t * 3 + 1]];
    const Vec3& d = nav.vertices[nav.indices[t * 3 + 2]];
    // The sign tells on which side of the edge p to q the point lies. The value is the distance
    // from the edge times the edge's length, so eps is not a plain distance: on a 10 m edge, 1e-3
    // allows a tenth of a millimetre.
    auto edge = [](const Vec3& p, const Vec3& q, float x, float z) { return (q.z - p.z) * (x - p.x) - (q.x - p.x) * (z - p.z); };
    const float e0 = edge(a, b, x, z), e1 = edge(b, d, x, z), e2 = edge(d, a, x, z);
    const float eps = 1e-3f;
    // Three equal signs mean inside, and accepting either sign makes the winding irrelevant. The
    // slack lets a point on an edge shared by two triangles count as covered instead of slipping
    // between them.
    return (e0 >= -eps && e1 >= -eps && e2 >= -eps) || (e0 <= eps && e1 <= eps && e2 <= eps);
}

TEST_F(CityLayoutTest, NavigationCoversEveryWalkingLineAndFacesUp) {
    const NavGeometry& nav = c.nav;
    ASSERT_GT(nav.triangleCount(), 0u);
    EXPECT_EQ(nav.areas.size(), nav.triangleCount());
    for (size_t t = 0; t < nav.triangleCount(); ++t) {
        const Vec3& a = nav.vertices[nav.indices[t * 3]];
        const Vec3& b = nav.vertices[nav.indices[t * 3 + 1]];
        const Vec3& d = nav.vertices[nav.indices[t * 3 + 2]];
        // A positive y means that the triangle faces up. The strict comparison also refuses
        // triangles with no area when seen from above.
        EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f) << t;
    }
    FlatGrid grid;
    for (size_t t = 0; t < nav.triangleCount(); ++t) {
        // Starts inside out, so the first corner sets both bounds.
        Vec3 lo(1e9f), hi(-1e9f);
        for (int k = 0; k < 3; ++k) {
            lo = glm::min(lo, nav.vertices[nav.indices[t * 3 + k]]);
            hi = glm::max(hi, nav.vertices[nav.indices[t * 3 + k]]);
        }
        grid.Add(static_cast<int>(t), lo.x, lo.z, hi.x, hi.z);
    }
    // Walkers keep about half a metre beside the line, so sample both sides of it.
    size_t uncovered = 0, samples = 0;
    for (const PavementLane& l : c.pavementLanes) {
        const Spline s(l.points, l.closed);
        for (float d = 0; d <= s.length(); d += 2.0f) {
            // The spline is evaluated by percent, so the distance has to be converted first to
            // keep the samples evenly spaced along the line.
            const double t = s.PercentAtDistance(d);
            const Vec3 p = s.Evaluate(t);
            const Vec3 side = glm::cross(Vec3(0, 1, 0), s.DirectionAt(t));
            for (float off : {-0.5f, 0.0f, 0.5f}) {
                const Vec3 q = p + side * off;
                bool hit = false;
                for (int tri : grid.At(q.x, q.z)) hit = hit || Covers(nav, static_cast<size_t>(tri), q.x, q.z);
                ++samples;
                // Misses are added up and reported once, as one gap in the navigation would
                // otherwise print a failure for each sample in it.
                uncovered += !hit;
            }
        }
    }
    EXPECT_EQ(uncovered, 0u) << "of " << samples;
}

TEST_F(CityLayoutTest, CollidersKeepWalkingLinesAndLanesClear) {
    size_t kerbs = 0, walls = 0, buildings = 0;
    for (const CollisionBox& b : c.colliders) {
        EXPECT_GT(b.halfExtents.x, 0.0f);
        EXPECT_GT(b.halfExtents.y, 0.0f);
        EXPECT_GT(b.halfExtents.z, 0.0f);
        kerbs += b.kind == ColliderKind::Kerb;
        walls += b.kind == ColliderKind::Wall;
        buildings += b.kind == ColliderKind::Building;
    }
    EXPECT_EQ(kerbs, c.blocks.size() + 4);
    EXPECT_EQ(walls, 4u);
    EXPECT_EQ(buildings, c.buildings.size());
    // No solid above kerb height stands on a walking line or a traffic lane (props excepted: lamp
    // posts stand at the kerb edge, off the line).
    FlatGrid grid;
    for (size_t i = 0; i < c.colliders.size(); ++i) {
        const CollisionBox& b = c.colliders[i];
        // Kinds other than Kerb all go in, so a new kind of collider is held against the walking
        // lines and lanes unless it is left out here.
        if (b.kind != ColliderKind::Kerb)
            grid.Add(static_cast<int>(i), b.centre.x - b.halfExtents.x, b.centre.z - b.halfExtents.z,
                     b.centre.x + b.halfExtents.x, b.centre.z + b.halfExtents.z);
    }
    auto blocked = [&](const Vec3& p) {
        for (int i : grid.At(p.x, p.z)) {
            const CollisionBox& b = c.colliders[static_cast<size_t>(i)];
            // Strict comparisons let a point touch the side of a box without being blocked. Height
            // is ignored, so a box well above the line would block it too.
            if (std::abs(p.x - b.centre.x) < b.halfExtents.x && std::abs(p.z - b.centre.z) < b.halfExtents.z) return true;
        }
        return false;
    };
    for (const PavementLane& l : c.pavementLanes) {
        const Spline s(l.points, l.closed);
        for (float d = 0; d <= s.length(); d += 1.0f) EXPECT_FALSE(blocked(s.Evaluate(s.PercentAtDistance(d))));
    }
    for (const RoadLane& l : c.roadLanes) {
        const Spline s(l.points, false);
        for (float d = 0; d <= s.length(); d += 1.0f) EXPECT_FALSE(blocked(s.Evaluate(s.PercentAtDistance(d))));
    }
    for (const NamedPoint& a : c.deliveryAreas) EXPECT_FALSE(blocked(a.position)) << a.name;
}

}  // namespace

namespace {

// Designer params out of range must still give a usable city, not a crash or inside-out blocks.
TEST(CityParamsTest, OutOfRangeParamsAreBroughtIntoRange) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*edit)(city::CityParams&);
    };
    const Case cases[] = {
        {"no blocks", [](city::CityParams& p) { p.blocksX = 0; p.blocksZ = -3; }},
        {"pitch narrower than a road", [](city::CityParams& p) { p.blockPitch = 5; }},
        {"lanes outside the road", [](city::CityParams& p) { p.laneOffset = 40; }},
        {"landmarks off the map", [](city::CityParams& p) { p.towerBlock[0] = 99; p.plazaBlock[1] = -1; }},
        {"small city", [](city::CityParams& p) { p.blocksX = 3; p.blocksZ = 2; p.deliveryAreaCount = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        city::CityParams p;
        // Edits a fresh set of defaults, so each case differs from a normal city only in the
        // fields it names.
        c.edit(p);
        const city::CityLayout layout = city::GenerateCity(p);
        // With no blocks the loop below would pass without checking anything.
        ASSERT_FALSE(layout.blocks.empty());
        for (const city::Block& b : layout.blocks) {
            EXPECT_GT(b.interior.width(), 0.0f);
            EXPECT_GT(b.interior.depth(), 0.0f);
        }
        // Reads the parameters stored in the layout, which hold the corrected values; p still has
        // the ones out of range, such as a lane offset of 40.
        EXPECT_LT(layout.params.laneOffset, 0.5f * layout.params.roadWidth);
        EXPECT_TRUE(city::IsOnPavement(layout, layout.playerStart.position));
        EXPECT_TRUE(city::IsOnPavement(layout, layout.vehicleSpawn.position));
        // Bringing values into range must be repeatable as well: the same bad input gives an equal
        // city.
        EXPECT_TRUE(layout == city::GenerateCity(p));
    }
}

}  // namespace

namespace {

// The order loop's needs hold for other seeds too, not only for the one we ship.
TEST(CitySeedsTest, AreaRulesHoldForOtherSeeds) {
    for (uint64_t seed : {1ull, 2ull, 3ull, 99ull, 12345ull, 0xFFFFFFFFull}) {
        SCOPED_TRACE(seed);
        city::CityParams p;
        p.seed = seed;
        const city::CityLayout c = city::GenerateCity(p);
        // The same limits on the number of areas as for the default city.
        ASSERT_GE(c.deliveryAreas.size(), 25u);
        ASSERT_LE(c.deliveryAreas.size(), 40u);
        for (size_t i = 0; i < c.deliveryAreas.size(); ++i) {
            int near = 0;
            for (size_t j = 0; j < c.deliveryAreas.size(); ++j) {
                const float d = glm::length(c.deliveryAreas[i].position - c.deliveryAreas[j].position);
                // An area does not count as its own neighbour; its distance of 0 would fall below
                // the lower limit in any case.
                near += i != j && d >= 10.0f && d <= 100.0f;
            }
            EXPECT_GE(near, 2) << c.deliveryAreas[i].name;
            EXPECT_TRUE(city::IsOnPavement(c, c.deliveryAreas[i].position));
        }
    }
}

}  // namespace
