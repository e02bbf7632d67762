#pragma once
// Navigation meshes: baked from walkable triangles with Recast into a binary asset, loaded into
// Detour and queried through the scene's active surface.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct NavBakeSettings {
    float cellSize = 0.3f;     // m, horizontal voxel
    float cellHeight = 0.2f;   // m, vertical voxel
    float agentHeight = 2.0f;
    float agentRadius = 0.3f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;    // degrees
    float tileSize = 48.0f;    // m per square tile
};

// Walkable triangles, wound so that cross(b - a, c - a) points up.
struct NavBakeInput {
    std::span<const Vec3> vertices;
    std::span<const int> indices;
    // Identifies what the mesh was baked from; the loader can check it against its own source.
    uint64_t sourceHash = 0;
};

struct NavBakeResult {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;
    int tiles = 0;
    int polygons = 0;
};

// Same input and settings, same bytes.
NavBakeResult BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings = {});

// FNV-1a over raw bytes, for source hashes and the asset's checksum.
uint64_t NavHash(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);

enum class NavPathStatus : uint8_t { Failed, Partial, Complete };

namespace nav_detail {
struct MeshImpl;
}

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // None, with the reason, when the bytes are not a whole mesh of this version.
    static std::unique_ptr<NavMesh> Load(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static std::unique_ptr<NavMesh> LoadFile(const std::string& path, std::string* error = nullptr);

    uint64_t sourceHash() const;
    int tileCount() const;

    // The mesh point nearest to position within radius (a sphere), if any.
    std::optional<Vec3> SamplePosition(const Vec3& position, float radius) const;
    // Corners from the start's mesh point to the end's (both included). A path that cannot reach
    // the end stops at the mesh point nearest to it and is Partial. Fails when either end has no
    // polygon near it. Reuses the capacity of corners.
    NavPathStatus CalculatePath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners) const;

private:
    NavMesh();
    std::unique_ptr<nav_detail::MeshImpl> impl_;
};

// Puts its mesh at the disposal of the queries while enabled; the last enabled surface serves.
class NavMeshSurface : public Component {
public:
    std::shared_ptr<const NavMesh> mesh;
    static NavMeshSurface* Active();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Queries against the active surface; each fails when no mesh is loaded.
class Navigation {
public:
    static const NavMesh* ActiveMesh();
    static std::optional<Vec3> SamplePosition(const Vec3& position, float radius);
    static NavPathStatus CalculatePath(const Vec3& start, const Vec3& end, std::vector<Vec3>& corners);
};

}  // namespace engine
