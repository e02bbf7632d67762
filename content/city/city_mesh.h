#pragma once
// Static city geometry merged into a few meshes: the ground, the road markings, the outskirts,
// and per block one mesh of its ground, buildings and props and one of what lights up at night.
#include <memory>
#include <string>
#include <vector>

#include "city/city_layout.h"
#include "engine/core/visual.h"

namespace city {

// Appends flat-shaded faces to a mesh. Every triangle is wound so that cross(b - a, c - a)
// points along its face normal.
class MeshBuilder {
public:
    explicit MeshBuilder(engine::MeshData& mesh) : m_(mesh) {}
    void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Color& color);
    // Corners in order round the edge.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, const Color& color);
    void FlatRect(const Rect& r, float y, const Color& color);  // facing up
    // Axis-aligned box without its bottom face unless asked.
    void Box(const Vec3& min, const Vec3& max, const Color& sides, const Color& top, bool bottom = false);
    // Only the four walls, for slabs whose top is laid in pieces.
    void BoxSides(const Vec3& min, const Vec3& max, const Color& sides);
    void Cylinder(const Vec3& base, float radius, float height, int segments, const Color& side, const Color& top);

private:
    engine::MeshData& m_;
};

struct CityMesh {
    std::string name;
    std::shared_ptr<engine::MeshData> mesh;
    bool emissiveAtNight = false;
    bool castShadow = true;
};

std::vector<CityMesh> BuildCityMeshes(const CityLayout& city);

size_t TotalTriangles(const std::vector<CityMesh>& meshes);

}  // namespace city
