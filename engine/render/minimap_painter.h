#pragma once
// Paints each active minimap renderer's view (engine/minimap) into its own texture: the ground, the
// route, the item marks and the frame's rim. The UI painter shows the texture as the sprite the
// renderer names, so a UI image with that sprite is the minimap on the HUD.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
struct MiniMapGround;
struct MiniMapView;
class MiniMapRenderer;
}  // namespace engine

namespace engine::render {

class UiPainter;

struct MiniMapPaintStats {
    int maps = 0;  // views painted this frame
    int drawCalls = 0;
    int triangles = 0;
};

class MiniMapPainter {
public:
    MiniMapPainter();
    ~MiniMapPainter();
    MiniMapPainter(const MiniMapPainter&) = delete;
    MiniMapPainter& operator=(const MiniMapPainter&) = delete;

    // Needs a current OpenGL 3.3 core context.
    bool Init(std::string& error);
    void Shutdown();

    // Paints every active renderer's last view and hands its texture to ui. Leaves the default
    // framebuffer bound. A texture whose renderer has gone is cleared, so its image shows nothing.
    void Render(UiPainter& ui);
    const MiniMapPaintStats& stats() const { return stats_; }

    struct Vertex {
        float x, y;
        uint8_t rgba[4];
    };

private:
    struct Target;
    Target& TargetFor(const MiniMapRenderer& r, UiPainter& ui);
    void UploadGround(Target& t, const std::shared_ptr<const MiniMapGround>& ground);
    void Paint(Target& t, const MiniMapRenderer& r);
    void BuildOverlay(const MiniMapRenderer& r, const MiniMapView& view);
    void Draw(uint32_t vao, int vertexCount, const float* toMap, bool round);

    uint32_t program_ = 0;
    int uToMap_ = -1, uRound_ = -1;
    uint32_t overlayVao_ = 0, overlayVbo_ = 0;
    size_t overlayCapacity_ = 0;
    std::vector<std::unique_ptr<Target>> targets_;
    std::vector<Vertex> scratch_;
    MiniMapPaintStats stats_;
};

}  // namespace engine::render
