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
    int lamps = 0;            // point lights in use
    int outlines = 0;         // outline shells drawn round highlighted objects
};

struct RendererSettings {
    bool shadows = true;
    int shadowMapSize = 2048;
    float shadowDistance = 120.0f;  // metres around the camera that receive shadows
    // Point lights nearest the camera that light the frame (at most 16).
    int maxLamps = 16;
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
    // Draws a portrait's tree into a texture kept for its sprite name (top row first), or 0 when there
    // is nothing to draw. Leaves the default framebuffer bound.
    uint32_t RenderPortrait(const PortraitRequest& request);
    const RenderStats& stats() const { return stats_; }

    RendererSettings settings;

    struct GpuMesh;
    struct Instance;

private:
    struct PortraitTarget {
        uint32_t fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // Adds the renderer's draw item for r with the given model-to-world of its object.
    bool AddItem(const MeshRenderer& r, const Mat4& objectToWorld);
    struct Item;
    struct Run {
        GpuMesh* mesh;
        uint32_t first, count;
        float distance;  // squared, of the run's nearest instance from the camera
    };
    enum Pass { kShadow = 0, kOpaque = 1, kTransparent = 2, kOutline = 3, kPassCount = 4 };

    GpuMesh* Upload(const MeshData& data, GpuMesh* into);
    GpuMesh* MeshFor(const MeshRenderer& r);
    void Gather();
    // Skid marks: one flat strip per pair of trail points.
    void GatherTrails();
    // The inside-out shells of the meshes under each enabled outline.
    void GatherOutlines();
    void AddOutlineShells(const Transform* t, const OutlineEffect& outline, int depth);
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
    struct LampRef {
        PointLight* light;
        float distance;
    };
    std::vector<LampRef> lamps_;
    uint64_t frame_ = 0;
    RenderStats stats_;

    std::unordered_map<std::string, PortraitTarget> portraits_;

    struct Uniforms;
    std::unique_ptr<Uniforms> u_;
};

}  // namespace engine::render
