/*
 * Walks the UI's shared draw list canvas by canvas and turns each visible image, text or particle
 * element into vertices on an ImGui draw list. Paint points the members at the frame's painter,
 * list and window height; the drawing helpers read these through ToWindow and dl_, so none of them
 * works before that setup. Elements are computed in y-up UI coordinates and flipped only as they
 * are emitted; world canvases get a second pass that projects the emitted vertices through the
 * camera. Textures are resolved by name on the way, uploading library pictures when needed, so
 * painting requires a current GL context. Text is cut into measured pieces and lines that are
 * cached between paints, while colours and positions are read afresh at each draw.
 */
#include "engine/render/ui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/painter.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

namespace {

// Channels are clamped before rounding, so an over-bright 1.5 becomes 255 instead of spilling into
// its neighbour; 0.5 gives 127.5, which rounds to 128.
uint32_t Pack(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 Im(Vec2 v) { return ImVec2(v.x, v.y); }

// Counter-clockwise for positive angles with y up. It has to run before ToWindow, since the flip
// to y down would reverse the turn.
Vec2 Rotate(Vec2 p, Vec2 pivot, float cs, float sn) {
    const Vec2 d = p - pivot;
    return pivot + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

// Where a ray from c along d leaves the rect.
Vec2 ToEdge(const Rect& r, Vec2 c, Vec2 d) {
    // Takes the nearest crossing of the sides the ray is heading for. From the middle of a 1 x 1
    // rect along (1, 0), only x counts: t = 0.5, giving the middle of the right side.
    float t = FLT_MAX;
    const Vec2 lo = r.min, hi = r.max();
    for (int a = 0; a < 2; ++a) {
        // The threshold drops an axis the ray hardly moves along. It also matters for rays along a
        // side: the float sine of 180 degrees is slightly negative, and for a centre on the bottom
        // edge that would give t = 0 and collapse the point onto the centre.
        if (d[a] > 1e-6f) t = std::min(t, (hi[a] - c[a]) / d[a]);
        else if (d[a] < -1e-6f) t = std::min(t, (lo[a] - c[a]) / d[a]);
    }
    // A zero direction, or a centre already past the side it heads for, yields the centre itself.
    if (t == FLT_MAX || t < 0) t = 0;
    return c + d * t;
}

}  // namespace

Vec2 MeasureText(const Painter& painter, const std::vector<TextRun>& runs, float lineSpacing) {
    // As the painter lays lines out: widths add along a line, a line is as tall as its largest run.
    if (!(lineSpacing > 0)) lineSpacing = 1;
    // The open line's width and height carry over from run to run, so a line made of several
    // styled runs is measured as one.
    float width = 0, line = 0, lineHeight = 0, height = 0;
    bool any = false;
    for (const TextRun& run : runs) {
        const float size = run.size > 0 ? run.size : 14.0f;
        ImFont* font = painter.FontFor(size, run.bold);
        const char* p = run.text.data();
        const char* end = p + run.text.size();
        // The test includes end so that an empty run, or the empty rest after a final line break,
        // still passes once and contributes its height.
        while (p <= end) {
            const char* nl = std::find(p, end, '\n');
            // Without a font the run adds no width, but its size still counts towards the height
            // below.
            if (font && nl > p) line += font->CalcTextSizeA(size, FLT_MAX, 0, p, nl).x;
            lineHeight = std::max(lineHeight, size);
            any = true;
            if (nl == end) break;
            width = std::max(width, line);
            height += lineHeight * lineSpacing;
            line = 0;
            lineHeight = 0;
            p = nl + 1;
        }
    }
    if (!any) return Vec2(0);
    // The last line has no break to close it, so it is added here. Two lines at size 20 with
    // spacing 1.5 come to 30 + 30 = 60.
    width = std::max(width, line);
    height += lineHeight * lineSpacing;
    return Vec2(width, height);
}

// Deletes no GL textures: Shutdown has to be called first, while the context is still current.
UiPainter::~UiPainter() = default;

// Clearing the map also ends the life of every Sprite pointer handed out by FindSprite.
void UiPainter::Shutdown() {
    for (auto& [name, s] : sprites_)
        if (s.texture && s.owned) glDeleteTextures(1, &s.texture);
    sprites_.clear();
}

void UiPainter::ShowTexture(const std::string& name, uint32_t texture, int width, int height) {
    Sprite& s = sprites_[name];
    // The old texture must go before the entry is overwritten, as its id is kept nowhere else. A
    // texture shown by an earlier call is not owned and is left alone.
    if (s.texture && s.owned) glDeleteTextures(1, &s.texture);
    // The library version is back at 0, so FindSprite prefers this texture to a library picture of
    // the same name.
    s = Sprite{texture, width, height, false};
}

// Uploads into the entry's existing texture when it is owned, so replacing a picture keeps its GL
// id. Bad sizes and null pixels are refused before the map is touched, leaving a previous sprite
// intact.
bool UiPainter::RegisterSprite(const std::string& name, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba || width > 8192 || height > 8192) return false;
    Sprite& s = sprites_[name];
    // A texture put here by ShowTexture belongs to someone else; forgetting its id first makes the
    // upload go to a new texture rather than over theirs.
    if (!s.owned) s = Sprite{};
    if (!s.texture) glGenTextures(1, &s.texture);
    s.width = width;
    s.height = height;
    // Marks the sprite as registered directly. FindSprite writes the real version afterwards for
    // pictures that came from the library.
    s.libraryVersion = 0;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    SetLinearClamped();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool UiPainter::LoadSprite(const std::string& name, const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which is the layout
    // RegisterSprite uploads; n only receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = std::string("cannot read ") + path + ": " + stbi_failure_reason();
        return false;
    }
    const bool ok = RegisterSprite(name, w, h, data);
    stbi_image_free(data);
    // A decoded image has pixels and positive sizes, so the 8192 limit is the one check left that
    // can have refused it.
    if (!ok) error = path + " is too large for a sprite";
    return ok;
}

// Only looks the name up and uploads nothing, so a true result does not mean a texture exists yet.
bool UiPainter::HasSprite(std::string_view name) const {
    return !name.empty() && (sprites_.find(name) != sprites_.end() || SpriteLibrary::Find(name));
}

// Lookup order: a directly registered sprite wins, then the library's picture, uploaded again if
// its version changed. The pointer stays usable while other sprites are added, because
// unordered_map does not move its elements.
const UiPainter::Sprite* UiPainter::FindSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = sprites_.find(name);
    if (it != sprites_.end() && it->second.libraryVersion == 0) return &it->second;
    const SpritePixels* made = SpriteLibrary::Find(name);
    // When the library no longer has the picture, the last upload keeps being shown.
    if (!made) return it == sprites_.end() ? nullptr : &it->second;
    if (it != sprites_.end() && it->second.libraryVersion == made->version) return &it->second;
    // The map is searched with the string_view itself; an owning key is built only when an upload
    // is due.
    const std::string key(name);
    if (!RegisterSprite(key, made->width, made->height, made->rgba.data())) return nullptr;
    Sprite& s = sprites_[key];
    // Must follow RegisterSprite, which resets the version to 0; left at 0, the sprite would count
    // as registered directly and never pick up a newer picture.
    s.libraryVersion = made->version;
    return &s;
}

void UiPainter::Paint(const UISystem& ui, Painter& painter, int screenWidth, int screenHeight) {
    // Counts restart here and not in PaintCanvasInto, whose elements add to whatever is there.
    stats_ = UiPaintStats{};
    // Shapes of texts not painted for a while go (their text may be gone, its address reused).
    if (++paints_ % 256 == 0)
        std::erase_if(shaped_, [this](const auto& kv) { return kv.second.usedIn + 256 < paints_; });
    painter_ = &painter;
    dl_ = painter.drawList();
    height_ = static_cast<float>(screenHeight);
    // World canvases with a texture of their own are the world canvas painter's.
    for (const Canvas* canvas : ui.canvases())
        if (canvas->renderMode == RenderMode::WorldSpace && canvas->renderTexture.empty()) PaintCanvas(ui, *canvas);
    // Overlay canvases come second because a draw list paints in order, which puts them above the
    // world canvases.
    for (const Canvas* canvas : ui.canvases())
        if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) PaintCanvas(ui, *canvas);
    (void)screenWidth;
}

// Borrows the drawing state for one canvas: the target list is swapped and projection turned off,
// then both are put back. The y flip to (x, -y) depends on the canvas being in world-space mode;
// otherwise ToWindow uses the height from the last Paint.
void UiPainter::PaintCanvasInto(const UISystem& ui, const Canvas& canvas, Painter& painter, ImDrawList* list) {
    painter_ = &painter;
    ImDrawList* screen = dl_;
    dl_ = list;
    project_ = false;
    PaintCanvas(ui, canvas);
    project_ = true;
    dl_ = screen;
}

void UiPainter::PaintCanvas(const UISystem& ui, const Canvas& canvas) {
    const auto& list = ui.drawList();
    world_ = canvas.renderMode == RenderMode::WorldSpace;
    // Canvas units are not window pixels: nothing may be culled before the projection.
    if (world_) dl_->PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f), false);
    // All canvases share one draw list and each owns the range [drawBegin, drawEnd), clamped here
    // to the list's real bounds.
    const int end = std::min(canvas.drawEnd(), static_cast<int>(list.size()));
    for (int i = std::max(canvas.drawBegin(), 0); i < end; ++i) {
        const RectTransform* rt = list[i];
        if (!rt || !rt->visible() || rt->alpha() <= 0) continue;
        const Graphic* g = rt->graphic();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (const Mask* m = rt->mask(); m && m->enabled() && !m->showMaskGraphic) continue;
        const Outline* outline = rt->outline();
        if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
        // ImGui clip rects are upright pixel rects, while a world canvas's vertices are still in
        // canvas units here, so its clip rects are not applied.
        const bool clip = rt->clipped() && !world_;
        if (clip) {
            const Rect& c = rt->clipRect();
            // Has to leave before the push, or the pop at the end of the element would have no
            // partner.
            if (c.empty()) continue;
            // The flip swaps top and bottom, so the window's top-left corner comes from min.x and
            // max.y. In a 600-pixel window, UI y 100 to 300 becomes window y 300 to 500. The last
            // argument intersects with the clip already in force.
            dl_->PushClipRect(Im(ToWindow(Vec2(c.min.x, c.max().y))), Im(ToWindow(Vec2(c.max().x, c.min.y))), true);
        }
        // Everything from this index on belongs to the current element, which is how the
        // projection below finds its vertices.
        const int firstVertex = dl_->VtxBuffer.Size;
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            PaintImage(*image, *rt, outline);
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            PaintText(*text, *rt, outline);
        } else if (const auto* particles = dynamic_cast<const UIParticles*>(g)) {
            PaintParticles(*particles, *rt);
        }
        if (clip) dl_->PopClipRect();
        if (world_ && project_) {
            // Project the element's vertices; one behind the camera hides the whole element.
            bool seen = true;
            for (int v = firstVertex; v < dl_->VtxBuffer.Size && seen; ++v) {
                ImDrawVert& vert = dl_->VtxBuffer[v];
                Vec2 screen;
                // Undoes the sign flip of ToWindow to get canvas units back; the projected result
                // is y up again and is flipped with the window height.
                if (!ui.CanvasToScreen(&canvas, Vec2(vert.pos.x, -vert.pos.y), screen)) {
                    seen = false;
                    break;
                }
                vert.pos = Im(Vec2(screen.x, height_ - screen.y));
            }
            // The vertices cannot simply be dropped, as indices already refer to them. Moving them
            // all to one point, the already projected ones included, leaves triangles without
            // area.
            if (!seen)
                for (int v = firstVertex; v < dl_->VtxBuffer.Size; ++v) dl_->VtxBuffer[v].pos = ImVec2(-1e5f, -1e5f);
        }
    }
    if (world_) dl_->PopClipRect();
    world_ = false;
}

void UiPainter::PaintImage(const Image& image, const RectTransform& rt, const Outline* outline) {
    const Color col = image.drawColor();
    if (col.a <= 0) return;
    // A null sprite is not an error: the image is then drawn as a plain rectangle in its colour.
    const Sprite* sprite = FindSprite(image.sprite);
    Rect full = rt.screenRect();
    if (sprite && image.preserveAspect && full.size.x > 0 && full.size.y > 0) {
        // Shrinks the longer side and keeps the centre. A 200 x 100 sprite in a 100 x 100 rect has
        // want = 2 and have = 1, so the height becomes 100 / 2 = 50.
        const float want = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        const float have = full.size.x / full.size.y;
        const Vec2 c = full.center();
        if (have > want) full.size.x = full.size.y * want;
        else full.size.y = full.size.x / want;
        full.min = c - full.size * 0.5f;
    }
    if (outline) {
        Color oc = outline->effectColor;
        if (outline->useGraphicAlpha) oc.a *= col.a;
        const Vec2 d = outline->effectDistance * glm::abs(rt.screenScale());
        const Vec2 offsets[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        // The outline is four copies shifted to the diagonals, drawn before the image so that it
        // covers their middle.
        for (const Vec2& o : offsets) DrawImageShape(image, rt, full, Pack(oc), sprite, o);
    }
    DrawImageShape(image, rt, full, Pack(col), sprite, Vec2(0));
    ++stats_.images;
}

void UiPainter::PaintParticles(const UIParticles& ps, const RectTransform& rt) {
    const Color tint = ps.drawColor();
    const Vec2 centre = rt.screenRect().center();
    const Vec2 scale = glm::abs(rt.screenScale());
    for (int i = 0; i < ps.particleCount(); ++i) {
        const UIParticles::Particle& p = ps.particle(i);
        // The index wraps around the palette: index 5 with three colours picks entry 2. An empty
        // palette means white, leaving just the tint.
        Color c = ps.colors.empty() ? Color::White() : ps.colors[static_cast<size_t>(p.colorIndex) % ps.colors.size()];
        c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * ps.AlphaOf(p));
        if (c.a <= 0) continue;
        // Positions and sizes are scaled from the rect's centre; the absolute scale keeps a
        // mirrored element from turning the rects inside out.
        const Vec2 at = centre + p.position * scale, half = Vec2(p.size * 0.5f) * scale;
        dl_->AddRectFilled(Im(ToWindow(Vec2(at.x - half.x, at.y + half.y))), Im(ToWindow(Vec2(at.x + half.x, at.y - half.y))),
                           Pack(c));
        ++stats_.particles;
    }
}

void UiPainter::DrawImageShape(const Image& image, const RectTransform& rt, const Rect& full, uint32_t color,
                               const Sprite* sprite, Vec2 offset) {
    const float rot = rt.rotationZ();
    const Vec2 pivot = rt.LocalToScreen(Vec2(0));
    // Other image types ignore the fill amount, and a full fill needs no cutting, so both take the
    // whole rect.
    if (image.type != ImageType::Filled || image.fillAmount() >= 1.0f) {
        FillRect(full, full, rot, pivot, color, sprite, offset);
        return;
    }
    const float f = image.fillAmount();
    if (f <= 0) return;
    Rect part = full;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            part.size.x = full.size.x * f;
            // Origin 1 fills from the far side. At 0.25 of a 200-wide rect the part is 50 wide and
            // starts at 150; the sprite is cropped rather than squeezed, since its coordinates
            // follow the full rect.
            if (image.fillOrigin == 1) part.min.x = full.max().x - part.size.x;
            FillRect(part, full, rot, pivot, color, sprite, offset);
            break;
        case FillMethod::Vertical:
            part.size.y = full.size.y * f;
            if (image.fillOrigin == 1) part.min.y = full.max().y - part.size.y;
            FillRect(part, full, rot, pivot, color, sprite, offset);
            break;
        default: FillRadial(image, full, color, sprite, offset); break;
    }
}

void UiPainter::FillRect(const Rect& draw, const Rect& full, float rotationDeg, Vec2 pivot, uint32_t color,
                         const Sprite* sprite, Vec2 offset) {
    if (draw.empty()) return;
    // Sprite coordinates: v runs down the picture, UI y runs up.
    auto uv = [&](Vec2 p) {
        return ImVec2(full.size.x > 0 ? (p.x - full.min.x) / full.size.x : 0,
                      full.size.y > 0 ? 1.0f - (p.y - full.min.y) / full.size.y : 0);
    };
    // The offset shifts positions only; sprite coordinates are taken from the unshifted rect, so
    // an outline copy shows the same picture.
    const Vec2 lo = draw.min + offset, hi = draw.max() + offset;
    if (std::fabs(rotationDeg) < 0.01f || std::fabs(rotationDeg - 360.0f) < 0.01f) {
        const ImVec2 a = Im(ToWindow(Vec2(lo.x, hi.y))), b = Im(ToWindow(Vec2(hi.x, lo.y)));
        if (sprite) {
            dl_->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sprite->texture)), a, b,
                          uv(Vec2(draw.min.x, draw.max().y)), uv(Vec2(draw.max().x, draw.min.y)), color);
        } else {
            dl_->AddRectFilled(a, b, color);
        }
        return;
    }
    const float rad = rotationDeg * math::kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 corners[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    ImVec2 p[4], t[4];
    for (int i = 0; i < 4; ++i) {
        // The pivot moves with the offset, so the copy is the turned shape shifted along the
        // screen axes, not along the turned ones.
        p[i] = Im(ToWindow(Rotate(corners[i], pivot + offset, cs, sn)));
        t[i] = uv(corners[i] - offset);
    }
    if (sprite) {
        dl_->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sprite->texture)), p[0], p[1], p[2], p[3],
                          t[0], t[1], t[2], t[3], color);
    } else {
        dl_->AddQuadFilled(p[0], p[1], p[2], p[3], color);
    }
}

void UiPainter::FillRadial(const Image& image, const Rect& full, uint32_t color, const Sprite* sprite, Vec2 offset) {
    if (full.empty()) return;
    // An origin outside 0 to 3 is pulled to the nearest valid one, as it indexes the tables below.
    const int origin = std::clamp(image.fillOrigin, 0, 3);
    const Vec2 lo = full.min, hi = full.max(), mid = full.center();
    Vec2 centre = mid;
    float start = 0, range = 360;
    switch (image.fillMethod) {
        case FillMethod::Radial360: {
            // Angles are in degrees, 0 pointing right and 90 up.
            const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            start = starts[origin];
            break;
        }
        case FillMethod::Radial180: {
            const Vec2 centres[4] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
            // Each base is where the half turn facing into the rect begins: from the bottom edge's
            // middle it runs 0 to 180, from the left edge's middle -90 to 90.
            const float bases[4] = {0, -90, 180, 90};
            centre = centres[origin];
            start = bases[origin];
            range = 180;
            break;
        }
        default: {  // Radial90: corners bottom-left, top-left, top-right, bottom-right
            const Vec2 centres[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
            const float bases[4] = {0, -90, 180, 90};
            centre = centres[origin];
            start = bases[origin];
            range = 90;
            break;
        }
    }
    const float sweep = range * image.fillAmount();
    float from = start, dir = 1;
    if (image.fillClockwise) {
        // A clockwise fill starts at the far end of the range and runs down. A half-filled
        // Radial180 from the bottom goes from 180 to 90 and covers the left half. A full circle
        // starts and ends at the same angle, so its start stays.
        from = range < 360 ? start + range : start;
        dir = -1;
    }
    // Sample the sweep, adding the rect's corners on the way so its edges stay straight.
    fan_.clear();
    // Steps span at most 4 degrees: a sweep of 90 gives ceil(22.5) = 23 steps.
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / 4.0f)));
    auto push = [&](float deg) {
        const float a = deg * math::kDeg2Rad;
        fan_.push_back(ToEdge(full, centre, Vec2(std::cos(a), std::sin(a))));
    };
    const Vec2 cornerPts[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int k = 0; k <= steps; ++k) {
        const float t0 = sweep * static_cast<float>(k) / static_cast<float>(steps);
        push(from + dir * t0);
        if (k == steps) break;
        const float t1 = sweep * static_cast<float>(k + 1) / static_cast<float>(steps);
        for (const Vec2& c : cornerPts) {
            const Vec2 d = c - centre;
            // For Radial90 one corner is the centre itself and has no direction.
            if (glm::dot(d, d) < 1e-6f) continue;
            float ang = std::atan2(d.y, d.x) * math::kRad2Deg;
            // Distance along the sweep from `from`, in [0, 360).
            float along = std::fmod((ang - from) * dir, 360.0f);
            // fmod keeps the sign of its input, so a corner at -135 seen from -90 comes out as -45
            // and becomes 315.
            if (along < 0) along += 360.0f;
            // The bounds are strict because a corner lying exactly on a sample has already been
            // added by push.
            if (along > t0 && along < t1) fan_.push_back(c);
        }
    }
    if (fan_.size() < 2) return;
    // Without a sprite the list's font atlas stays bound; aiming every vertex at its white pixel
    // gives flat colour.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    auto uv = [&](Vec2 p) {
        if (!sprite) return white;
        return ImVec2((p.x - full.min.x) / full.size.x, 1.0f - (p.y - full.min.y) / full.size.y);
    };
    if (sprite) dl_->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sprite->texture)));
    const int tris = static_cast<int>(fan_.size()) - 1;
    // A fan of n rim points has n - 1 triangles and n + 1 vertices with the centre: 24 points make
    // 23 triangles, 69 indices and 25 vertices. PrimReserve must be given exactly what is written
    // below.
    dl_->PrimReserve(tris * 3, tris + 2);
    // Read after PrimReserve, which may restart the index base for large lists, and before
    // PrimWriteVtx, which advances it.
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
    dl_->PrimWriteVtx(Im(ToWindow(centre + offset)), uv(centre), color);
    for (const Vec2& p : fan_) dl_->PrimWriteVtx(Im(ToWindow(p + offset)), uv(p), color);
    for (int i = 0; i < tris; ++i) {
        dl_->PrimWriteIdx(base);
        dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    if (sprite) dl_->PopTextureID();
}

// Returns the cached layout if all its inputs match, else rebuilds it in place. Colour, alignment
// and position are not among them, as DrawTextLines reads those itself, so fading or moving a text
// costs no new layout.
UiPainter::Shaped& UiPainter::ShapedFor(const Text& text, float scale, float width) {
    Shaped& s = shaped_[&text];
    // Stamped before the cache test so that reused shapes also survive the sweep in Paint.
    s.usedIn = paints_;
    const bool wrap = text.horizontalOverflow == Overflow::Wrap;
    const float spacing = text.lineSpacing > 0 ? text.lineSpacing : 1.0f;
    // The pieces and lines hold while everything they were made from does.
    if (s.id == text.GetInstanceID() && s.painter == painter_ && s.text == text.text() &&
        s.fontSize == text.fontSize() && s.style == text.fontStyle() && s.rich == text.richText() &&
        s.scale == scale && s.wrap == wrap && (!wrap || s.width == width) && s.spacing == spacing)
        return s;
    ++stats_.shaped;
    s.id = text.GetInstanceID();
    s.painter = painter_;
    s.text = text.text();
    s.fontSize = text.fontSize();
    s.style = text.fontStyle();
    s.rich = text.richText();
    s.scale = scale;
    s.wrap = wrap;
    s.width = width;
    s.spacing = spacing;
    // Stays false if a font is missing below; PaintText then draws nothing for this text.
    s.ok = false;
    auto& pieces = s.pieces;
    auto& lines = s.lines;
    pieces.clear();
    lines.clear();
    const std::vector<TextRun>& runs = text.runs();

    // Pieces: words, spaces and line breaks, each in its run's font and size.
    for (uint32_t ri = 0; ri < runs.size(); ++ri) {
        const TextRun& run = runs[ri];
        // A run without a size takes the text's, and the result is at least one pixel: size 14 at
        // scale 1.5 is laid out at 21.
        const float px = std::max((run.size > 0 ? run.size : text.fontSize()) * scale, 1.0f);
        ImFont* font = painter_->FontFor(px, run.bold);
        if (!font) return s;
        const char* start = run.text.data();
        const char* p = start;
        const char* end = p + run.text.size();
        while (p < end) {
            const char* q = p;
            // Holds a run index and byte offsets instead of pointers. Pieces end with their run,
            // so a word styled in two parts becomes two pieces.
            Piece piece{ri, static_cast<uint32_t>(p - start), 0, font, px, 0, false, false};
            if (*q == '\n') {
                piece.newline = true;
                ++q;
            } else if (*q == ' ' || *q == '\t') {
                piece.space = true;
                while (q < end && (*q == ' ' || *q == '\t')) ++q;
            } else {
                while (q < end && *q != ' ' && *q != '\t' && *q != '\n') ++q;
            }
            piece.end = static_cast<uint32_t>(q - start);
            if (!piece.newline) piece.width = font->CalcTextSizeA(px, FLT_MAX, 0, p, q).x;
            pieces.push_back(piece);
            p = q;
        }
    }

    // Lines: wrapped at spaces when the text wraps, always at line breaks.
    Line line{0, 0, 0, 0, 0};
    bool hasWord = false;
    bool wrapped = false;  // the current line began where the text wrapped
    float trailing = 0;  // width of spaces at the end of the line so far
    // Closes the line before lastPiece and opens the next one there. Trailing spaces leave the
    // width, so they do not push centred or right-aligned text aside.
    auto finish = [&](size_t lastPiece) {
        line.last = lastPiece;
        line.width -= trailing;
        if (line.height <= 0) {
            // An empty line keeps the height of the piece that ended it (or of the text's size).
            const float px = lastPiece < pieces.size() ? pieces[lastPiece].size : text.fontSize() * scale;
            line.height = px;
            line.ascent = px * 0.8f;
        }
        lines.push_back(line);
        line = Line{lastPiece, lastPiece, 0, 0, 0};
        hasWord = false;
        trailing = 0;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& pc = pieces[i];
        if (pc.newline) {
            if (line.height <= 0) {
                line.height = pc.size;
                // The font's ascent is given at its own FontSize and has to be scaled to the
                // piece's size.
                line.ascent = pc.font->Ascent * pc.size / pc.font->FontSize;
            }
            finish(i);
            // Steps over the break itself, which finish would otherwise make the first piece of
            // the next line.
            line.first = line.last = i + 1;
            wrapped = false;
            continue;
        }
        if (pc.space && !hasWord && wrapped) pc.width = 0;  // a wrapped line starts at its first word
        // Half a pixel of slack absorbs rounding. With width 100, a line at 45 and a word of 60
        // make 105, over 100.5, so the word moves down. Requiring hasWord keeps an overlong word
        // on its own line instead of leaving an empty one before it.
        if (wrap && !pc.space && hasWord && line.width + pc.width > width + 0.5f) {
            finish(i);
            line.first = i;
            wrapped = true;
        }
        line.width += pc.width;
        trailing = pc.space ? trailing + pc.width : 0;
        if (!pc.space) hasWord = true;
        line.height = std::max(line.height, pc.size);
        line.ascent = std::max(line.ascent, pc.font->Ascent * pc.size / pc.font->FontSize);
    }
    // Closes the last open line; a text with no pieces still gets one line.
    if (line.first < pieces.size() || lines.empty()) finish(pieces.size());
    for (Line& l : lines) l.height *= spacing;
    s.ok = true;
    return s;
}

void UiPainter::PaintText(const Text& text, const RectTransform& rt, const Outline* outline) {
    const std::vector<TextRun>& runs = text.runs();
    if (runs.empty()) return;
    const Color base = text.drawColor();
    if (base.a <= 0) return;
    // Glyph size follows the vertical scale alone.
    const float scale = std::fabs(rt.screenScale().y);
    const Rect r = rt.screenRect();
    const Shaped& s = ShapedFor(text, scale, r.size.x);
    if (!s.ok) return;
    // DrawTextLines reads its pieces and lines from here, so this must be set before the first
    // call.
    shape_ = &s;

    if (outline) {
        Color oc = outline->effectColor;
        if (outline->useGraphicAlpha) oc.a *= base.a;
        const uint32_t packed = Pack(oc);
        const Vec2 d = outline->effectDistance * glm::abs(rt.screenScale());
        const Vec2 offsets[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        // The override gives the copies one colour, even for runs that carry their own.
        for (const Vec2& o : offsets) DrawTextLines(text, o, &packed);
    }
    DrawTextLines(text, Vec2(0), nullptr);
    ++stats_.texts;
}

void UiPainter::DrawTextLines(const Text& text, Vec2 offset, const uint32_t* overrideColor) {
    const RectTransform* rt = text.rectTransform();
    const Rect r = rt->screenRect();
    const Color base = text.drawColor();
    const Vec2 frac = AnchorFraction(text.alignment);
    const std::vector<TextRun>& runs = text.runs();
    const std::vector<Piece>& pieces = shape_->pieces;
    const std::vector<Line>& lines = shape_->lines;
    float total = 0;
    for (const Line& l : lines) total += l.height;
    // A vertical fraction of 1 puts the block at the rect's top and 0 at its bottom. With a
    // 100-high rect, 40 of text and 0.5, the first line starts 30 below the top. Text taller than
    // the rect makes the gap negative and spills over.
    float top = r.max().y - (r.size.y - total) * (1.0f - frac.y);  // UI y of the first line's top
    const bool truncate = text.verticalOverflow == Overflow::Wrap;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // The first line is drawn even if it does not fit; later ones must, within half a pixel.
        if (truncate && li > 0 && top - l.height < r.min.y - 0.5f) break;
        float x = r.min.x + (r.size.x - l.width) * frac.x;
        // Dividing by the spacing recovers the natural height, and half of the extra goes above
        // the text: 30 at spacing 1.5 is naturally 20, so the glyphs sit 5 lower.
        const float baseline = top - (l.height - (l.height / (text.lineSpacing > 0 ? text.lineSpacing : 1.0f))) * 0.5f -
                               l.ascent;
        for (size_t i = l.first; i < l.last && i < pieces.size(); ++i) {
            const Piece& pc = pieces[i];
            if (pc.newline || pc.run >= runs.size()) continue;
            const TextRun& run = runs[pc.run];
            if (pc.space) {
                x += pc.width;
                continue;
            }
            uint32_t col;
            if (overrideColor) {
                col = *overrideColor;
            } else if (run.hasColor) {
                Color c = run.color;
                // The run's own colour replaces the text's, but the text's alpha still applies, so
                // coloured words fade with the rest.
                c.a *= base.a;
                col = Pack(c);
            } else {
                col = Pack(base);
            }
            const float ascent = pc.font->Ascent * pc.size / pc.font->FontSize;
            // AddText wants the top of the glyphs, so each piece is raised by its own ascent; that
            // puts small and large pieces on one baseline.
            const Vec2 at = ToWindow(Vec2(x, baseline + ascent) + offset);
            const int firstVertex = dl_->VtxBuffer.Size;
            dl_->AddText(pc.font, pc.size, Im(at), col, run.text.data() + pc.begin, run.text.data() + pc.end);
            if (run.italic) {
                // No italic face ships with the game: slant the glyphs about the baseline instead.
                const float baseY = ToWindow(Vec2(0, baseline) + offset).y;
                // Only this piece's vertices move: one 10 pixels above the baseline shifts 2
                // right, one below it shifts left. The advance in x is unaffected.
                for (int v = firstVertex; v < dl_->VtxBuffer.Size; ++v)
                    dl_->VtxBuffer[v].pos.x += (baseY - dl_->VtxBuffer[v].pos.y) * 0.2f;
            }
            x += pc.width;
        }
        top -= l.height;
    }
}

}  // namespace engine::render
