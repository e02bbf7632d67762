#pragma once
// World-space canvases that name a render texture (a phone's screen, a sign): each is painted into its
// texture, then drawn in the scene as a quad over the canvas's rect, behind whatever stands in front of it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace engine {
class UISystem;
}

namespace engine::render {

class Painter;
class UiPainter;

struct WorldCanvasStats {
    int canvases = 0;
    int drawCalls = 0;  // textures painted and quads drawn
};

class WorldCanvasPainter {
public:
    WorldCanvasPainter();
    ~WorldCanvasPainter();
    WorldCanvasPainter(const WorldCanvasPainter&) = delete;
    WorldCanvasPainter& operator=(const WorldCanvasPainter&) = delete;

    bool Init(std::string& error);
    void Shutdown();
    // Inside the painter's frame, after the scene and before the screen UI: through the main camera on a
    // screen of width x height pixels.
    void Render(const UISystem& ui, UiPainter& uiPainter, Painter& painter, int width, int height);
    const WorldCanvasStats& stats() const { return stats_; }
    // The GL texture a canvas is painted into (0 before its first paint) and its size in pixels.
    uint32_t Texture(std::string_view name, int* width = nullptr, int* height = nullptr) const;

private:
    struct Target {
        std::string name;
        uint32_t fbo = 0, texture = 0;
        int width = 0, height = 0;
    };
    Target& TargetFor(const std::string& name, int width, int height);

    std::vector<std::unique_ptr<Target>> targets_;
    std::unique_ptr<ImDrawList> list_;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
    int uViewProj_ = -1, uTexture_ = -1;
    WorldCanvasStats stats_;
};

}  // namespace engine::render
