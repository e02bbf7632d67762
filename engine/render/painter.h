#pragma once
// 2D drawing over the scene with Dear ImGui's draw lists: fonts, the frame's begin and end, and the
// debug overlay. The retained UI is painted through this (ui_painter.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl_buffer.h"
#include "engine/render/renderer.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine::render {

// The GL buffers one target's draw lists are drawn from, kept across frames.
struct DrawListBuffers {
    uint32_t vao = 0;
    StreamBuffer vertices, indices;
    void Free();
};

struct FontAtlasInfo {
    int width = 0, height = 0;
    int bytesPerPixel = 0;
};

class Painter {
public:
    Painter() = default;
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Needs a current OpenGL 3.3 context. Loads the DejaVu fonts at several pixel sizes.
    bool Init(std::string& error);
    void Shutdown();
    bool initialised() const { return context_ != nullptr; }

    void BeginFrame(int width, int height, float dt);
    void EndFrame();  // draws everything queued since BeginFrame

    // Draws draw data into the bound framebuffer of its display size times its framebuffer scale,
    // from buffers that stay the caller's (each target keeps its own, written once a frame).
    void RenderDrawData(const ImDrawData& data, DrawListBuffers& buffers);

    // The list drawn over the scene this frame.
    ImDrawList* drawList() const;
    // The loaded font nearest in size at or above pixels (the largest if none), regular or bold.
    ImFont* FontFor(float pixels, bool bold) const;
    static const std::vector<float>& fontSizes();
    const FontAtlasInfo& fontAtlas() const { return atlas_; }

    // Frame time, draw calls and triangles at the top right.
    void DrawOverlay(const RenderStats& stats, float frameMilliseconds);

private:
    bool BuildFonts(std::string& error);

    ImGuiContext* context_ = nullptr;
    std::vector<ImFont*> regular_, bold_;
    uint32_t program_ = 0, fontTexture_ = 0;
    int uProjection_ = -1, uTexture_ = -1;
    DrawListBuffers screen_;
    FontAtlasInfo atlas_;
};

}  // namespace engine::render
