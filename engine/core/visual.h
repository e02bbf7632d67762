#pragma once
// Scene-level visual components. They hold data only; engine/render draws them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// Triangle mesh with per-vertex colour, in the owning object's local space.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    // Changes whenever the contents change, so renderers know to re-upload.
    uint64_t version = 1;
    size_t triangleCount() const { return indices.size() / 3; }
};

enum class Shape : uint8_t { Box, Cylinder, Capsule, Sphere, Plane, Mesh };

// Draws a procedural shape of the given size (box: full extents; cylinder/capsule: x = diameter,
// y = height; sphere: x = diameter; plane: x by z) or a mesh, with a flat colour.
class MeshRenderer : public Component {
public:
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};  // local offset of the shape's centre
    Color color = Color::White();
    std::shared_ptr<const MeshData> mesh;  // for Shape::Mesh
    bool castShadow = true;
    // Lit from inside (windows, lamps): drawn unlit in emissiveColor while the scene's lamps are lit.
    bool emissive = false;
    Color emissiveColor = Color(1.0f, 0.9f, 0.6f, 1.0f);

    // The current engine's active and enabled renderers, densely packed (the renderer walks this, not
    // the objects). Order is not kept: one leaving takes the last one's place.
    static const std::vector<MeshRenderer*>& Enabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    int slot_ = -1;
};

// A highlight drawn round the meshes of its object and its children while enabled: each mesh again,
// a little larger, seen only from inside, so a rim of the colour shows round the silhouette.
class OutlineEffect : public Component {
public:
    enum class Mode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };
    Mode OutlineMode = Mode::OutlineAll;
    float OutlineWidth = 2.0f;  // the rim grows by this many thousandths of a metre
    Color OutlineColor = Color(1.0f, 0.85f, 0.1f, 1.0f);

    // The current engine's enabled outlines, densely packed; order is not kept.
    static const std::vector<OutlineEffect*>& Enabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    int slot_ = -1;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background = Color(0.55f, 0.75f, 0.95f, 1.0f);
    // The camera the renderer draws through: the first enabled one tagged "MainCamera", else any.
    static Camera* main();
    // A world point on a screen of the given size: pixels from the bottom-left, y up; z is the depth in
    // front of the camera (negative behind it, where x and y come out mirrored).
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    void OnEnable() override;
    void OnDisable() override;
};

// The one directional light and the scene's atmosphere; the game picks the values for its looks.
class DirectionalLight : public Component {
public:
    Color color = Color(1.0f, 0.97f, 0.9f, 1.0f);
    float intensity = 1.0f;
    Color ambient = Color(0.45f, 0.5f, 0.6f, 1.0f);
    float exposure = 1.0f;  // scales the lit colour before the highlights roll off towards white
    Color fogColor = Color(0.7f, 0.8f, 0.9f, 1.0f);
    float fogStart = 150.0f;
    float fogEnd = 500.0f;
    // Emissive meshes glow and lamp lights shine.
    bool lampsLit = false;
    // Drawn in place of the camera's background when set.
    std::optional<Color> sky;
    static DirectionalLight* current();
    void OnEnable() override;
    void OnDisable() override;
};

// A light that pools on nearby surfaces (street lamps, lit shop fronts); the renderer uses the few
// nearest the camera.
class PointLight : public Component {
public:
    Color color = Color(1.0f, 0.82f, 0.55f, 1.0f);
    float range = 14.0f;  // metres; no light beyond
    float intensity = 1.0f;
    bool onlyWhenLampsLit = true;  // dark unless the scene's light has its lamps lit
    static const std::vector<PointLight*>& all();
    void OnEnable() override;
    void OnDisable() override;
};

// A picture of an object tree for the UI, drawn once by the renderer into the sprite it names: the
// tree's solid mesh renderers as they would look with its root active, seen along viewDirection
// (from the eye towards the tree) without perspective, fitted with a margin, lit by a fixed sun, on a
// clear background. Pictures are made only where something draws; a headless run has none.
struct PortraitRequest {
    std::string sprite;
    Ref<GameObject> root;
    int width = 256, height = 160;
    Vec3 viewDirection{-1.0f, -0.45f, -0.6f};
};

class Portraits {
public:
    // Queued for the next drawn frame; the tree must live until then.
    static void Request(PortraitRequest request);
    // The renderer's side: whether one draws this engine's frames, and the requests waiting (oldest first).
    static void SetDrawn(bool drawn);
    static bool Drawn();
    static std::vector<PortraitRequest> Take();
    static size_t PendingCount();
};

}  // namespace engine
