/*
 * Wraps one Dear ImGui context as a 2D canvas: callers append to its draw lists between BeginFrame
 * and EndFrame, and EndFrame turns what was queued into OpenGL calls. Init has to succeed before a
 * frame begins, because the fonts and the OpenGL backend are set up there. Both font lists run
 * parallel to fontSizes(), which is how FontFor turns a pixel size into a font.
 */
#include "engine/render/painter.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace engine::render {

namespace {
const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Latin with accents, general punctuation (quotes, dashes, ellipsis) and the currency signs.
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190, 0x21FF, 0x2600, 0x26FF, 0};
}  // namespace

Painter::~Painter() { Shutdown(); }

const std::vector<float>& Painter::fontSizes() {
    static const std::vector<float> sizes = {14, 18, 24, 32, 48, 64};
    return sizes;
}

bool Painter::Init(std::string& error) {
    if (context_) return true;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from keeping its settings and log files on disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    // With either file missing both weights fall back to the built-in font, and bold_ repeats the
    // regular pointer so the two lists stay the same length.
    const bool haveFonts = std::filesystem::exists(kRegularFont) && std::filesystem::exists(kBoldFont);
    for (float size : fontSizes()) {
        if (haveFonts) {
            regular_.push_back(io.Fonts->AddFontFromFileTTF(kRegularFont, size, &cfg, kGlyphRanges));
            bold_.push_back(io.Fonts->AddFontFromFileTTF(kBoldFont, size, &cfg, kGlyphRanges));
        } else {
            ImFontConfig def;
            def.SizePixels = size;
            regular_.push_back(io.Fonts->AddFontDefault(&def));
            bold_.push_back(regular_.back());
        }
    }
    if (!haveFonts) std::fprintf(stderr, "DejaVu fonts not found; using the built-in font\n");
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the UI painter could not start on this OpenGL context";
        // Undo everything, so initialised() stays false and Init can be tried again.
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        regular_.clear();
        bold_.clear();
        return false;
    }
    return true;
}

void Painter::Shutdown() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // The backend goes first, as it keeps its data in the context destroyed next.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    regular_.clear();
    bold_.clear();
}

void Painter::BeginFrame(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui needs a positive time step.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void Painter::EndFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList* Painter::drawList() const { return ImGui::GetBackgroundDrawList(); }

// Sizes ascend, so the first that fits is the nearest: 20 gives the 24 font, and 100 falls through
// to the 64 one. Null before Init.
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
    // Four pixels of padding on each side. On a window too narrow for the line, the box starts at
    // 4 and runs off the right.
    const float left = std::max(4.0f, right - 8 - size.x);
    dl->AddRectFilled(ImVec2(left, 4), ImVec2(left + 8 + size.x, 12 + size.y), IM_COL32(0, 0, 0, 160), 3);
    dl->AddText(font, 14, ImVec2(left + 4, 8), IM_COL32(255, 255, 255, 255), line);
}

}  // namespace engine::render
