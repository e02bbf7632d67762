/*
 * Paints each active minimap renderer into its own texture, which the UI painter then shows by
 * name. Render finds or makes the target for a renderer, and Paint clears it and draws the
 * background, the ground and the overlay in that order. Ground vertices stay in world units in a
 * buffer per target, while background and overlay are rebuilt in map units in one shared buffer.
 * All vertex lists pass through scratch_, so each must be uploaded before the next is built. Init
 * must succeed first, and Shutdown releases the GL objects.
 */
#include "engine/render/minimap_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/minimap/minimap.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/ui_painter.h"

namespace engine::render {

// One texture and its ground buffer, found again by name each frame. The size of 0 means no
// storage yet, which makes TargetFor allocate it on first use.
struct MiniMapPainter::Target {
    std::string name;
    GLuint fbo = 0, texture = 0;
    int size = 0;
    std::shared_ptr<const MiniMapGround> ground;  // held, so the uploaded one cannot be mistaken for another
    GLuint groundVao = 0, groundVbo = 0;
    int groundVertices = 0;
    bool used = false;     // painted this frame
    bool cleared = false;  // emptied since its renderer went
};

namespace {

// Map units are -1..1 across the frame with +y up. Textures are read top row first, so y is flipped.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform mat3 uToMap;
out vec2 vMap;
out vec4 vColor;
void main() {
    vec3 m = uToMap * vec3(aPos, 1.0);
    vMap = m.xy;
    vColor = aColor;
    gl_Position = vec4(m.x, -m.y, 0.0, 1.0);
}
)";

// In a round map, fragments beyond distance 1 from the centre are dropped: (0.8, 0.7) gives 0.64 +
// 0.49 = 1.13 and goes.
const char* kFragmentShader = R"(#version 330 core
in vec2 vMap;
in vec4 vColor;
uniform int uRound;
out vec4 fragColor;
void main() {
    if (uRound == 1 && dot(vMap, vMap) > 1.0) discard;
    fragColor = vColor;
}
)";

// Clamped before rounding, so 2.0 gives 255 rather than wrapping; 0.5 gives 127.5, rounded to 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

MiniMapPainter::Vertex V(Vec2 p, const Color& c) {
    return {p.x, p.y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}

// For vertices that are already in map units and need no view transform.
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const Color kOutline(0.08f, 0.08f, 0.1f, 1);

// The vertex array remembers which buffer each attribute reads, so later uploads to the same
// buffer name need no new setup. GL_TRUE turns the colour bytes 0..255 into 0..1.
void SetUpVertexArray(GLuint vao, GLuint vbo) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    using Vx = MiniMapPainter::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vx), reinterpret_cast<void*>(offsetof(Vx, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vx),
                          reinterpret_cast<void*>(offsetof(Vx, rgba)));
    glBindVertexArray(0);
}

// Shapes in map units, appended as triangles.
class Shapes {
public:
    // Appends to the caller's vector without clearing it, and the vector must outlive this object.
    explicit Shapes(std::vector<MiniMapPainter::Vertex>& out) : out_(out) {}
    void Triangle(Vec2 a, Vec2 b, Vec2 c, const Color& col) {
        out_.push_back(V(a, col));
        out_.push_back(V(b, col));
        out_.push_back(V(c, col));
    }
    // Corners go round the outline in order, as the split runs along a-c. Winding does not matter
    // because Render turns culling off.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& col) {
        Triangle(a, b, c, col);
        Triangle(a, c, d, col);
    }
    // A fan of separate triangles around the centre: 16 segments make 48 vertices.
    void Disc(Vec2 centre, float radius, const Color& col, int segments = 16) {
        for (int i = 0; i < segments; ++i)
            Triangle(centre, centre + Dir(i, segments) * radius, centre + Dir(i + 1, segments) * radius, col);
    }
    void Ring(float inner, float outer, const Color& col, int segments = 64) {
        for (int i = 0; i < segments; ++i) {
            const Vec2 a = Dir(i, segments), b = Dir(i + 1, segments);
            Quad(a * inner, a * outer, b * outer, b * inner, col);
        }
    }
    // A thick polyline with round joints.
    void Line(const std::vector<Vec2>& points, float halfWidth, const Color& col) {
        for (size_t i = 1; i < points.size(); ++i) {
            const Vec2 d = points[i] - points[i - 1];
            const float len = glm::length(d);
            // Repeated points would divide by zero below; their joint disc is still drawn.
            if (len < 1e-6f) continue;
            // The normal scaled to half the width: a step of (0.3, 0.4) has length 0.5 and gives
            // (-0.8, 0.6) * halfWidth.
            const Vec2 n = Vec2(-d.y, d.x) / len * halfWidth;
            Quad(points[i - 1] + n, points[i] + n, points[i] - n, points[i - 1] - n, col);
        }
        // Discs fill the wedge left open on the outer side of each bend, and round off both ends.
        for (const Vec2& p : points) Disc(p, halfWidth, col, 8);
    }
    // An arrow pointing up, turned clockwise by degrees, half as tall as `half`.
    void Arrow(Vec2 at, float half, float degrees, const Color& col) {
        const float r = degrees * math::kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees cs is 0 and sn is 1, so the tip (0, 1) lands at (1, 0), pointing right.
        // The halves share the line from the tip to the notch at (0, -0.45).
        auto p = [&](float x, float y) { return at + Vec2(x * cs + y * sn, -x * sn + y * cs) * half; };
        Triangle(p(0, 1), p(0, -0.45f), p(-0.75f, -0.85f), col);
        Triangle(p(0, 1), p(0.75f, -0.85f), p(0, -0.45f), col);
    }

private:
    static Vec2 Dir(int i, int n) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * 2.0f * math::kPi;
        return {std::cos(a), std::sin(a)};
    }
    std::vector<MiniMapPainter::Vertex>& out_;
};

}  // namespace

// Constructor and destructor are defined here, where Target is complete, as the owning pointers in
// targets_ need. The destructor makes no GL calls, so Shutdown has to run while the context is
// current.
MiniMapPainter::MiniMapPainter() = default;
MiniMapPainter::~MiniMapPainter() = default;

bool MiniMapPainter::Init(std::string& error) {
    program_ = LinkProgram(kVertexShader, kFragmentShader, error);
    if (!program_) {
        error = "minimap: " + error;
        return false;
    }
    uToMap_ = glGetUniformLocation(program_, "uToMap");
    uRound_ = glGetUniformLocation(program_, "uRound");
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    SetUpVertexArray(overlayVao_, overlayVbo_);
    scratch_.reserve(4096);
    return true;
}

void MiniMapPainter::Shutdown() {
    for (auto& t : targets_) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->texture) glDeleteTextures(1, &t->texture);
        if (t->groundVao) glDeleteVertexArrays(1, &t->groundVao);
        if (t->groundVbo) glDeleteBuffers(1, &t->groundVbo);
    }
    targets_.clear();
    if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
    if (overlayVbo_) glDeleteBuffers(1, &overlayVbo_);
    if (program_) glDeleteProgram(program_);
    // Zeroed names make a second Shutdown harmless and let Render return at once.
    overlayVao_ = overlayVbo_ = program_ = 0;
    overlayCapacity_ = 0;
}

// Targets are owned through pointers, so the returned reference survives later growth of the list.
// Renderers with the same texture name get the same target.
MiniMapPainter::Target& MiniMapPainter::TargetFor(const MiniMapRenderer& r, UiPainter& ui) {
    // A resolution of 8 becomes 16, and 5000 becomes 2048.
    const int size = std::clamp(r.resolution, 16, 2048);
    Target* t = nullptr;
    for (auto& each : targets_)
        if (each->name == r.textureName) t = each.get();
    if (!t) {
        targets_.push_back(std::make_unique<Target>());
        t = targets_.back().get();
        t->name = r.textureName;
        glGenVertexArrays(1, &t->groundVao);
        glGenBuffers(1, &t->groundVbo);
        SetUpVertexArray(t->groundVao, t->groundVbo);
    }
    // Runs for a new target and on a change of resolution, and the UI painter is told the new size
    // each time.
    if (t->size != size) {
        t->size = size;
        AllocateColourTarget(t->fbo, t->texture, size, size);
        ui.ShowTexture(t->name, t->texture, size, size);
    }
    return *t;
}

void MiniMapPainter::UploadGround(Target& t, const std::shared_ptr<const MiniMapGround>& ground) {
    // Compares the pointer, not the areas, so changed ground shows only when it comes as a new
    // object.
    if (t.ground == ground) return;
    t.ground = ground;
    scratch_.clear();
    if (ground) {
        Shapes s(scratch_);
        // World x and z, taken to map units by the view's matrix.
        for (const MiniMapArea& a : ground->areas)
            s.Quad({a.minX, a.minZ}, {a.maxX, a.minZ}, {a.maxX, a.maxZ}, {a.minX, a.maxZ}, a.color);
    }
    // Six vertices per area. Without ground the count is 0 and Draw skips it.
    t.groundVertices = static_cast<int>(scratch_.size());
    glBindBuffer(GL_ARRAY_BUFFER, t.groundVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)), scratch_.data(),
                 GL_STATIC_DRAW);
}

// There is no depth test, so later shapes cover earlier ones: route, flag, marks, then the border.
// Each outline is a larger dark copy drawn just before its shape.
void MiniMapPainter::BuildOverlay(const MiniMapRenderer& r, const MiniMapView& view) {
    scratch_.clear();
    Shapes s(scratch_);
    const Color background = r.ground ? r.ground->background : Color(0.2f, 0.22f, 0.25f, 1);
    if (!r.ground) s.Quad({-1, -1}, {1, -1}, {1, 1}, {-1, 1}, background);
    if (view.routeShown && view.route.size() >= 2) {
        s.Line(view.route, r.routeWidth * 1.4f, kOutline);
        s.Line(view.route, r.routeWidth, r.routeColor);
        s.Disc(view.routeEnd, r.flagSize * 0.6f, kOutline);
        s.Disc(view.routeEnd, r.flagSize * 0.5f, r.routeColor);
        s.Disc(view.routeEnd, r.flagSize * 0.2f, Color::White());
    }
    for (const MiniMapMark& m : view.marks) {
        const float half = m.size;
        switch (m.icon) {
            case MiniMapIcon::Arrow:
                s.Arrow(m.position, half * 1.25f, m.rotation, kOutline);
                s.Arrow(m.position, half, m.rotation, m.color);
                break;
            case MiniMapIcon::Pin:
                s.Disc(m.position, half * 1.2f, kOutline);
                s.Disc(m.position, half, m.color);
                s.Disc(m.position, half * 0.4f, Color::White());
                break;
            case MiniMapIcon::Dot:
                s.Disc(m.position, half * 1.2f, kOutline);
                s.Disc(m.position, half, m.color);
                break;
        }
    }
    const float rim = 0.035f;
    if (view.shape == MiniMapShape::Round) {
        // Reaches past 1 because a 64-sided ring is flat between its corners: 1.01 * cos(pi / 64)
        // is about 1.009, so the circle's edge is covered and the shader trims the rest.
        s.Ring(1.0f - rim, 1.01f, r.borderColor);
    } else {
        const float in = 1.0f - rim;
        s.Quad({-1, -1}, {1, -1}, {1, -in}, {-1, -in}, r.borderColor);
        s.Quad({-1, in}, {1, in}, {1, 1}, {-1, 1}, r.borderColor);
        // The side bars stop at the top and bottom bars, so a translucent border is not blended
        // twice in the corners.
        s.Quad({-1, -in}, {-in, -in}, {-in, in}, {-1, in}, r.borderColor);
        s.Quad({in, -in}, {1, -in}, {1, in}, {in, in}, r.borderColor);
    }
}

// The program must already be in use, since both uniforms go to the current one.
void MiniMapPainter::Draw(uint32_t vao, int vertexCount, const float* toMap, bool round) {
    if (vertexCount <= 0) return;
    glUniformMatrix3fv(uToMap_, 1, GL_FALSE, toMap);
    glUniform1i(uRound_, round ? 1 : 0);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    ++stats_.drawCalls;
    stats_.triangles += vertexCount / 3;
}

void MiniMapPainter::Paint(Target& t, const MiniMapRenderer& r) {
    const MiniMapView& view = r.view();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.size, t.size);
    const Color bg = r.ground ? r.ground->background : Color(0.2f, 0.22f, 0.25f, 1);
    // Round maps are see-through outside the rim; with nothing to show the texture is empty.
    if (view.visible && view.shape == MiniMapShape::Square)
        glClearColor(bg.r, bg.g, bg.b, 1);
    else
        glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Returns after the clear, so a hidden map leaves a transparent texture instead of its last
    // picture.
    if (!view.visible) return;
    ++stats_.maps;
    const bool round = view.shape == MiniMapShape::Round;
    UploadGround(t, r.ground);
    // World (x, z) to map units: the view's centre, heading and size.
    const float h = view.heading * math::kDeg2Rad, cs = std::cos(h) / view.size, sn = std::sin(h) / view.size;
    const float cx = view.centre.x, cz = view.centre.z;
    // Stored by columns, with the translation last so that the view's centre lands on (0, 0). With
    // heading 90, size 50 and centre (0, 0), world point (50, 0) becomes (0, 1), the top edge: the
    // heading points up.
    const float toMap[9] = {cs, sn, 0, -sn, cs, 0, -(cx * cs - cz * sn), -(cx * sn + cz * cs), 1};

    glUseProgram(program_);
    if (round) {
        // The background disc, then everything else clipped to it by the shader.
        scratch_.clear();
        Shapes(scratch_).Quad({-1, -1}, {1, -1}, {1, 1}, {-1, 1}, bg);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)),
                     scratch_.data(), GL_STREAM_DRAW);
        Draw(overlayVao_, static_cast<int>(scratch_.size()), kIdentity, true);
    }
    Draw(t.groundVao, t.groundVertices, toMap, round);

    BuildOverlay(r, view);
    const size_t bytes = scratch_.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // Grows at least twofold: a capacity of 1000 bytes asked for 1200 becomes 2000.
    if (bytes > overlayCapacity_) overlayCapacity_ = std::max(bytes, overlayCapacity_ * 2);
    // Storage is made anew each time because the round background above shrank this buffer to six
    // vertices, too small for the copy that follows. It also spares waiting on draws that still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch_.data());
    Draw(overlayVao_, static_cast<int>(scratch_.size()), kIdentity, round);
}

void MiniMapPainter::Render(UiPainter& ui) {
    stats_ = MiniMapPaintStats{};
    if (!program_) return;
    for (auto& t : targets_) t->used = false;
    glDisable(GL_DEPTH_TEST);
    // glClear obeys the scissor box, so a leftover one would clear only part of a map.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that coverage adds up: half-clear paint over an opaque map gives 0.5 +
    // 1 * 0.5 = 1. With GL_SRC_ALPHA it would give 0.75 and the UI would show through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const MiniMapRenderer* r : MiniMapRenderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        Target& t = TargetFor(*r, ui);
        if (t.used) continue;  // two renderers on one texture: the first wins
        t.used = true;
        t.cleared = false;
        Paint(t, *r);
    }
    // A target whose renderer is gone or disabled is emptied once, not every frame. It stays in
    // the list, so a renderer that returns under that name reuses it.
    for (auto& t : targets_) {
        if (t->used || t->cleared) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        t->cleared = true;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::render
