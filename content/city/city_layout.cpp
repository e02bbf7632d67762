/*
 * Builds a whole city as plain data from a parameter set and a seed, then answers position queries
 * on the result. One generator object fills a single layout in stages, with later stages reading
 * what earlier ones stored: street lines give blocks, blocks give pavement loops, and loops give
 * the crossings that join them. Colliders and walkable quads are added alongside the objects they
 * belong to. The stages share a few derived sizes and one random stream, so both their order and
 * the number of draws each makes affect the outcome. The free functions at the end only read a
 * finished layout.
 */
#include "city/city_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace city {
namespace {

// Our own generator so the city is the same on every machine and library.
class Rng {
public:
    // Any seed works, zero included, because the state is stepped before it is mixed.
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // The step is odd, so the state runs through all 2^64 values before it repeats. The lines
        // below only scramble a copy; the stored state stays a plain running sum.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    // Takes exactly one draw, even when a equals b. Unit keeps 24 bits, which a float holds
    // exactly, so it cannot round up to 1.
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // [lo, hi]
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    // A p of 0 never succeeds and a p of 1 always does, since Unit stays below 1. Either way one
    // draw is used up.
    bool Chance(float p) { return Unit() < p; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        // Fisher-Yates from the back: slot i - 1 swaps with a slot in 0 to i - 1, itself included.
        // A vector of n items takes n - 1 draws, and an empty one takes none.
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(Next() % i)]);
    }

private:
    uint64_t state_;
};

constexpr std::array<unsigned, 12> kWallColours = {0xD8C8A8, 0xB5533C, 0x9AA3AD, 0xE8E4DA, 0x6F8FA8, 0xC99A4B,
                                                   0x4F8A83, 0xA87B6A, 0x7C7F86, 0xD9B99B, 0x8C5A44, 0xBFC9C2};

// Our own shop and place names; the order loop only needs them to be distinct.
constexpr std::array<const char*, 52> kAreaNames = {
    "Area_Bakery",     "Area_PizzaCorner", "Area_Library",    "Area_Pharmacy",   "Area_FlowerShop",
    "Area_Gym",        "Area_Cinema",      "Area_OfficePark", "Area_Hospital",   "Area_School",
    "Area_Hotel",      "Area_Bookshop",    "Area_Laundry",    "Area_Museum",     "Area_Garage",
    "Area_FireStation", "Area_PostOffice", "Area_Bank",       "Area_Market",     "Area_TeaHouse",
    "Area_Barber",     "Area_Apartments",  "Area_ArtStudio",  "Area_Arcade",     "Area_Clinic",
    "Area_Workshop",   "Area_Bistro",      "Area_NoodleBar",  "Area_Theatre",    "Area_Opticians",
    "Area_Chemist" ,   "Area_Stationers",  "Area_CornerShop", "Area_ToyShop",    "Area_Tailor",
    "Area_IceCream",   "Area_Dentist",     "Area_Bakehouse",  "Area_CityHall",   "Area_Courthouse",
    "Area_MusicShop",  "Area_PetShop",     "Area_Hardware",   "Area_Deli",       "Area_Dormitory",
    "Area_Gallery",    "Area_TramDepot",  "Area_Observatory", "Area_Burgers",   "Area_Sushi",
    "Area_Florist",    "Area_Pool"};

// Alpha is left as it is, so darkening a colour does not make it see-through.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Adds a flat rectangle as two triangles with four vertices of its own. Neighbouring quads share
// no vertices, even where their edges coincide.
void AddQuad(NavGeometry& nav, const Rect& r, float y, NavArea area) {
    // Must be read before the pushes, as the indices count from here. The second quad has base 4
    // and gets 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(nav.vertices.size());
    nav.vertices.push_back({r.minX, y, r.minZ});
    nav.vertices.push_back({r.minX, y, r.maxZ});
    nav.vertices.push_back({r.maxX, y, r.maxZ});
    nav.vertices.push_back({r.maxX, y, r.minZ});
    // (minX,minZ) -> (minX,maxZ) -> (maxX,maxZ) turns the normal up with +X right and +Z forward.
    for (int i : {0, 1, 2, 0, 2, 3}) nav.indices.push_back(base + i);
    // Pushed twice because areas holds one entry per triangle, not per quad.
    nav.areas.push_back(area);
    nav.areas.push_back(area);
}

// Turns two corners into a centre and half extents. min must not exceed max on any axis, or a half
// extent comes out negative. A slab from y 0 to 0.15 gets centre 0.075 and half height 0.075.
void AddBox(CityLayout& c, const Vec3& min, const Vec3& max, ColliderKind kind) {
    c.colliders.push_back({(min + max) * 0.5f, (max - min) * 0.5f, kind});
}

// Projects p onto the line through a and b, then holds the result to the segment. With a at 0, b
// at 10 and p at 12 along the line, t is 1.2, becomes 1, and the distance is measured to b.
float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float lenSq = glm::dot(ab, ab);
    // The length test keeps a segment whose ends coincide from dividing by zero; it is then
    // treated as the point a.
    const float t = lenSq > 0 ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// The corners run anticlockwise on a map with north up. The first is not repeated at the end, so a
// lane using them has to be marked closed to get its fourth side.
std::vector<Vec3> LoopPoints(const Rect& r, float y) {
    return {{r.minX, y, r.minZ}, {r.maxX, y, r.minZ}, {r.maxX, y, r.maxZ}, {r.minX, y, r.maxZ}};
}

// Keeps references only, so the params and the layout must both outlive it. The methods are steps
// of Run and rely on what earlier steps stored.
struct Generator {
    // GenerateCity binds this to the params inside the layout being filled, so those must not
    // change during a run.
    const CityParams& p;
    CityLayout& c;
    // The single source of chance for all steps. One extra draw anywhere shifts every random
    // result after it.
    Rng rng;
    // Set by Streets and zero until then: half the longer side of the street grid, half the road
    // width, and the kerb height at which pavements and block interiors lie.
    float half = 0, hw = 0, k = 0;
    // Numbers of street lines, one more than the blocks on each axis because streets also run
    // along the outer edges.
    int nx = 0, nz = 0;

    Generator(const CityParams& params, CityLayout& city) : p(params), c(city), rng(params.seed) {}

    // Gives -1 outside the grid, so callers can ask about the far side of an edge street without
    // testing first.
    int BlockIndex(int col, int row) const {
        if (col < 0 || row < 0 || col >= p.blocksX || row >= p.blocksZ) return -1;
        return row * p.blocksX + col;
    }
    // Beyond the grid there is only the outer pavement, so its loop stands in for the missing
    // block. The answers are valid only once PavementLanes has stored the loop indices.
    int LoopOfBlock(int col, int row) const {
        const int b = BlockIndex(col, row);
        return b < 0 ? c.outerLoopLane : c.blocks[b].loopLane;
    }

    void Streets() {
        half = 0.5f * p.blockPitch * static_cast<float>(std::max(p.blocksX, p.blocksZ));
        hw = 0.5f * p.roadWidth;
        k = p.kerbHeight;
        nx = p.blocksX + 1;
        nz = p.blocksZ + 1;
        // The grid is centred on the origin. The default 8 blocks of 75 m give 300, so the lines
        // run from -300 to 300.
        const float halfX = 0.5f * p.blockPitch * p.blocksX, halfZ = 0.5f * p.blockPitch * p.blocksZ;
        for (int i = 0; i < nx; ++i) c.streetLinesX.push_back(-halfX + p.blockPitch * i);
        for (int j = 0; j < nz; ++j) c.streetLinesZ.push_back(-halfZ + p.blockPitch * j);
        // Edge streets have their full width, so the road reaches half a road beyond the outermost
        // lines: 305 by default.
        c.roadArea = {-halfX - hw, -halfZ - hw, halfX + hw, halfZ + hw};
        // A negative inset grows the rectangle, here from 305 to 309 by default.
        c.outerPavement = c.roadArea.Inset(-p.pavementWidth);
        c.playArea = c.outerPavement;
        c.groundHalfExtent = std::max(halfX, halfZ) + 150.0f;

        // Avenues go in first, so avenue i has street index i and street j has index nx + j. The
        // lane code below depends on this.
        for (int i = 0; i < nx; ++i)
            c.streets.push_back({"Avenue " + std::to_string(i + 1), StreetAxis::AlongZ, c.streetLinesX[i],
                                 c.roadArea.minZ, c.roadArea.maxZ, hw});
        for (int j = 0; j < nz; ++j)
            c.streets.push_back({"Street " + std::to_string(j + 1), StreetAxis::AlongX, c.streetLinesZ[j],
                                 c.roadArea.minX, c.roadArea.maxX, hw});
        // The row loop is the outer one, which makes the index j * nx + i, as the lanes below
        // compute it.
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) c.junctions.push_back({{c.streetLinesX[i], 0, c.streetLinesZ[j]}, i, j, {}, {}});

        // Needs the junctions to exist already, as it records the new lane at both ends. a and b
        // must differ, or the direction cannot be normalized.
        auto addLane = [&](int street, Vec3 a, Vec3 b, int from, int to) {
            RoadLane lane;
            lane.street = street;
            lane.points = {a, b};
            lane.direction = glm::normalize(b - a);
            lane.fromJunction = from;
            lane.toJunction = to;
            lane.width = hw;
            // Taken before the push, so it is the index the lane is about to get.
            const int id = static_cast<int>(c.roadLanes.size());
            c.junctions[from].outgoingLanes.push_back(id);
            c.junctions[to].incomingLanes.push_back(id);
            c.roadLanes.push_back(std::move(lane));
        };
        // Keep right: heading +Z the right is +X; heading +X the right is -Z.
        for (int i = 0; i < nx; ++i) {
            const float x = c.streetLinesX[i];
            for (int j = 0; j + 1 < nz; ++j) {
                // Lanes stop at the edges of the junction boxes, leaving the boxes free of lanes.
                // Between the default lines -300 and -225 a lane runs from -295 to -230, 65 m.
                const float z0 = c.streetLinesZ[j] + hw, z1 = c.streetLinesZ[j + 1] - hw;
                const int ja = j * nx + i, jb = (j + 1) * nx + i;
                addLane(i, {x + p.laneOffset, 0, z0}, {x + p.laneOffset, 0, z1}, ja, jb);
                // The opposite lane swaps both its end points and its junctions, so its points
                // still run in driving order.
                addLane(i, {x - p.laneOffset, 0, z1}, {x - p.laneOffset, 0, z0}, jb, ja);
            }
        }
        for (int j = 0; j < nz; ++j) {
            const float z = c.streetLinesZ[j];
            for (int i = 0; i + 1 < nx; ++i) {
                const float x0 = c.streetLinesX[i] + hw, x1 = c.streetLinesX[i + 1] - hw;
                const int ja = j * nx + i, jb = j * nx + i + 1;
                // The eastbound lane lies on the south side of the centre line, hence the minus
                // sign.
                addLane(nx + j, {x0, 0, z - p.laneOffset}, {x1, 0, z - p.laneOffset}, ja, jb);
                addLane(nx + j, {x1, 0, z + p.laneOffset}, {x0, 0, z + p.laneOffset}, jb, ja);
            }
        }
    }

    // Cuts the slabs out between the streets, gives the landmarks their fixed blocks and then
    // draws parks from what is left.
    void Blocks() {
        std::vector<int> free;
        for (int row = 0; row < p.blocksZ; ++row)
            for (int col = 0; col < p.blocksX; ++col) {
                Block b;
                b.column = col;
                b.row = row;
                // The slab is the pitch less one road width: 65 m square by default, with a 57 m
                // interior inside the pavement.
                b.slab = {c.streetLinesX[col] + hw, c.streetLinesZ[row] + hw, c.streetLinesX[col + 1] - hw,
                          c.streetLinesZ[row + 1] - hw};
                b.interior = b.slab.Inset(p.pavementWidth);
                auto is = [&](const int (&cr)[2]) { return cr[0] == col && cr[1] == row; };
                // The first match wins: if two landmarks name the same block, the later one is not
                // built. A landmark position outside the grid matches no block and is likewise
                // left out.
                if (is(p.towerBlock)) b.kind = BlockKind::Tower;
                else if (is(p.plazaBlock)) b.kind = BlockKind::Plaza;
                else if (is(p.stadiumBlock)) b.kind = BlockKind::Stadium;
                else free.push_back(static_cast<int>(c.blocks.size()));
                // Comes after the push to free above, which used the size as this block's index.
                c.blocks.push_back(b);
            }
        rng.Shuffle(free);
        // When fewer blocks are free than parks are wanted, all the free ones become parks.
        for (int i = 0; i < p.parkCount && i < static_cast<int>(free.size()); ++i) c.blocks[free[i]].kind = BlockKind::Park;
    }

    // Adds all the loops before any crossing, because a crossing stores the indices of the two
    // loops it joins.
    void PavementLanes() {
        for (Block& b : c.blocks) {
            // The lane list starts empty, so each block's loop has the same index as the block,
            // and the outer loop follows right after them.
            b.loopLane = static_cast<int>(c.pavementLanes.size());
            c.pavementLanes.push_back({PavementLaneKind::BlockLoop, LoopPoints(b.slab.Inset(0.5f * p.pavementWidth), k),
                                       true, -1, -1, -1});
        }
        c.outerLoopLane = static_cast<int>(c.pavementLanes.size());
        c.pavementLanes.push_back({PavementLaneKind::OuterLoop,
                                   LoopPoints(c.roadArea.Inset(-0.5f * p.pavementWidth), k), true, -1, -1, -1});

        const float mid = hw + 0.5f * p.pavementWidth;  // pavement middle, from a street centre line
        for (size_t ji = 0; ji < c.junctions.size(); ++ji) {
            const Junction& j = c.junctions[ji];
            const int col = j.column, row = j.row;
            const float X = j.position.x, Z = j.position.z;
            // The path has four points: the middle of one pavement at kerb height, down to the
            // road at its kerb, across to the other kerb, and up to the middle of the other
            // pavement.
            auto crossing = [&](Vec3 a, Vec3 kerbA, Vec3 kerbB, Vec3 b, int loopA, int loopB) {
                c.pavementLanes.push_back({PavementLaneKind::Crossing, {a, kerbA, kerbB, b}, false, loopA, loopB,
                                           static_cast<int>(ji)});
                // The two kerb points differ on one axis only, and the quad is widened on the
                // other. Kerbs at x -5 and 5 with z 7 and a 3 m crossing give x -5 to 5 and z 5.5
                // to 8.5. The float comparison is exact because both points are built from the
                // same value.
                AddQuad(c.nav,
                        {std::min(kerbA.x, kerbB.x) - (kerbA.x == kerbB.x ? 0.5f * p.crossingWidth : 0.0f),
                         std::min(kerbA.z, kerbB.z) - (kerbA.z == kerbB.z ? 0.5f * p.crossingWidth : 0.0f),
                         std::max(kerbA.x, kerbB.x) + (kerbA.x == kerbB.x ? 0.5f * p.crossingWidth : 0.0f),
                         std::max(kerbA.z, kerbB.z) + (kerbA.z == kerbB.z ? 0.5f * p.crossingWidth : 0.0f)},
                        0.0f, NavArea::Crossing);
            };
            // Across each arm of the junction, west to east or south to north.
            for (int s : {+1, -1}) {
                // Junctions on the edge of the grid have no arm leading outwards, so they get
                // fewer crossings.
                if (row + s >= 0 && row + s < nz) {  // an arm along Z
                    const float z = Z + s * mid;
                    // The arm runs between two blocks of one row: the junction's own row to the
                    // north, the row before it to the south. At column 0 the western side has no
                    // block and LoopOfBlock gives the outer loop.
                    const int r = s > 0 ? row : row - 1;
                    crossing({X - mid, k, z}, {X - hw, 0, z}, {X + hw, 0, z}, {X + mid, k, z}, LoopOfBlock(col - 1, r),
                             LoopOfBlock(col, r));
                }
                if (col + s >= 0 && col + s < nx) {  // an arm along X
                    const float x = X + s * mid;
                    const int cl = s > 0 ? col : col - 1;
                    crossing({x, k, Z - mid}, {x, 0, Z - hw}, {x, 0, Z + hw}, {x, k, Z + mid}, LoopOfBlock(cl, row - 1),
                             LoopOfBlock(cl, row));
                }
            }
        }
    }

    // Splits the interior into two or three lots each way and puts one building on each, taller
    // towards the middle of the city.
    void Buildings(int bi) {
        const Block& b = c.blocks[bi];
        const Rect in = b.interior;
        const int cols = rng.Int(2, 3), rows = rng.Int(2, 3);
        auto splits = [&](float lo, float hi, int n) {
            std::vector<float> v{lo};
            // Each inner cut is moved by up to 4 m. Three columns over 57 m have cuts near 19 and
            // 38; the first and last values stay exactly on the interior's edges.
            for (int i = 1; i < n; ++i) v.push_back(lo + (hi - lo) * (static_cast<float>(i) / n) + rng.Range(-4.0f, 4.0f));
            v.push_back(hi);
            return v;
        };
        const std::vector<float> xs = splits(in.minX, in.maxX, cols), zs = splits(in.minZ, in.maxZ, rows);
        const float centreDist = std::hypot(b.slab.centre().x, b.slab.centre().z);
        // Falls in a straight line from 1 at the city centre to 0 at 1.1 times half, which is 330
        // m by default, and stays 0 beyond that.
        const float downtown = 1.0f - std::clamp(centreDist / (half * 1.1f), 0.0f, 1.0f);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                // True only for the middle lot of a three by three split. The chance is drawn for
                // that lot alone, so the other lots use no draw here.
                const bool inner = i > 0 && i + 1 < cols && j > 0 && j + 1 < rows;
                if (inner && rng.Chance(0.35f)) continue;  // a courtyard
                const float alley = 1.2f;
                // Sides shared with another lot give up 1.2 m each, leaving 2.4 m between
                // neighbours. Sides on the pavement step back by a random 0 to 1 m. The braces fix
                // the order of these draws from left to right.
                Rect lot{xs[i] + (i > 0 ? alley : rng.Range(0.0f, 1.0f)), zs[j] + (j > 0 ? alley : rng.Range(0.0f, 1.0f)),
                         xs[i + 1] - (i + 1 < cols ? alley : rng.Range(0.0f, 1.0f)),
                         zs[j + 1] - (j + 1 < rows ? alley : rng.Range(0.0f, 1.0f))};
                // The base is 2 to 5 floors. The downtown term adds 6 to 18 floors when downtown
                // is 1 and none when it is 0; squaring it keeps the tall buildings close to the
                // centre.
                const int floors = 2 + rng.Int(0, 3) + static_cast<int>(std::lround(downtown * downtown * 14.0f * rng.Range(0.4f, 1.3f)));
                // 3.5 m per floor and 1 m on top, so 2 floors stand 8 m high.
                const float height = floors * 3.5f + 1.0f;
                const Color wall = Color::FromHex(kWallColours[rng.Int(0, static_cast<int>(kWallColours.size()) - 1)]);
                Building bd;
                bd.block = bi;
                bd.base = lot.centre(k);
                bd.size = {lot.width(), height, lot.depth()};
                bd.wall = wall;
                bd.roof = Shade(wall, 0.6f);
                bd.windowSeed = static_cast<uint32_t>(rng.Next());
                c.buildings.push_back(bd);
                AddBox(c, {lot.minX, k, lot.minZ}, {lot.maxX, k + height, lot.maxZ}, ColliderKind::Building);
            }
    }

    // The whole interior becomes one walkable quad; trunks appear only as colliders. Trees start
    // from a 9 m grid, six by six on a 57 m interior, and are then shifted and thinned.
    void Park(int bi) {
        const Rect in = c.blocks[bi].interior;
        AddQuad(c.nav, in, k, NavArea::Park);
        const Vec3 mid = in.centre();
        for (float x = in.minX + 4.0f; x < in.maxX - 2.0f; x += 9.0f)
            for (float z = in.minZ + 4.0f; z < in.maxZ - 2.0f; z += 9.0f) {
                const Vec3 t{x + rng.Range(-2.0f, 2.0f), k, z + rng.Range(-2.0f, 2.0f)};
                // Tests the shifted position, which clears a cross 7 m wide through the middle of
                // the park.
                if (std::abs(t.x - mid.x) < 3.5f || std::abs(t.z - mid.z) < 3.5f) continue;  // keep the paths clear
                if (rng.Chance(0.2f)) continue;
                AddTree(t, rng.Range(4.0f, 8.0f));
            }
    }

    // The collider covers a trunk 0.4 m square up to half the height, not the crown. A tree of 8 m
    // gets a crown of 2.56 and a box 4 m high.
    void AddTree(const Vec3& base, float height) {
        c.trees.push_back({base, height, height * 0.32f});
        AddBox(c, base - Vec3(0.2f, 0, 0.2f), base + Vec3(0.2f, height * 0.5f, 0.2f), ColliderKind::Prop);
    }

    void Plaza(int bi) {
        const Rect in = c.blocks[bi].interior;
        const Vec3 centre = in.centre(k);
        const float basin = 6.0f;
        c.landmarks.push_back({"FountainPlaza", LandmarkKind::FountainPlaza, bi, centre, {basin * 2, 4.0f, basin * 2}});
        // The low box is the basin, drawn in a little from its 6 m radius since the box is square;
        // the next one is the column in the middle.
        AddBox(c, centre - Vec3(basin * 0.92f, 0, basin * 0.92f), centre + Vec3(basin * 0.92f, 0.6f, basin * 0.92f),
               ColliderKind::Landmark);
        AddBox(c, centre - Vec3(0.8f, 0, 0.8f), centre + Vec3(0.8f, 3.2f, 0.8f), ColliderKind::Landmark);
        // Walkable round the basin.
        const float h = basin + 0.5f;
        // Four quads leave a square hole 13 m wide. The first two span the full width and the
        // other two fill only the gap between them, so none overlap.
        AddQuad(c.nav, {in.minX, in.minZ, in.maxX, centre.z - h}, k, NavArea::Park);
        AddQuad(c.nav, {in.minX, centre.z + h, in.maxX, in.maxZ}, k, NavArea::Park);
        AddQuad(c.nav, {in.minX, centre.z - h, centre.x - h, centre.z + h}, k, NavArea::Park);
        AddQuad(c.nav, {centre.x + h, centre.z - h, in.maxX, centre.z + h}, k, NavArea::Park);
        for (int i = 0; i < 8; ++i) {
            // The start angle of an eighth of pi keeps trees off both axes through the fountain.
            // The nearest stand about 7.7 m to the side of one.
            const float a = engine::math::kPi * 0.25f * static_cast<float>(i) + engine::math::kPi / 8.0f;
            AddTree(centre + Vec3(std::cos(a) * 20.0f, 0, std::sin(a) * 20.0f), 6.0f);
        }
    }

    // Adds no walkable quad, so in this block only the pavement ring can be walked.
    void Stadium(int bi) {
        const Rect in = c.blocks[bi].interior;
        c.landmarks.push_back({"Stadium", LandmarkKind::Stadium, bi, in.centre(k), {in.width() - 2, 12.0f, in.depth() - 2}});
        // Stands: three tiers on each side of the field, and a closing outer wall.
        const Rect outer = in.Inset(1.0f);
        // Each side is one solid box, 10 m deep and 12 m high. North and south take the corners
        // and the other two fit between them, leaving a 35 m square field by default.
        AddBox(c, {outer.minX, k, outer.minZ}, {outer.maxX, k + 12.0f, outer.minZ + 10.0f}, ColliderKind::Landmark);
        AddBox(c, {outer.minX, k, outer.maxZ - 10.0f}, {outer.maxX, k + 12.0f, outer.maxZ}, ColliderKind::Landmark);
        AddBox(c, {outer.minX, k, outer.minZ + 10.0f}, {outer.minX + 10.0f, k + 12.0f, outer.maxZ - 10.0f},
               ColliderKind::Landmark);
        AddBox(c, {outer.maxX - 10.0f, k, outer.minZ + 10.0f}, {outer.maxX, k + 12.0f, outer.maxZ - 10.0f},
               ColliderKind::Landmark);
    }

    void Tower(int bi) {
        const Rect in = c.blocks[bi].interior;
        const Vec3 centre = in.centre(k);
        c.landmarks.push_back({"Tower", LandmarkKind::Tower, bi, centre, {40.0f, 150.0f, 40.0f}});
        // The podium is 40 m wide and 4 m high. The shaft box starts on top of it and is 16 m
        // wide, ending 112 m above the slab.
        AddBox(c, centre + Vec3(-20, 0, -20), centre + Vec3(20, 4, 20), ColliderKind::Landmark);
        AddBox(c, centre + Vec3(-8, 4, -8), centre + Vec3(8, 112, 8), ColliderKind::Landmark);
        // Plaza round the podium.
        AddQuad(c.nav, {in.minX, in.minZ, in.maxX, centre.z - 21}, k, NavArea::Park);
        // Same ring of strips as in Plaza. The hole reaches 21 m from the centre, 1 m clear of the
        // podium.
        AddQuad(c.nav, {in.minX, centre.z + 21, in.maxX, in.maxZ}, k, NavArea::Park);
        AddQuad(c.nav, {in.minX, centre.z - 21, centre.x - 21, centre.z + 21}, k, NavArea::Park);
        AddQuad(c.nav, {centre.x + 21, centre.z - 21, in.maxX, centre.z + 21}, k, NavArea::Park);
    }

    void Kerbs() {
        for (const Block& b : c.blocks) {
            // The box covers the whole slab, not just its rim, so it also carries the interior at
            // kerb height.
            AddBox(c, {b.slab.minX, 0, b.slab.minZ}, {b.slab.maxX, k, b.slab.maxZ}, ColliderKind::Kerb);
            const Rect s = b.slab, in = b.interior;
            // South and north strips include the corners; west and east run only along the
            // interior, so the ring has neither gaps nor overlaps.
            AddQuad(c.nav, {s.minX, s.minZ, s.maxX, in.minZ}, k, NavArea::Pavement);
            AddQuad(c.nav, {s.minX, in.maxZ, s.maxX, s.maxZ}, k, NavArea::Pavement);
            AddQuad(c.nav, {s.minX, in.minZ, in.minX, in.maxZ}, k, NavArea::Pavement);
            AddQuad(c.nav, {in.maxX, in.minZ, s.maxX, in.maxZ}, k, NavArea::Pavement);
        }
        for (const Rect& s : OuterPavementStrips(c)) {
            AddBox(c, {s.minX, 0, s.minZ}, {s.maxX, k, s.maxZ}, ColliderKind::Kerb);
            AddQuad(c.nav, s, k, NavArea::Pavement);
        }
        // The boundary wall keeps vehicles inside the city.
        const float t = 1.0f, h = 1.6f;
        const Rect o = c.outerPavement;
        // The wall is 1 m thick and stands wholly outside the pavement, with its inner face on the
        // pavement's edge.
        const Rect w = o.Inset(-t);
        AddBox(c, {w.minX, 0, w.minZ}, {w.maxX, h, o.minZ}, ColliderKind::Wall);
        AddBox(c, {w.minX, 0, o.maxZ}, {w.maxX, h, w.maxZ}, ColliderKind::Wall);
        AddBox(c, {w.minX, 0, o.minZ}, {o.minX, h, o.maxZ}, ColliderKind::Wall);
        AddBox(c, {o.maxX, 0, o.minZ}, {w.maxX, h, o.maxZ}, ColliderKind::Wall);
        // Trees beyond the wall, for the view only.
        for (float a : {c.groundHalfExtent - 15.0f, c.groundHalfExtent - 45.0f})
            for (float s = -a; s <= a; s += 22.0f) {
                // One shift serves four trees, one on each side of a square; their heights are
                // drawn separately. They go straight into the list rather than through AddTree, so
                // they get no colliders.
                const float jitter = rng.Range(-4.0f, 4.0f);
                for (const Vec3 v : {Vec3(s + jitter, 0, -a), Vec3(s - jitter, 0, a), Vec3(-a, 0, s + jitter), Vec3(a, 0, s - jitter)})
                    c.trees.push_back({v, rng.Range(6.0f, 11.0f), 4.0f});
            }
    }

    void StreetLights() {
        // Two lamps per street segment on its north or east pavement and one on the other side between them.
        const float fromKerb = 0.6f;
        // base is at the foot of the post and facing points from there towards the road.
        auto lamp = [&](Vec3 base, Vec3 facing) {
            c.streetLights.push_back({base, facing, 6.5f});
            AddBox(c, base - Vec3(0.12f, 0, 0.12f), base + Vec3(0.12f, 6.5f, 0.12f), ColliderKind::Prop);
        };
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j + 1 < nz; ++j) {
                // Positions are fractions of the pitch, so they scale with the block size. At 75 m
                // the east lamps stand 22.5 and 52.5 m along and the west one at 37.5 m.
                const float x = c.streetLinesX[i], z0 = c.streetLinesZ[j], len = p.blockPitch;
                for (float f : {0.3f, 0.7f}) lamp({x + hw + fromKerb, k, z0 + len * f}, {-1, 0, 0});
                lamp({x - hw - fromKerb, k, z0 + len * 0.5f}, {1, 0, 0});
            }
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                const float z = c.streetLinesZ[j], x0 = c.streetLinesX[i], len = p.blockPitch;
                for (float f : {0.3f, 0.7f}) lamp({x0 + len * f, k, z + hw + fromKerb}, {0, 0, -1});
                lamp({x0 + len * 0.5f, k, z - hw - fromKerb}, {0, 0, 1});
            }
    }

    // Counts the other points still in the set whose distance from point i lies between lo and hi,
    // both ends included. Whether i itself is in the set is not looked at.
    int CountNeighbours(const std::vector<Vec3>& pts, const std::vector<bool>& alive, size_t i, float lo, float hi) const {
        int n = 0;
        for (size_t j = 0; j < pts.size(); ++j) {
            if (j == i || !alive[j]) continue;
            const float d = glm::length(pts[j] - pts[i]);
            if (d >= lo && d <= hi) ++n;
        }
        return n;
    }

    void DeliveryAreas() {
        // One area at a corner of each inner junction, just past its crossing and facing the street;
        // then thin them out while every area keeps two others within an order's reach.
        const float fromCentre = hw + 0.8f * p.pavementWidth;
        std::vector<NamedPoint> cand;
        for (const Junction& j : c.junctions) {
            // Leaves out the edge streets. The default 9 by 9 junctions give 49 candidates; a grid
            // only one block wide gives none, and the list of areas stays empty.
            if (j.column == 0 || j.row == 0 || j.column == nx - 1 || j.row == nz - 1) continue;
            const float sx = rng.Chance(0.5f) ? 1.0f : -1.0f, sz = rng.Chance(0.5f) ? 1.0f : -1.0f;
            // By default the crossing ends 8.5 m from the junction's centre, so 9 m is just past
            // it.
            const float along = rng.Range(9.0f, 11.0f);
            NamedPoint a;
            if (rng.Chance(0.5f)) {  // beside the street along Z
                a.position = j.position + Vec3(sx * fromCentre, k, sz * along);
                a.forward = {-sx, 0, 0};
            } else {
                a.position = j.position + Vec3(sx * along, k, sz * fromCentre);
                a.forward = {0, 0, -sz};
            }
            cand.push_back(a);
        }
        std::vector<Vec3> pts;
        for (auto& a : cand) pts.push_back(a.position);
        std::vector<bool> alive(cand.size(), true);
        std::vector<size_t> order(cand.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        rng.Shuffle(order);
        int count = static_cast<int>(cand.size());
        const float lo = 12.0f, hi = 96.0f;  // inside the loop's 10 to 100 m, with a margin
        // Valid with the root area (the first one kept) and, in case a reader skips it, without.
        auto valid = [&](std::vector<bool> set) {
            for (int pass = 0; pass < 2; ++pass) {
                for (size_t j = 0; j < cand.size(); ++j)
                    if (set[j] && CountNeighbours(pts, set, j, lo, hi) < 2) return false;
                auto first = std::find(set.begin(), set.end(), true);
                if (first != set.end()) *first = false;
            }
            return true;
        };
        // Tries each candidate once in random order and puts it back if leaving it out breaks the
        // rule. It may therefore end with more areas than asked for, never with fewer through
        // thinning.
        for (size_t i : order) {
            if (count <= p.deliveryAreaCount) break;
            alive[i] = false;
            if (valid(alive)) --count;
            else alive[i] = true;
        }
        // The area next to a landmark or park is named after it; the rest after shops and places.
        std::vector<std::string> given(cand.size());
        int parks = 0;
        for (const Block& b : c.blocks) {
            const char* name = nullptr;
            switch (b.kind) {
                case BlockKind::Tower: name = "Area_TowerLobby"; break;
                case BlockKind::Plaza: name = "Area_FountainSide"; break;
                case BlockKind::Stadium: name = "Area_StadiumGate"; break;
                // Only the first two parks in block order lend a name; further ones leave name
                // null and are skipped.
                case BlockKind::Park: name = ++parks == 1 ? "Area_ParkGate" : parks == 2 ? "Area_ParkCafe" : nullptr; break;
                case BlockKind::Buildings: break;
            }
            if (!name) continue;
            size_t best = cand.size();
            // Also the furthest an area may be from the block's centre, 52.5 m by default.
            float bestD = 0.5f * p.blockPitch + 15.0f;
            for (size_t i = 1; i < cand.size(); ++i) {  // the first alive one is the root
                // The slab is grown to 1 m past the centre lines of the streets around it, which
                // rules out areas on the opposite pavement. An area that already has a name is
                // passed over.
                if (!alive[i] || !given[i].empty() || !b.slab.Inset(-0.5f * p.roadWidth - 1.0f).Contains(pts[i].x, pts[i].z)) continue;
                const float d = std::hypot(pts[i].x - b.slab.centre().x, pts[i].z - b.slab.centre().z);
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            // best keeps its starting value when no area qualified, and the name then goes unused.
            if (best < cand.size()) given[best] = name;
        }
        std::vector<const char*> names(kAreaNames.begin(), kAreaNames.end());
        rng.Shuffle(names);
        size_t n = 0;
        for (size_t i = 0; i < cand.size(); ++i) {
            // Keeps the candidates in junction order, so the first area stored is the same one
            // that valid treats as the root.
            if (!alive[i]) continue;
            if (c.deliveryAreas.empty()) cand[i].name = "DeliveryAreas";
            else if (!given[i].empty()) cand[i].name = given[i];
            else cand[i].name = names[n++ % names.size()];
            c.deliveryAreas.push_back(cand[i]);
        }
    }

    void SpawnPoints() {
        // Beside the middle avenue, just north of the centre junction, facing north up the street.
        const int col = std::min(nx / 2, nx - 2), row = std::min(nz / 2, nz - 2);
        // The distances below are written for a 75 m pitch, and step stretches them for other
        // sizes.
        const float x = c.streetLinesX[col], z = c.streetLinesZ[row], step = p.blockPitch / 75.0f;
        c.playerStart = {"PlayerStartPoint", {x + hw + 0.6f * p.pavementWidth, k, z + 20.0f * step}, {0, 0, 1}};
        c.vehicleSpawn = {"VehicleSpawnPoint", {x + hw + 0.25f * p.pavementWidth, k, z + 26.0f * step}, {0, 0, 1}};
        c.tutorialPickUpArea = {"TutorialPickUpArea", {x + hw + 0.8f * p.pavementWidth, k, z + 45.0f * step}, {-1, 0, 0}};
        // On the far pavement of the next street north, facing south across it. The defaults put
        // it at x 33.75, z 83.2.
        c.tutorialDropArea = {"TutorialDropArea",
                              {x + p.blockPitch * 0.45f, k, z + p.blockPitch + hw + 0.8f * p.pavementWidth},
                              {0, 0, -1}};
    }

    // Streets sets the sizes the rest read, Blocks needs its lines, and PavementLanes needs the
    // blocks. Kerbs draws random numbers for its trees before the blocks are filled, so changing
    // that belt of trees also changes the buildings, parks and delivery areas.
    void Run() {
        Streets();
        Blocks();
        PavementLanes();
        Kerbs();
        for (int i = 0; i < static_cast<int>(c.blocks.size()); ++i) {
            switch (c.blocks[i].kind) {
                case BlockKind::Buildings: Buildings(i); break;
                case BlockKind::Park: Park(i); break;
                case BlockKind::Plaza: Plaza(i); break;
                case BlockKind::Stadium: Stadium(i); break;
                case BlockKind::Tower: Tower(i); break;
            }
        }
        StreetLights();
        DeliveryAreas();
        SpawnPoints();
    }
};

}  // namespace

namespace {

// The order matters, as some limits come from values already clamped: lane offset from road width,
// crossing width from pavement width, pitch from both widths. The ranges never turn inside out:
// the smallest road still allows an offset of 0.5 to 1.5, and the largest minimum pitch is 80,
// below 400.
CityParams Sanitized(CityParams p) {
    p.blocksX = std::clamp(p.blocksX, 1, 32);
    p.blocksZ = std::clamp(p.blocksZ, 1, 32);
    p.roadWidth = std::clamp(p.roadWidth, 4.0f, 40.0f);
    p.laneOffset = std::clamp(p.laneOffset, 0.5f, 0.5f * p.roadWidth - 0.5f);
    p.pavementWidth = std::clamp(p.pavementWidth, 2.0f, 10.0f);
    p.kerbHeight = std::clamp(p.kerbHeight, 0.0f, 0.4f);
    p.crossingWidth = std::clamp(p.crossingWidth, 1.0f, p.pavementWidth);
    // Room inside the pavement ring for at least a small building.
    p.blockPitch = std::clamp(p.blockPitch, p.roadWidth + 2.0f * p.pavementWidth + 20.0f, 400.0f);
    p.deliveryAreaCount = std::max(p.deliveryAreaCount, 2);
    p.parkCount = std::max(p.parkCount, 0);
    return p;
}

}  // namespace

CityLayout GenerateCity(const CityParams& params) {
    CityLayout city;
    // The generator is given this stored copy, so the params kept in the layout are the very ones
    // it used.
    city.params = Sanitized(params);
    Generator(city.params, city).Run();
    return city;
}

const CityLayout& DefaultCity() {
    // A function static is built once, on the first call, even if several threads arrive together.
    // All callers then share the same object.
    static const CityLayout city = GenerateCity();
    return city;
}

// Looks at x and z only; height plays no part.
bool IsOnPavement(const CityLayout& city, const Vec3& p) {
    // The road area includes its own border, so a point exactly on the outer kerb line does not
    // count as pavement here.
    if (city.outerPavement.Contains(p.x, p.z) && !city.roadArea.Contains(p.x, p.z)) return true;
    // Slabs are separated by roads, so the first one holding the point settles the answer. The
    // interior test is strict: a point on the interior's edge is still pavement.
    for (const Block& b : city.blocks)
        if (b.slab.Contains(p.x, p.z)) return !(b.interior.minX < p.x && p.x < b.interior.maxX &&
                                                b.interior.minZ < p.z && p.z < b.interior.maxZ);
    return false;
}

// The slab test is strict, so a point exactly on a block's kerb line counts as road here and as
// pavement in IsOnPavement.
bool IsOnRoad(const CityLayout& city, const Vec3& p) {
    if (!city.roadArea.Contains(p.x, p.z)) return false;
    for (const Block& b : city.blocks)
        if (b.slab.minX < p.x && p.x < b.slab.maxX && b.slab.minZ < p.z && p.z < b.slab.maxZ) return false;
    return true;
}

// On a tie the lower index stays, so at a junction's centre the avenue wins over the street. With
// no streets the distance is infinity.
int NearestStreet(const CityLayout& city, const Vec3& p, float* distance) {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < city.streets.size(); ++i) {
        const Street& s = city.streets[i];
        const Vec3 a = s.axis == StreetAxis::AlongX ? Vec3(s.from, 0, s.offset) : Vec3(s.offset, 0, s.from);
        const Vec3 b = s.axis == StreetAxis::AlongX ? Vec3(s.to, 0, s.offset) : Vec3(s.offset, 0, s.to);
        const float d = SegmentDistance({p.x, 0, p.z}, a, b);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    if (distance) *distance = bestD;
    return best;
}

// Unlike NearestStreet, this measures in three dimensions, so the height of p counts. With no
// usable lane it returns -1 and a distance of infinity.
int NearestPavementLane(const CityLayout& city, const Vec3& p, float* distance) {
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < city.pavementLanes.size(); ++i) {
        const PavementLane& lane = city.pavementLanes[i];
        const size_t n = lane.points.size();
        // A closed lane has one more segment, from the last point back to the first, which the
        // modulo below supplies. Four points make four segments in a loop and three in a crossing.
        // Lanes with fewer than two points are skipped.
        const size_t segs = n < 2 ? 0 : (lane.closed ? n : n - 1);
        for (size_t s = 0; s < segs; ++s) {
            const float d = SegmentDistance(p, lane.points[s], lane.points[(s + 1) % n]);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(i);
            }
        }
    }
    if (distance) *distance = bestD;
    return best;
}

// South and north strips span the full width with the corners; west and east cover only the length
// of the road area, so nothing is covered twice.
std::array<Rect, 4> OuterPavementStrips(const CityLayout& city) {
    const Rect o = city.outerPavement, r = city.roadArea;
    return {{{o.minX, o.minZ, o.maxX, r.minZ},
             {o.minX, r.maxZ, o.maxX, o.maxZ},
             {o.minX, r.minZ, r.minX, r.maxZ},
             {r.maxX, r.minZ, o.maxX, r.maxZ}}};
}

}  // namespace city
