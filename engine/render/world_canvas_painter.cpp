/*
 * Paints world-space UI canvases into textures and lays each one in the scene as a blended quad.
 * Init must succeed before Render draws anything. Render goes canvas by canvas: it finds or
 * resizes the texture, collects the UI elements in one reused ImGui draw list, renders that into
 * the texture's framebuffer, returns to framebuffer 0 and draws the quad. Shutdown frees the GL
 * objects, which the destructor does not, so it has to run while the GL context is still current.
 */
#include "engine/render/world_canvas_painter.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>

#include "engine/core/visual.h"
#include "engine/render/frame.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/painter.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The texture holds colours already multiplied by their alpha (painted over a clear target).
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv);
}
)";

// Init's attribute pointers depend on this layout: five packed floats, 20 bytes, with u at byte
// 12.
struct QuadVertex {
    float x, y, z, u, v;
};

}  // namespace

// Defined here, where ImDrawList is a complete type, because the header only forward-declares it
// and unique_ptr needs the full type to delete it.
WorldCanvasPainter::WorldCanvasPainter() = default;
WorldCanvasPainter::~WorldCanvasPainter() = default;

bool WorldCanvasPainter::Init(std::string& error) {
    program_ = LinkProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * sizeof(QuadVertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void WorldCanvasPainter::Shutdown() {
    for (auto& t : targets_) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->texture) glDeleteTextures(1, &t->texture);
    }
    targets_.clear();
    list_.reset();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (program_) glDeleteProgram(program_);
    // With the ids back at 0, a second call deletes nothing and Render returns early.
    vao_ = vbo_ = program_ = 0;
}

uint32_t WorldCanvasPainter::Texture(std::string_view name, int* width, int* height) const {
    for (const auto& t : targets_)
        if (t->name == name) {
            if (width) *width = t->width;
            if (height) *height = t->height;
            return t->texture;
        }
    return 0;
}

// Targets are keyed by name, so canvases with the same name take turns in one texture, and
// Texture() then gives the last one painted. A new target is 0 x 0 and Render asks for at least 1
// x 1, so the first call for a name allocates. Holding targets by unique_ptr keeps the returned
// reference valid when the vector grows.
WorldCanvasPainter::Target& WorldCanvasPainter::TargetFor(const std::string& name, int width, int height) {
    Target* t = nullptr;
    for (auto& each : targets_)
        if (each->name == name) t = each.get();
    if (!t) {
        targets_.push_back(std::make_unique<Target>());
        t = targets_.back().get();
        t->name = name;
    }
    if (t->width != width || t->height != height) {
        t->width = width;
        t->height = height;
        AllocateColourTarget(t->fbo, t->texture, width, height);
    }
    return *t;
}

void WorldCanvasPainter::Render(const UISystem& ui, UiPainter& uiPainter, Painter& painter, int width,
                                int height) {
    // Reset before the early return, so a frame that draws nothing reports zeros.
    stats_ = WorldCanvasStats{};
    const Camera* cam = Camera::main();
    if (!program_ || !cam || width <= 0 || height <= 0) return;
    const Transform* ct = cam->transform();
    const Mat4 viewProj =
        PerspectiveProjection(cam->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                              cam->nearClip, cam->farClip) *
        ViewMatrix(ct->position(), ct->rotation());
    for (const Canvas* canvas : ui.canvases()) {
        if (canvas->renderMode != RenderMode::WorldSpace || canvas->renderTexture.empty() ||
            !canvas->isActiveAndEnabled())
            continue;
        const RectTransform* root = canvas->GetComponent<RectTransform>();
        if (!root || !root->visible()) continue;
        const Rect rect = root->screenRect();
        const float ppu = canvas->texturePixelsPerUnit > 0 ? canvas->texturePixelsPerUnit : 1;
        // The texture size follows the rect: 320 x 480 units at 2 pixels per unit give 640 x 960.
        // Each side is clamped on its own, so 3000 x 1000 at 1 becomes 2048 x 1000.
        const int tw = std::clamp(static_cast<int>(std::lround(rect.size.x * ppu)), 1, 2048);
        const int th = std::clamp(static_cast<int>(std::lround(rect.size.y * ppu)), 1, 2048);
        Target& target = TargetFor(canvas->renderTexture, tw, th);

        // The canvas's elements, drawn y-down in canvas units, into its texture.
        if (!list_) list_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        // One list serves all canvases, so it is emptied first. It then has no clip rect or
        // texture of its own, hence the two pushes; solid shapes also sample the font texture, for
        // its white pixel.
        list_->_ResetForNewFrame();
        list_->PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f), false);
        list_->PushTextureID(ImGui::GetIO().Fonts->TexID);
        uiPainter.PaintCanvasInto(ui, *canvas, painter, list_.get());
        list_->PopTextureID();
        list_->PopClipRect();
        ImDrawList* lists[1] = {list_.get()};
        ImDrawData data;
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.TotalVtxCount = list_->VtxBuffer.Size;
        data.TotalIdxCount = list_->IdxBuffer.Size;
        // Rects have y up but the list is drawn y-down, so the top edge becomes the smallest y: a
        // rect from y 10 to 110 starts at -110.
        data.DisplayPos = ImVec2(rect.min.x, -rect.max().y);
        data.DisplaySize = ImVec2(rect.size.x, rect.size.y);
        // Taken from the real texture size, not from ppu, so that clip rects still fit after
        // rounding or clamping.
        data.FramebufferScale = ImVec2(static_cast<float>(tw) / rect.size.x, static_cast<float>(th) / rect.size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, tw, th);
        // glClear obeys the scissor box, so a leftover one would keep old pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        ++stats_.drawCalls;

        // The quad over the canvas's rect in its object's XY plane; the canvas's top is the texture's top row.
        const Transform* t = canvas->transform();
        auto at = [&](float x, float y, float u, float v) {
            const Vec3 p = t->TransformPoint(Vec3(x, y, 0));
            return QuadVertex{p.x, p.y, p.z, u, v};
        };
        const Vec2 lo = rect.min, hi = rect.max();
        const QuadVertex quad[6] = {at(lo.x, lo.y, 0, 0), at(hi.x, lo.y, 1, 0), at(hi.x, hi.y, 1, 1),
                                    at(lo.x, lo.y, 0, 0), at(hi.x, hi.y, 1, 1), at(lo.x, hi.y, 0, 1)};
        glUseProgram(program_);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(uTexture_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Depth is tested but not written, so the clear parts of the texture do not hide what is
        // drawn later behind them.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The source factor is ONE as the alpha is already in the colour: white at half alpha is
        // stored as 0.5, and SRC_ALPHA would cut it to 0.25.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        ++stats_.drawCalls;
        ++stats_.canvases;
    }
}

}  // namespace engine::render
