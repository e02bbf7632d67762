#pragma once
// Draws the MeshRenderer components of the current runtime through Camera::main() with OpenGL 3.3.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/visual.h"
#include "engine/render/frame.h"

namespace engine::render {

struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame, shadow pass included
    int shadowDrawCalls = 0;
    int64_t triangles = 0;    // triangles submitted by the camera passes
    int64_t shadowTriangles = 0;
    int instances = 0;        // mesh renderers drawn by the camera
    int culled = 0;           // mesh renderers outside the camera's view
    int lamps = 0;            // night lights in use
};

struct RendererSettings {
    bool shadows = true;
    int shadowMapSize = 2048;
    float shadowDistance = 90.0f;  // metres around the camera that receive shadows
    // At night, small glowing meshes near the camera light their surroundings.
    int maxLamps = 16;
    float lampRange = 14.0f;
    float lampMaxRadius = 1.5f;  // bigger glowing meshes (lit windows of a block) do not count as lamps
};

// The colours of the night look that replace the light's own at night.
struct NightLook {
    Color sky = Color(0.03f, 0.04f, 0.09f, 1);
    Color fog = Color(0.05f, 0.06f, 0.11f, 1);
    Color moon = Color(0.45f, 0.52f, 0.75f, 1);
    float moonIntensity = 0.35f;
    Color ambient = Color(0.10f, 0.11f, 0.18f, 1);
    Color lamp = Color(1.0f, 0.82f, 0.55f, 1);
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current OpenGL 3.3 core context. False with a reason if shaders or buffers fail.
    bool Init(std::string& error);
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    bool initialised() const { return program_ != 0; }

    // Draws the current runtime's scene into the default framebuffer's width x height viewport.
    void Render(int width, int height);
    const RenderStats& stats() const { return stats_; }

    RendererSettings settings;
    NightLook night;

    struct GpuMesh;
    struct Instance;

private:
    struct Item;
    struct Run {
        GpuMesh* mesh;
        uint32_t first, count;
        float distance;  // squared, of the run's nearest instance from the camera
    };
    enum Pass { kShadow = 0, kOpaque = 1, kTransparent = 2, kPassCount = 3 };

    GpuMesh* Upload(const MeshData& data, GpuMesh* into);
    GpuMesh* MeshFor(const MeshRenderer& r);
    void Gather();
    void BuildPass(Pass pass, const Frustum* frustum, const Vec3& eye);
    void DrawRuns(Pass pass, bool depthOnly);
    void CollectGarbage();

    uint32_t program_ = 0, depthProgram_ = 0;
    uint32_t instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    uint32_t shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;

    std::unique_ptr<GpuMesh> box_, cylinder_, sphere_, plane_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> capsules_;
    std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
    std::vector<const MeshData*> staleMeshes_;

    std::vector<Item> items_;
    std::vector<uint32_t> passItems_[kPassCount];
    std::vector<Run> runs_[kPassCount];
    std::vector<Instance> upload_;
    std::vector<uint32_t> lampItems_;
    std::vector<MeshRenderer*> scratch_;
    uint64_t frame_ = 0;
    RenderStats stats_;

    struct Uniforms;
    std::unique_ptr<Uniforms> u_;
};

}  // namespace engine::render
