/*
 * Turns a city layout into merged triangle meshes. BuildCityMeshes lays the ground and road
 * markings first, then gives each block, plus one extra slot for the outskirts, a pair of meshes:
 * solid geometry and the parts that can glow at night. The geometry functions append to these
 * through MeshBuilder, which writes straight into the mesh it refers to, and the finished pairs
 * are moved into the result at the end. Varied details come from hashing layout values, not from a
 * random generator. Flat layers that meet are cut to fit side by side or raised a few centimetres,
 * since coplanar faces would flicker.
 */
#include "city/city_mesh.h"

#include <algorithm>
#include <cmath>

namespace city {
namespace {

using engine::MeshData;

const Color kAsphalt = Color::FromHex(0x3A3C40);
const Color kGrass = Color::FromHex(0x5E9B48);
const Color kPavement = Color::FromHex(0xB9B5AE);
const Color kKerb = Color::FromHex(0xA39E95);
const Color kLot = Color::FromHex(0x8F8A80);
const Color kPath = Color::FromHex(0xC9B98F);
const Color kStone = Color::FromHex(0xD6CFC0);
const Color kMarking = Color::FromHex(0xEDEDE4);
const Color kCentreLine = Color::FromHex(0xE8D36A);
// Lit and dark windows share this colour; only the mesh a window goes into decides whether it can
// glow.
const Color kGlass = Color::FromHex(0x2E3B4A);
const Color kLampHead = Color::FromHex(0xE8E8E0);
const Color kMetal = Color::FromHex(0x4A4E55);
const Color kTrunk = Color::FromHex(0x6B4A2F);
const Color kWater = Color::FromHex(0x4F93C9);
const Color kWall = Color::FromHex(0x9C8F7E);

// Unsigned overflow wraps by definition, so the same pair gives the same value on every run. The
// shifts fold high bits into the low ones before callers take a small remainder.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// Alpha is kept, and factors above 1 brighten without clamping here.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Holds no geometry itself: both builders refer to meshes owned elsewhere, which must outlive it.
struct Target {
    MeshBuilder solid;
    MeshBuilder lights;
};

// Window rows on the four walls; about half are lit at night and go to the lights mesh.
void Windows(const Building& b, MeshBuilder& dark, MeshBuilder& lit, float floorHeight = 3.5f) {
    // The small outward offset keeps the panes in front of the wall; at zero they would share its
    // plane and flicker.
    const float hx = b.size.x * 0.5f, hz = b.size.z * 0.5f, out = 0.04f;
    // One metre is held back for the top of the wall. A 12 m building has 11 / 3.5, so 3 floors;
    // one lower than 4.5 m gets no windows at the default floor height.
    const int floors = static_cast<int>((b.size.y - 1.0f) / floorHeight);
    struct Face { Vec3 n; float width; };
    const Face faces[4] = {{{1, 0, 0}, b.size.z}, {{-1, 0, 0}, b.size.z}, {{0, 0, 1}, b.size.x}, {{0, 0, -1}, b.size.x}};
    for (int f = 0; f < 4; ++f) {
        const Vec3 n = faces[f].n;
        const Vec3 side = Vec3(n.z, 0, -n.x);  // along the wall
        const Vec3 centre = b.base + Vec3(n.x * (hx + out), 0, n.z * (hz + out));
        const float w = faces[f].width;
        // A narrow wall still gets one column. A 16 m wall gets 3 columns spaced 5.33 m apart,
        // with the first centred 5.33 m left of the middle.
        const int cols = std::max(1, static_cast<int>(w / 4.5f));
        const float spacing = w / cols;
        for (int fl = 0; fl < floors; ++fl) {
            const bool shop = fl == 0;
            // The ground floor has tall, wide panes from 0.4 to 2.8 m. Floor 1 runs from 4.5 to
            // 6.1 m at the default height.
            const float y0 = fl * floorHeight + (shop ? 0.4f : 1.0f);
            const float y1 = y0 + (shop ? 2.4f : 1.6f);
            const float ww = shop ? spacing * 0.8f : std::min(2.0f, spacing * 0.55f);
            for (int cI = 0; cI < cols; ++cI) {
                const float s = -w * 0.5f + (cI + 0.5f) * spacing;
                const Vec3 c0 = centre + side * (s - ww * 0.5f), c1 = centre + side * (s + ww * 0.5f);
                // Face, floor and column are packed into one number, so each window draws its own
                // value: face 1, floor 2, column 3 gives (97 + 2) * 131 + 3 = 12972. Packing stays
                // unique below 97 floors and 131 columns. Remainders 0 to 54 are lit.
                const bool on = Hash(b.windowSeed, static_cast<uint32_t>((f * 97 + fl) * 131 + cI)) % 100 < 55;
                (on ? lit : dark).Quad(c0 + Vec3(0, y0, 0), c1 + Vec3(0, y0, 0), c1 + Vec3(0, y1, 0), c0 + Vec3(0, y1, 0), n,
                                       kGlass);
            }
        }
    }
}

// The base is the centre of the footprint at ground level, so only x and z are halved. The salt is
// mixed with the window seed, so buildings with equal seeds in different blocks can still differ
// on the roof.
void BuildingGeometry(const Building& b, uint32_t salt, Target& t) {
    const Vec3 min = b.base - Vec3(b.size.x * 0.5f, 0, b.size.z * 0.5f);
    const Vec3 max = b.base + Vec3(b.size.x * 0.5f, b.size.y, b.size.z * 0.5f);
    t.solid.Box(min, max, b.wall, b.roof);
    // Parapet cap and now and then a plant room on the roof.
    if (Hash(b.windowSeed, salt) % 3 == 0) {
        const Vec3 c = (min + max) * 0.5f;
        // Half extents, at most a quarter of each side: a 12 m side gives a 6 m room, and 8 m is
        // the limit. The height stays 0 here because the box call sets both levels itself.
        const Vec3 h(std::min(4.0f, b.size.x * 0.25f), 0, std::min(4.0f, b.size.z * 0.25f));
        t.solid.Box(Vec3(c.x, max.y, c.z) - h, Vec3(c.x, max.y + 2.5f, c.z) + h, Shade(b.wall, 0.8f), Shade(b.roof, 0.9f));
    }
    Windows(b, t.solid, t.lights);
}

void TreeGeometry(const Tree& tr, MeshBuilder& m) {
    const float trunk = 0.25f;
    // The trunk ends at 45% of the height while the crown starts at 35%, so the join is hidden.
    // For a 6 m tree that is 2.7 m and 2.1 m.
    m.Box(tr.base - Vec3(trunk, 0, trunk), tr.base + Vec3(trunk, tr.height * 0.45f, trunk), kTrunk, kTrunk);
    const float g = 0.85f + 0.3f * static_cast<float>(Hash(static_cast<uint32_t>(tr.base.x * 10), static_cast<uint32_t>(tr.base.z * 10)) % 100) / 100.0f;
    const Color leaf = Shade(Color::FromHex(0x3F7D3A), g);
    m.Box(tr.base + Vec3(-tr.crown, tr.height * 0.35f, -tr.crown), tr.base + Vec3(tr.crown, tr.height, tr.crown), leaf,
          Shade(leaf, 1.1f));
}

void LampGeometry(const StreetLight& l, Target& t) {
    const float r = 0.08f;
    t.solid.Box(l.base - Vec3(r, 0, r), l.base + Vec3(r, l.height, r), kMetal, kMetal);
    const Vec3 top = l.base + Vec3(0, l.height, 0);
    const Vec3 tip = top + l.facing * 1.3f;
    // The arm may point towards negative x or z, so its corners are sorted before being padded.
    // The result is a thin bar only when the facing lies along an axis; a diagonal one would give
    // a broad slab.
    const Vec3 amin = glm::min(top, tip) - Vec3(0.05f, 0.05f, 0.05f), amax = glm::max(top, tip) + Vec3(0.05f, 0.05f, 0.05f);
    t.solid.Box(amin, amax, kMetal, kMetal);
    // The head's top meets the underside of the arm, 5 cm below its axis. It asks for a bottom
    // face because people look up at it from the street.
    t.lights.Box(tip - Vec3(0.3f, 0.25f, 0.3f), tip + Vec3(0.3f, -0.05f, 0.3f), kLampHead, kLampHead, true);
}

void SlabGeometry(const CityLayout& city, const Block& b, MeshBuilder& m) {
    const float k = city.params.kerbHeight;
    const Rect s = b.slab, in = b.interior;
    // Walls only: the top is laid below as four pavement strips round the interior. The first two
    // strips span the full width and the other two fit between them, so corners are not covered
    // twice.
    m.BoxSides({s.minX, 0, s.minZ}, {s.maxX, k, s.maxZ}, kKerb);
    const float y = k;
    m.FlatRect({s.minX, s.minZ, s.maxX, in.minZ}, y, kPavement);
    m.FlatRect({s.minX, in.maxZ, s.maxX, s.maxZ}, y, kPavement);
    m.FlatRect({s.minX, in.minZ, in.minX, in.maxZ}, y, kPavement);
    m.FlatRect({in.maxX, in.minZ, s.maxX, in.maxZ}, y, kPavement);
    // Building and stadium blocks keep this default.
    Color ground = kLot;
    if (b.kind == BlockKind::Park) ground = kGrass;
    if (b.kind == BlockKind::Plaza || b.kind == BlockKind::Tower) ground = kStone;
    m.FlatRect(in, y, ground);
    if (b.kind == BlockKind::Park) {
        const Vec3 c = in.centre();
        m.FlatRect({in.minX, c.z - 1.5f, in.maxX, c.z + 1.5f}, y + 0.02f, kPath);
        // The second path is split in two, leaving out the 3 m square where the first one passes;
        // overlapping there would put two faces in one plane.
        m.FlatRect({c.x - 1.5f, in.minZ, c.x + 1.5f, c.z - 1.5f}, y + 0.02f, kPath);
        m.FlatRect({c.x - 1.5f, c.z + 1.5f, c.x + 1.5f, in.maxZ}, y + 0.02f, kPath);
    }
}

void FountainGeometry(const Landmark& l, MeshBuilder& m) {
    const float r = l.size.x * 0.5f;
    const Vec3 c = l.base;
    m.Cylinder(c, r, 0.6f, 24, kStone, Shade(kStone, 1.05f));
    // The water disc lies on the basin's top and is 0.4 m smaller in radius, which leaves a stone
    // rim showing.
    m.Cylinder(c + Vec3(0, 0.6f, 0), r - 0.4f, 0.03f, 24, kWater, kWater);
    m.Cylinder(c, 0.6f, 3.0f, 12, kStone, kStone);
    m.Cylinder(c + Vec3(0, 2.4f, 0), 1.8f, 0.35f, 16, kStone, kWater);
    // The jet starts at the bowl's top, 2.4 + 0.35 m up, inside the column, which reaches 3 m; the
    // part above that is what shows.
    m.Cylinder(c + Vec3(0, 2.75f, 0), 0.15f, 1.2f, 6, Shade(kWater, 1.4f), Shade(kWater, 1.4f));
}

void StadiumGeometry(const CityLayout& city, const Block& b, Target& t) {
    const float k = city.params.kerbHeight;
    const Rect o = b.interior.Inset(1.0f);
    const Color seats[3] = {Color::FromHex(0xB8333A), Color::FromHex(0xE6E2DA), Color::FromHex(0x2F5FA8)};
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers step down towards the field: 12, 8 and 4 m above the kerb level. Each is 3.34 m
        // deep but starts every 3.33 m, so neighbours overlap by 1 cm and leave no gap. The last
        // ends at 6.66 + 3.34 = 10 m.
        const float d0 = tier * 3.33f, d1 = d0 + 3.34f, h = k + 12.0f - tier * 4.0f;
        const Color col = seats[tier];
        t.solid.Box({o.minX, k, o.minZ + d0}, {o.maxX, h, o.minZ + d1}, Shade(col, 0.8f), col);
        t.solid.Box({o.minX, k, o.maxZ - d1}, {o.maxX, h, o.maxZ - d0}, Shade(col, 0.8f), col);
        // The side stands stop 10 m short of both ends, where the end stands already fill the
        // corners.
        t.solid.Box({o.minX + d0, k, o.minZ + 10}, {o.minX + d1, h, o.maxZ - 10}, Shade(col, 0.8f), col);
        t.solid.Box({o.maxX - d1, k, o.minZ + 10}, {o.maxX - d0, h, o.maxZ - 10}, Shade(col, 0.8f), col);
    }
    // The inset equals the total depth of the three tiers, so the grass meets the lowest one.
    // Change both together.
    const Rect field = o.Inset(10.0f);
    const float y = k + 0.03f;
    t.solid.FlatRect(field, y, Color::FromHex(0x4C9A3E));
    const Vec3 c = field.centre();
    t.solid.FlatRect({c.x - 0.15f, field.minZ + 1, c.x + 0.15f, field.maxZ - 1}, y + 0.03f, kMarking);
    t.solid.FlatRect({field.minX + 1, field.minZ + 1, field.maxX - 1, field.minZ + 1.3f}, y + 0.03f, kMarking);
    t.solid.FlatRect({field.minX + 1, field.maxZ - 1.3f, field.maxX - 1, field.maxZ - 1}, y + 0.03f, kMarking);
    // Floodlight masts at the corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const Vec3 base(sx > 0 ? o.maxX - 1.5f : o.minX + 1.5f, k, sz > 0 ? o.maxZ - 1.5f : o.minZ + 1.5f);
            t.solid.Box(base - Vec3(0.3f, 0, 0.3f), base + Vec3(0.3f, 22.0f, 0.3f), kMetal, kMetal);
            t.lights.Box(base + Vec3(-1.5f, 22.0f, -1.5f), base + Vec3(1.5f, 24.0f, 1.5f), kLampHead, kLampHead, true);
        }
}

// Heights are all measured from the landmark's base and stack by hand: podium to 4, shaft to 112,
// upper box to 122, mast to 148, beacon to 150. Changing one part means moving those above it.
void TowerGeometry(const Landmark& l, Target& t) {
    const Vec3 c = l.base;
    t.solid.Box(c + Vec3(-20, 0, -20), c + Vec3(20, 4, 20), Color::FromHex(0x8C8F94), Color::FromHex(0xA4A8AD));
    // A stand-alone Building used only to feed Windows, which reads its base, size and window
    // seed. With 4 m floors the shaft gets (108 - 1) / 4, so 26 rows.
    Building shaft;
    shaft.base = c + Vec3(0, 4, 0);
    shaft.size = {16, 108, 16};
    shaft.wall = Color::FromHex(0x6F8499);
    shaft.roof = Color::FromHex(0x56667A);
    shaft.windowSeed = 0x70E2u;
    t.solid.Box(shaft.base - Vec3(8, 0, 8), shaft.base + Vec3(8, 108, 8), shaft.wall, shaft.roof);
    Windows(shaft, t.solid, t.lights, 4.0f);
    t.solid.Box(c + Vec3(-11, 98, -11), c + Vec3(11, 103, 11), Color::FromHex(0xB9C2CC), Color::FromHex(0x9AA4AF));
    t.solid.Box(c + Vec3(-6, 112, -6), c + Vec3(6, 122, 6), Color::FromHex(0x5A6B7E), Color::FromHex(0x4A5868));
    t.solid.Box(c + Vec3(-0.6f, 122, -0.6f), c + Vec3(0.6f, 148, 0.6f), kMetal, kMetal);
    t.lights.Box(c + Vec3(-1, 148, -1), c + Vec3(1, 150, 1), Color::FromHex(0xD94040), Color::FromHex(0xD94040), true);
}

// Returns the first block whose slab contains the point, ignoring height, or -1 outside all slabs;
// the caller's slot lookup turns that into the outskirts.
int BlockAt(const CityLayout& city, const Vec3& p) {
    for (size_t i = 0; i < city.blocks.size(); ++i)
        if (city.blocks[i].slab.Contains(p.x, p.z)) return static_cast<int>(i);
    return -1;
}

void RoadMarkings(const CityLayout& city, MeshBuilder& m) {
    const CityParams& p = city.params;
    const float y = 0.02f, hw = 0.5f * p.roadWidth;  // clear of the asphalt in a 24-bit depth buffer
    const float clear = hw + 0.5f * p.pavementWidth + 0.5f * p.crossingWidth + 1.0f;  // junction plus crossing
    for (const Street& s : city.streets) {
        // A street along x is cut by the lines that have fixed x positions, so dashes are laid
        // between neighbouring entries of the other direction's list.
        const std::vector<float>& cross = s.axis == StreetAxis::AlongX ? city.streetLinesX : city.streetLinesZ;
        for (size_t i = 0; i + 1 < cross.size(); ++i)
            for (float a = cross[i] + clear; a + 3.0f <= cross[i + 1] - clear; a += 6.0f) {
                if (s.axis == StreetAxis::AlongX) m.FlatRect({a, s.offset - 0.08f, a + 3.0f, s.offset + 0.08f}, y, kCentreLine);
                else m.FlatRect({s.offset - 0.08f, a, s.offset + 0.08f, a + 3.0f}, y, kCentreLine);
            }
    }
    // Zebra stripes run with the traffic, spaced across the road.
    const float half = 0.5f * p.crossingWidth;
    for (const PavementLane& l : city.pavementLanes) {
        if (l.kind != PavementLaneKind::Crossing) continue;
        // The stripes cover only the stretch between the second and third points, so a crossing
        // lane needs at least three, and these two must differ because the direction divides by
        // their distance.
        const Vec3 a = l.points[1], b = l.points[2];
        const float len = glm::length(b - a);
        const Vec3 dir = (b - a) / len;
        // Stripes are half a metre wide with equal gaps. A 10 m stretch gets ten, the last from
        // 9.25 to 9.75, leaving a quarter metre at both ends.
        for (float t = 0.25f; t + 0.5f <= len; t += 1.0f) {
            const Vec3 q0 = a + dir * t, q1 = a + dir * (t + 0.5f);
            // The stripe is widened by half the crossing on the axis it does not advance along.
            // The exact test against 0 relies on crossings running precisely along x or z.
            m.FlatRect({std::min(q0.x, q1.x) - (dir.x == 0 ? half : 0), std::min(q0.z, q1.z) - (dir.z == 0 ? half : 0),
                        std::max(q0.x, q1.x) + (dir.x == 0 ? half : 0), std::max(q0.z, q1.z) + (dir.z == 0 ? half : 0)},
                       y, kMarking);
        }
    }
    // Stop lines before each crossing, across the arriving lane.
    const float stopAt = hw + 0.5f * p.pavementWidth + half + 0.6f;
    for (const RoadLane& lane : city.roadLanes) {
        const Vec3 j = city.junctions[lane.toJunction].position;
        const Vec3 stop = j - lane.direction * stopAt;
        const Vec3 side = Vec3(lane.direction.z, 0, -lane.direction.x);  // to the lane's right
        // The sign of the lane's sideways offset from the junction centre picks the half of the
        // road it uses, so the line follows the lane whichever side traffic drives on.
        const Vec3 lateral = glm::dot(lane.points[0] - j, side) > 0 ? side : -side;
        const Vec3 e0 = stop + lateral * 0.2f, e1 = stop + lateral * (hw - 0.3f);
        const Vec3 along = lane.direction * 0.2f;
        const Vec3 lo = glm::min(glm::min(e0 - along, e0 + along), glm::min(e1 - along, e1 + along));
        const Vec3 hi = glm::max(glm::max(e0 - along, e0 + along), glm::max(e1 - along, e1 + along));
        m.FlatRect({lo.x, lo.z, hi.x, hi.z}, y, kMarking);
    }
}

}  // namespace

// Vertices are not shared with other faces, so each face keeps its own normal and colour. The
// caller may pass corners in either direction: the last two indices are swapped when the winding
// disagrees with the normal.
void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Color& color) {
    const uint32_t base = static_cast<uint32_t>(m_.positions.size());
    m_.positions.insert(m_.positions.end(), {a, b, c});
    m_.normals.insert(m_.normals.end(), {normal, normal, normal});
    m_.colors.insert(m_.colors.end(), {color, color, color});
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0) m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
    else m_.indices.insert(m_.indices.end(), {base, base + 2, base + 1});
}

// Split along the a to c diagonal, with winding tested on the first three corners only. The four
// must therefore be flat and in order round the edge, or the second triangle comes out wrong.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, const Color& color) {
    const uint32_t base = static_cast<uint32_t>(m_.positions.size());
    m_.positions.insert(m_.positions.end(), {a, b, c, d});
    m_.normals.insert(m_.normals.end(), {normal, normal, normal, normal});
    m_.colors.insert(m_.colors.end(), {color, color, color, color});
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0)
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m_.indices.insert(m_.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void MeshBuilder::FlatRect(const Rect& r, float y, const Color& color) {
    Quad({r.minX, y, r.minZ}, {r.minX, y, r.maxZ}, {r.maxX, y, r.maxZ}, {r.maxX, y, r.minZ}, {0, 1, 0}, color);
}

void MeshBuilder::Box(const Vec3& lo, const Vec3& hi, const Color& sides, const Color& top, bool bottom) {
    BoxSides(lo, hi, sides);
    FlatRect({lo.x, lo.z, hi.x, hi.z}, hi.y, top);
    if (bottom) Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, sides);
}

void MeshBuilder::BoxSides(const Vec3& lo, const Vec3& hi, const Color& sides) {
    Quad({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0}, sides);
    Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-1, 0, 0}, sides);
    Quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {0, 0, 1}, sides);
    Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1}, sides);
}

void MeshBuilder::Cylinder(const Vec3& base, float radius, float height, int segments, const Color& side,
                           const Color& top) {
    // Fewer than three sides would enclose nothing.
    segments = std::max(3, segments);
    const Vec3 up(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * engine::math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * engine::math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const Vec3 p0 = base + Vec3(std::cos(a0), 0, std::sin(a0)) * radius;
        const Vec3 p1 = base + Vec3(std::cos(a1), 0, std::sin(a1)) * radius;
        // The normal is taken at the middle angle, so each side is one flat facet. Both this quad
        // and the cap triangle are listed against their normals, and the builder turns them round.
        // No bottom cap is made.
        Quad(p0, p1, p1 + up, p0 + up, {std::cos(am), 0, std::sin(am)}, side);
        Triangle(base + up, p0 + up, p1 + up, {0, 1, 0}, top);
    }
}

std::vector<CityMesh> BuildCityMeshes(const CityLayout& city) {
    std::vector<CityMesh> out;
    auto add = [&](std::string name, bool emissive, bool shadow) {
        out.push_back({std::move(name), std::make_shared<MeshData>(), emissive, shadow});
        // Returns the address of the mesh, not of its list entry: the entry may move when the list
        // grows, while the shared mesh stays put.
        return out.back().mesh.get();
    };
    {
        MeshBuilder g(*add("Ground", false, false));
        g.FlatRect(city.roadArea, city.groundHeight, kAsphalt);
        const float e = city.groundHalfExtent;
        const Rect r = city.roadArea;
        g.FlatRect({-e, -e, e, r.minZ}, city.groundHeight, kGrass);
        g.FlatRect({-e, r.maxZ, e, e}, city.groundHeight, kGrass);
        g.FlatRect({-e, r.minZ, r.minX, r.maxZ}, city.groundHeight, kGrass);
        g.FlatRect({r.maxX, r.minZ, e, r.maxZ}, city.groundHeight, kGrass);
    }
    {
        MeshBuilder m(*add("RoadMarkings", false, false));
        RoadMarkings(city, m);
    }

    // Per block: solid geometry and night lights. Index blocks.size() is the outskirts.
    const size_t nb = city.blocks.size();
    std::vector<MeshData> solid(nb + 1), lights(nb + 1);
    std::vector<Target> targets;
    targets.reserve(nb + 1);
    // The builders keep references into the two mesh lists, so those are given their full size
    // first and must not be resized while the targets are in use.
    for (size_t i = 0; i <= nb; ++i) targets.push_back({MeshBuilder(solid[i]), MeshBuilder(lights[i])});
    auto slot = [&](int block) -> Target& { return targets[block < 0 ? nb : static_cast<size_t>(block)]; };

    for (size_t i = 0; i < nb; ++i) SlabGeometry(city, city.blocks[i], targets[i].solid);
    {
        // Outer pavement, its kerb, and the boundary wall.
        MeshBuilder& m = targets[nb].solid;
        const float k = city.params.kerbHeight;
        for (const Rect& s : OuterPavementStrips(city)) {
            m.BoxSides({s.minX, 0, s.minZ}, {s.maxX, k, s.maxZ}, kKerb);
            m.FlatRect(s, k, kPavement);
        }
        // Walls are drawn from their collision boxes, so what is seen matches what blocks
        // movement.
        for (const CollisionBox& b : city.colliders)
            if (b.kind == ColliderKind::Wall) m.Box(b.centre - b.halfExtents, b.centre + b.halfExtents, kWall, Shade(kWall, 1.1f));
    }
    for (const Building& b : city.buildings) BuildingGeometry(b, static_cast<uint32_t>(b.block), slot(b.block));
    for (const Landmark& l : city.landmarks) {
        Target& t = slot(l.block);
        switch (l.kind) {
            case LandmarkKind::FountainPlaza: FountainGeometry(l, t.solid); break;
            // A stadium takes its shape from its block's interior, so its block index must be a
            // real one; the negative value that slot accepts for the outskirts does not work here.
            case LandmarkKind::Stadium: StadiumGeometry(city, city.blocks[l.block], t); break;
            case LandmarkKind::Tower: TowerGeometry(l, t); break;
        }
    }
    for (const Tree& tr : city.trees) TreeGeometry(tr, slot(BlockAt(city, tr.base)).solid);
    for (const StreetLight& l : city.streetLights) LampGeometry(l, slot(BlockAt(city, l.base)));

    for (size_t i = 0; i <= nb; ++i) {
        const std::string name = i < nb ? "Block_" + std::to_string(city.blocks[i].column) + "_" +
                                              std::to_string(city.blocks[i].row)
                                        : std::string("Outskirts");
        // Empty meshes are left out. The move empties the working mesh, so all appending must be
        // finished by now.
        if (!solid[i].indices.empty()) *add(name, false, true) = std::move(solid[i]);
        if (!lights[i].indices.empty()) *add(name + "_Lights", true, false) = std::move(lights[i]);
    }
    return out;
}

// Every entry must hold a mesh, as those from BuildCityMeshes do.
size_t TotalTriangles(const std::vector<CityMesh>& meshes) {
    size_t n = 0;
    for (const CityMesh& m : meshes) n += m.mesh->triangleCount();
    return n;
}

}  // namespace city
