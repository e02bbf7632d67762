#pragma once
#include <array>
// The city as plain data: streets and lanes, blocks and buildings, pavements and their walking
// lanes, delivery areas, spawn points, and the collision and navigation geometry beside them.
// World axes: +X east (right), +Y up, +Z north (forward). Traffic keeps to the right.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/spline.h"

namespace city {

using engine::Color;
using engine::Quat;
using engine::Spline;
using engine::SplineProjection;
using engine::Vec3;

struct Rect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float width() const { return maxX - minX; }
    float depth() const { return maxZ - minZ; }
    Vec3 centre(float y = 0) const { return {(minX + maxX) * 0.5f, y, (minZ + maxZ) * 0.5f}; }
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    Rect Inset(float d) const { return {minX + d, minZ + d, maxX - d, maxZ - d}; }
    bool operator==(const Rect&) const = default;
};

struct CityParams {
    uint64_t seed = 0xC0C1E5ull;
    int blocksX = 8;
    int blocksZ = 8;
    float blockPitch = 75.0f;    // street centre to street centre
    float roadWidth = 10.0f;     // kerb to kerb, one lane each way
    float laneOffset = 2.5f;     // lane centre line from the street centre line
    float pavementWidth = 4.0f;
    float kerbHeight = 0.15f;
    float crossingWidth = 3.0f;
    float streetLightSpacing = 25.0f;
    int deliveryAreaCount = 36;  // the root area included
    // Blocks given over to landmarks (block column, block row).
    int towerBlock[2] = {5, 5};
    int plazaBlock[2] = {3, 4};
    int stadiumBlock[2] = {1, 6};
    int parkCount = 4;
    bool operator==(const CityParams&) const = default;
};

enum class StreetAxis : uint8_t { AlongX, AlongZ };

// A straight two-way street. AlongX streets lie at z = offset, AlongZ streets at x = offset.
struct Street {
    std::string name;
    StreetAxis axis = StreetAxis::AlongX;
    float offset = 0;
    float from = 0, to = 0;  // extent along the street's axis
    float halfWidth = 5;
    Vec3 Direction() const { return axis == StreetAxis::AlongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1); }
    bool operator==(const Street&) const = default;
};

// Where streets meet. Lanes end at their toJunction and start at their fromJunction.
struct Junction {
    Vec3 position{0};
    int column = 0, row = 0;  // street indices along X and along Z
    std::vector<int> incomingLanes;
    std::vector<int> outgoingLanes;
    bool operator==(const Junction&) const = default;
};

// One traffic lane between two neighbouring junctions; its centre line runs in driving order,
// from the far edge of the first junction's box to the near edge of the next.
struct RoadLane {
    int street = -1;
    std::vector<Vec3> points;
    Vec3 direction{0};  // unit, along points
    int fromJunction = -1, toJunction = -1;
    float width = 5;
    bool operator==(const RoadLane&) const = default;
};

enum class BlockKind : uint8_t { Buildings, Park, Plaza, Stadium, Tower };

struct Block {
    int column = 0, row = 0;
    BlockKind kind = BlockKind::Buildings;
    Rect slab;      // the raised kerb slab, pavements included
    Rect interior;  // inside the pavement ring
    int loopLane = -1;  // its pavement loop in pavementLanes
    bool operator==(const Block&) const = default;
};

struct Building {
    int block = -1;
    Vec3 base{0};  // centre of the footprint at its ground height
    Vec3 size{0};  // x width, y height, z depth
    Color wall;
    Color roof;
    uint32_t windowSeed = 0;  // which windows are lit at night
    bool operator==(const Building&) const = default;
};

enum class LandmarkKind : uint8_t { Tower, FountainPlaza, Stadium };

struct Landmark {
    std::string name;
    LandmarkKind kind = LandmarkKind::Tower;
    int block = -1;
    Vec3 base{0};
    Vec3 size{0};
    bool operator==(const Landmark&) const = default;
};

struct Tree {
    Vec3 base{0};
    float height = 5;
    float crown = 3;
    bool operator==(const Tree&) const = default;
};

struct StreetLight {
    Vec3 base{0};
    Vec3 facing{0};  // horizontal, toward the road
    float height = 6;
    bool operator==(const StreetLight&) const = default;
};

enum class PavementLaneKind : uint8_t { BlockLoop, OuterLoop, Crossing };

// A walking line for pedestrians. Loops run round a block (or round the whole city outside the ring
// road) along the middle of the pavement; crossings join two loops across a road at a junction.
struct PavementLane {
    PavementLaneKind kind = PavementLaneKind::BlockLoop;
    std::vector<Vec3> points;
    bool closed = true;
    int loopA = -1, loopB = -1;  // crossings: the two loops joined (indices into pavementLanes)
    int junction = -1;           // crossings: the junction it belongs to
    bool operator==(const PavementLane&) const = default;
};

// A named pose on the ground: look along forward, which is horizontal.
struct NamedPoint {
    std::string name;
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Quat Rotation() const { return engine::math::LookRotation(forward); }
    bool operator==(const NamedPoint&) const = default;
};

enum class ColliderKind : uint8_t { Building, Kerb, Wall, Landmark, Prop };

struct CollisionBox {
    Vec3 centre{0};
    Vec3 halfExtents{0};
    ColliderKind kind = ColliderKind::Building;
    bool operator==(const CollisionBox&) const = default;
};

enum class NavArea : uint8_t { Pavement, Crossing, Park };

// Walkable triangles, wound so that cross(b - a, c - a) points up.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<NavArea> areas;  // one per triangle
    size_t triangleCount() const { return indices.size() / 3; }
    bool operator==(const NavGeometry&) const = default;
};

struct CityLayout {
    CityParams params;
    Rect roadArea;      // asphalt, kerb to kerb of the ring road
    Rect playArea;      // inside the boundary wall
    float groundHalfExtent = 0;  // the ground plane's half size
    float groundHeight = 0;

    std::vector<float> streetLinesX;  // x of each AlongZ street, west to east
    std::vector<float> streetLinesZ;  // z of each AlongX street, south to north
    std::vector<Street> streets;
    std::vector<Junction> junctions;  // row-major: index = row * streetLinesX.size() + column
    std::vector<RoadLane> roadLanes;
    std::vector<Block> blocks;        // row-major: index = row * blocksX + column
    std::vector<Building> buildings;
    std::vector<Landmark> landmarks;
    std::vector<Tree> trees;
    std::vector<StreetLight> streetLights;
    std::vector<PavementLane> pavementLanes;
    Rect outerPavement;  // outer edge of the pavement outside the ring road
    int outerLoopLane = -1;

    // The areas the order loop chooses from. The first is where the "DeliveryAreas" root itself
    // stands, since the loop counts the root as an area too.
    std::vector<NamedPoint> deliveryAreas;
    NamedPoint tutorialPickUpArea;
    NamedPoint tutorialDropArea;
    NamedPoint playerStart;
    NamedPoint vehicleSpawn;

    std::vector<CollisionBox> colliders;
    NavGeometry nav;

    bool operator==(const CityLayout&) const = default;
};

// Same params, same city, every run. Out-of-range params are brought into range first (the
// layout keeps the params it used).
CityLayout GenerateCity(const CityParams& params = {});
// The city of the default params, generated on first use.
const CityLayout& DefaultCity();

// Queries over the layout.
bool IsOnPavement(const CityLayout& city, const Vec3& p);
// The four strips of pavement between the ring road and the city's outer edge.
std::array<Rect, 4> OuterPavementStrips(const CityLayout& city);
bool IsOnRoad(const CityLayout& city, const Vec3& p);
// The street whose centre line is nearest (horizontally); -1 when there are none.
int NearestStreet(const CityLayout& city, const Vec3& p, float* distance = nullptr);
// The pavement lane nearest to p, and the distance to it.
int NearestPavementLane(const CityLayout& city, const Vec3& p, float* distance = nullptr);

inline Spline ToSpline(const PavementLane& lane) { return Spline(lane.points, lane.closed); }
inline Spline ToSpline(const RoadLane& lane) { return Spline(lane.points, false); }

}  // namespace city
