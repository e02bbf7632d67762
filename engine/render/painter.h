#pragma once
// 2D drawing over the scene with Dear ImGui's draw lists: fonts, the frame's begin and end, and the
// debug overlay. The retained UI is painted through this (ui_painter.h).
#include <string>
#include <vector>

#include "engine/render/renderer.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine::render {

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

    // The list drawn over the scene this frame.
    ImDrawList* drawList() const;
    // The loaded font nearest in size at or above pixels (the largest if none), regular or bold.
    ImFont* FontFor(float pixels, bool bold) const;
    static const std::vector<float>& fontSizes();

    // Frame time, draw calls and triangles at the top right.
    void DrawOverlay(const RenderStats& stats, float frameMilliseconds);

private:
    ImGuiContext* context_ = nullptr;
    std::vector<ImFont*> regular_, bold_;
};

}  // namespace engine::render
