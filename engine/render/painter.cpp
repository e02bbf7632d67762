#include "engine/render/painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

namespace engine::render {

namespace {
const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// What the game's texts use: Latin with accents (names typed by players), general punctuation (quotes,
// dashes, ellipsis) and the currency signs.
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};
// Sizes from here up are sharp enough without horizontal oversampling, which doubles their atlas area.
constexpr float kOversampleBelow = 24.0f;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// The font atlas is one channel read as white with that coverage (swizzled), sprites are RGBA: one shader.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";
}  // namespace

void DrawListBuffers::Free() {
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = 0;
    vertices.Free();
    indices.Free();
}

Painter::~Painter() { Shutdown(); }

const std::vector<float>& Painter::fontSizes() {
    static const std::vector<float> sizes = {14, 18, 24, 32, 48, 64};
    return sizes;
}

namespace {
std::vector<char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

bool Painter::BuildFonts(std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas& atlas = *io.Fonts;
    // As tall as the glyphs need, not rounded up to a power of two.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    // Each face is read once and shared by all its sizes (the atlas would copy the file per size).
    std::vector<char> regularData = ReadFile(kRegularFont), boldData = ReadFile(kBoldFont);
    const bool haveFonts = !regularData.empty() && !boldData.empty();
    for (float size : fontSizes()) {
        if (haveFonts) {
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;
            cfg.OversampleH = size < kOversampleBelow ? 2 : 1;
            cfg.OversampleV = 1;
            regular_.push_back(atlas.AddFontFromMemoryTTF(regularData.data(), static_cast<int>(regularData.size()),
                                                          size, &cfg, kGlyphRanges));
            bold_.push_back(atlas.AddFontFromMemoryTTF(boldData.data(), static_cast<int>(boldData.size()), size,
                                                       &cfg, kGlyphRanges));
        } else {
            ImFontConfig def;
            def.SizePixels = size;
            regular_.push_back(atlas.AddFontDefault(&def));
            bold_.push_back(regular_.back());
        }
    }
    if (!haveFonts) std::fprintf(stderr, "DejaVu fonts not found; using the built-in font\n");
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!pixels || w <= 0 || h <= 0) {
        error = "the font atlas could not be built";
        return false;
    }
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    SetLinearClamped();
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    atlas_ = FontAtlasInfo{w, h, 1};
    // The texture has the pixels and the fonts their glyph tables: neither the pixels nor the faces are needed.
    atlas.ClearTexData();
    atlas.ClearInputData();
    return true;
}

bool Painter::Init(std::string& error) {
    if (context_) return true;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "courier";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    program_ = LinkProgram(kVertexShader, kFragmentShader, error);
    if (!program_ || !BuildFonts(error)) {
        if (error.empty()) error = "the UI painter could not start on this OpenGL context";
        Shutdown();
        return false;
    }
    uProjection_ = glGetUniformLocation(program_, "uProjection");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    return true;
}

void Painter::Shutdown() {
    if (!context_) return;
    screen_.Free();
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (program_) glDeleteProgram(program_);
    fontTexture_ = program_ = 0;
    ImGui::SetCurrentContext(context_);
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    regular_.clear();
    bold_.clear();
    atlas_ = {};
}

void Painter::BeginFrame(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void Painter::EndFrame() {
    ImGui::Render();
    if (const ImDrawData* d = ImGui::GetDrawData()) RenderDrawData(*d, screen_);
}

void Painter::RenderDrawData(const ImDrawData& d, DrawListBuffers& b) {
    const int fbWidth = static_cast<int>(d.DisplaySize.x * d.FramebufferScale.x);
    const int fbHeight = static_cast<int>(d.DisplaySize.y * d.FramebufferScale.y);
    if (!program_ || fbWidth <= 0 || fbHeight <= 0 || d.CmdListsCount <= 0) return;
    size_t vtxBytes = 0, idxBytes = 0;
    for (int n = 0; n < d.CmdListsCount; ++n) {
        vtxBytes += static_cast<size_t>(d.CmdLists[n]->VtxBuffer.Size) * sizeof(ImDrawVert);
        idxBytes += static_cast<size_t>(d.CmdLists[n]->IdxBuffer.Size) * sizeof(ImDrawIdx);
    }
    if (vtxBytes == 0 || idxBytes == 0) return;

    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        b.vertices.Create();
        b.indices.Create();
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices.id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices.id());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    }
    glBindVertexArray(b.vao);
    // Every list back to back, written before any draw reads the buffers. A grown buffer is new storage,
    // which the vertex array picks up since it names the buffer, not the storage.
    b.vertices.Reserve(GL_ARRAY_BUFFER, vtxBytes);
    b.indices.Reserve(GL_ELEMENT_ARRAY_BUFFER, idxBytes);
    size_t vtxAt = 0, idxAt = 0;
    for (int n = 0; n < d.CmdListsCount; ++n) {
        const ImDrawList* list = d.CmdLists[n];
        const size_t vb = static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert);
        const size_t ib = static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
        b.vertices.WriteAt(GL_ARRAY_BUFFER, vtxAt, list->VtxBuffer.Data, vb);
        b.indices.WriteAt(GL_ELEMENT_ARRAY_BUFFER, idxAt, list->IdxBuffer.Data, ib);
        vtxAt += vb;
        idxAt += ib;
    }

    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    const float l = d.DisplayPos.x, r = d.DisplayPos.x + d.DisplaySize.x;
    const float t = d.DisplayPos.y, bt = d.DisplayPos.y + d.DisplaySize.y;
    const float projection[16] = {2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - bt),    0, 0, 0, 0, -1, 0,
                                  (r + l) / (l - r), (t + bt) / (bt - t), 0, 1};
    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    glUniformMatrix4fv(uProjection_, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);

    const ImVec2 off = d.DisplayPos, scale = d.FramebufferScale;
    GLuint bound = 0;
    size_t vtxBase = 0, idxBase = 0;
    for (int n = 0; n < d.CmdListsCount; ++n) {
        const ImDrawList* list = d.CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const GLuint tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            if (tex != bound) {
                glBindTexture(GL_TEXTURE_2D, tex);
                bound = tex;
            }
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(idxBase + cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(vtxBase / sizeof(ImDrawVert) + cmd.VtxOffset));
        }
        vtxBase += static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert);
        idxBase += static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

ImDrawList* Painter::drawList() const { return ImGui::GetBackgroundDrawList(); }

ImFont* Painter::FontFor(float pixels, bool bold) const {
    const auto& list = bold ? bold_ : regular_;
    if (list.empty()) return nullptr;
    const auto& sizes = fontSizes();
    for (size_t i = 0; i < sizes.size() && i < list.size(); ++i)
        if (sizes[i] >= pixels) return list[i];
    return list.back();
}

void Painter::DrawOverlay(const RenderStats& s, float ms) {
    char line[192];
    std::snprintf(line, sizeof line, "%.1f ms  %d draws (%d shadow)  %lld tris  %d objects  %d culled", ms,
                  s.drawCalls, s.shadowDrawCalls, static_cast<long long>(s.triangles), s.instances, s.culled);
    ImFont* font = FontFor(14, false);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImVec2 size = font->CalcTextSizeA(14, 10000, 0, line);
    // Top right: the top left is the game's frame-rate box.
    const float right = ImGui::GetIO().DisplaySize.x - 4;
    const float left = std::max(4.0f, right - 8 - size.x);
    dl->AddRectFilled(ImVec2(left, 4), ImVec2(left + 8 + size.x, 12 + size.y), IM_COL32(0, 0, 0, 160), 3);
    dl->AddText(font, 14, ImVec2(left + 4, 8), IM_COL32(255, 255, 255, 255), line);
}

}  // namespace engine::render
