/*
 * Generates the vertex and index data of the built-in shapes, centred on the origin. The
 * generators append to a MeshData through shared helpers, with round shapes swept from a profile
 * about the Y axis. Box, cylinder, sphere and plane have unit size and rely on ShapeScale for
 * their real dimensions, while a capsule is built at its final size. MeshBounds works on any mesh
 * and gives a bounding sphere.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Positions, normals and colours are parallel arrays, so all three must grow together for an index
// to stay valid.
void AddVertex(MeshData& m, const Vec3& p, const Vec3& n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(Color::White());
}

// Splits the quad along its a-c diagonal; the corners must be given in order round the edge.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution about +Y from a profile of (radius, y, normal radius, normal y) points.
struct ProfilePoint {
    float radius, y, nr, ny;
};

// Turns each profile point into a ring of vertices and joins neighbouring rings with quads. List
// the profile from bottom to top, since the triangle winding follows its order. Each point's
// normal pair must not be zero in both parts, because it is normalised.
void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const ProfilePoint& p : profile) {
        // The first and last vertex of a ring share a position, so a ring holds segments + 1
        // vertices and the quads need no wrap-around index.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            AddVertex(m, Vec3(cx * p.radius, p.y, cz * p.radius), glm::normalize(Vec3(cx * p.nr, p.ny, cz * p.nr)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 8 segments the stride is 9, so r = 1, s = 2 gives offsets 11, 12, 21 and 20
            // from base.
            const uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride + 1, i3 = i0 + stride;
            AddQuad(m, i0, i1, i2, i3);
        }
}

// Builds a triangle fan round a centre vertex. The rim gets its own vertices with a vertical
// normal, which keeps the edge to a cylinder's side sharply shaded.
void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
    const uint32_t centre = static_cast<uint32_t>(m.positions.size());
    AddVertex(m, Vec3(0, y, 0), Vec3(0, ny, 0));
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(m, Vec3(std::sin(a) * radius, y, std::cos(a) * radius), Vec3(0, ny, 0));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

}  // namespace

MeshData MakeBox() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // As v is n cross u, u cross v equals n, so the corners below run counter-clockwise seen
        // from outside on every face.
        const Vec3 v = glm::cross(n, u);
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        const Vec3 c = n * 0.5f;
        AddVertex(m, c - u * 0.5f - v * 0.5f, n);
        AddVertex(m, c + u * 0.5f - v * 0.5f, n);
        AddVertex(m, c + u * 0.5f + v * 0.5f, n);
        AddVertex(m, c - u * 0.5f + v * 0.5f, n);
        AddQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData MakeCylinder(int segments) {
    // Fewer than 3 segments would enclose no volume.
    segments = std::max(segments, 3);
    MeshData m;
    AddRevolution(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    AddDisc(m, 0.5f, 0.5f, 1, segments);
    AddDisc(m, -0.5f, 0.5f, -1, segments);
    return m;
}

MeshData MakeSphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // With rings = 2 the angles are 0, 90 and 180 degrees, giving heights -0.5, 0 and 0.5. The
        // end rings collapse to the poles, but their normals still point straight down and up.
        const float phi = math::kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
        const float nr = std::sin(phi), ny = -std::cos(phi);
        profile.push_back({0.5f * nr, 0.5f * ny, nr, ny});
    }
    MeshData m;
    AddRevolution(m, profile, segments);
    return m;
}

MeshData MakePlane() {
    MeshData m;
    const Vec3 n(0, 1, 0);
    AddVertex(m, Vec3(-0.5f, 0, -0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, -0.5f), n);
    AddVertex(m, Vec3(0.5f, 0, 0.5f), n);
    AddVertex(m, Vec3(-0.5f, 0, 0.5f), n);
    AddQuad(m, 0, 1, 2, 3);
    return m;
}

// Height is the full length including both caps. Diameter 1 and height 3 give r = 0.5 and half =
// 1, so the poles lie at y = -1.5 and 1.5. A height below the diameter leaves no straight part and
// yields a sphere of that diameter.
MeshData MakeCapsule(float diameter, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    const float r = std::max(diameter, 0.0f) * 0.5f;
    const float half = std::max(height * 0.5f - r, 0.0f);  // half length of the straight part
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {  // bottom cap, pole to equator
        const float phi = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({r * std::sin(phi), -half - r * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    // The equator is repeated at +half, so the quads between the two equator rings form the
    // straight side.
    for (int i = 0; i <= rings; ++i) {  // top cap, equator to pole
        const float phi = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({r * std::cos(phi), half + r * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    MeshData m;
    AddRevolution(m, profile, segments);
    return m;
}

// Gives the scale that brings the generated mesh to the requested size. Cylinder and sphere take
// their diameter from size.x and ignore the components they don't use, so they stay round.
// Capsules and custom meshes already hold real dimensions, hence a scale of 1.
Vec3 ShapeScale(Shape shape, const Vec3& size) {
    switch (shape) {
        case Shape::Box: return size;
        case Shape::Cylinder: return Vec3(size.x, size.y, size.x);
        case Shape::Sphere: return Vec3(size.x);
        case Shape::Plane: return Vec3(size.x, 1, size.z);
        case Shape::Capsule:
        case Shape::Mesh: return Vec3(1);
    }
    return Vec3(1);
}

// Centres the sphere on the bounding box and reaches to the farthest vertex, so it encloses every
// vertex but need not be the smallest such sphere. The unit box gives radius sqrt(0.75), about
// 0.866.
void MeshBounds(const MeshData& mesh, Vec3& center, float& radius) {
    if (mesh.positions.empty()) {
        center = Vec3(0);
        radius = 0;
        return;
    }
    Vec3 lo = mesh.positions[0], hi = lo;
    for (const Vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    center = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const Vec3& p : mesh.positions) {
        const Vec3 d = p - center;
        // Compares squared distances so that one square root at the end is enough.
        r2 = std::max(r2, glm::dot(d, d));
    }
    radius = std::sqrt(r2);
}

}  // namespace engine::render
