/*
 * Turns scene objects into a flat list of items, groups those sharing a mesh into instanced draws,
 * and renders them: a depth pass for shadows, then solid shapes, outline shells and see-through
 * shapes. Gather fills items_, BuildPass sorts and batches them per pass into upload_, and
 * DrawRuns draws the batches from one instance buffer, so each step needs the one before it.
 * RenderPortrait runs the same batching for a single object tree into a texture of its own,
 * sharing items_, upload_ and runs_ with Render. Init has to succeed first, and Shutdown needs the
 * OpenGL context still current.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/particles.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/shapes.h"

namespace engine::render {

// One mesh on the GPU. center and radius bound it in its own space, for culling. source is weak so
// that this cache does not keep the data alive; it also tells MeshFor whether the copy still
// belongs to the same data, and CollectGarbage when to free it.
struct SceneRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    Vec3 center{0};
    float radius = 0;
    uint64_t version = 0;
    std::weak_ptr<const MeshData> source;
    bool rejected = false;  // bad indices: logged once, never drawn
};

// Copied byte for byte into the instance buffer, so this layout and the offsets in DrawRuns have
// to change together. It is 24 floats, 96 bytes: the model matrix by columns, then the colour at
// byte 64 and the glow at byte 80.
struct SceneRenderer::Instance {
    float model[16];
    float color[4];
    float glow[4];  // emissive colour, w = 1 when it glows while the lamps are lit
};

// One shape to draw this frame. mesh is borrowed from the caches, and center and radius are its
// bounding sphere in world space, or in the root's space for a portrait. The three flags decide
// which passes take the item.
struct SceneRenderer::Item {
    GpuMesh* mesh;
    Instance data;
    Vec3 center;
    float radius;
    bool castShadow;
    bool transparent;
    bool outline = false;
};

// Uniform locations, looked up once in Init. depthViewProj belongs to depthProgram_ and the rest
// to program_; a location is valid only for the program it was asked from.
struct SceneRenderer::Uniforms {
    GLint viewProj, lightViewProj, lightDir, lightColor, ambient, exposure, fogColor, fog, cameraPos, lampsLit, shadows,
        shadowMap, shadowTexel, lampCount, lamps, lampColor;
    GLint depthViewProj;
};

namespace {

// The vertex buffer's layout, 28 bytes each. The colour bytes are normalised on the way into the
// shader, so 255 arrives as 1.0.
struct Vertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
};

// Has to match the size of uLamps and uLampColor in the fragment shader, since Render uploads this
// many entries to both.
constexpr int kMaxLamps = 16;

// Locations 0 to 2 advance per vertex and 3 to 8 per instance, as set up in Upload and DrawRuns.
// The four iModel vectors are matrix columns, the order in which glm stores them. Vertex colour
// and instance colour multiply, so a white mesh takes the renderer's colour as it is.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iGlow;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vGlow;
out vec4 vShadowPos;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Exact for the shapes' axis-aligned faces under any scale, close enough for curved ones.
    vNormal = mat3(model) * aNormal;
    vColor = aColor * iColor;
    vGlow = iGlow;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Glowing surfaces skip the lighting while the lamps are lit and take only half the fog. Others
// get ambient, sun times shadow, and lamps; the normal is flipped towards the camera because faces
// are drawn from both sides. Lamp light falls with the square of the remaining reach, a quarter at
// half the range, and the 0.2 floor lets it touch surfaces turned away. Points outside the shadow
// box count as lit. Shoulder leaves 0.75 alone and maps 1.0 to about 0.91. With fog from 150 to
// 500, a point 325 away is half fogged.
const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vGlow;
in vec4 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uExposure;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCameraPos;
uniform int uLampsLit;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uLampCount;
uniform vec4 uLamps[16];
uniform vec3 uLampColor[16];
out vec4 fragColor;

// Linear up to the knee, then rolling off towards white: a sunlit pale surface keeps its colour instead of
// clipping, and the darker range (shade, night) is left as it is.
vec3 Shoulder(vec3 c) {
    const float knee = 0.75;
    vec3 over = max(c - knee, 0.0) / (1.0 - knee);
    return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over));
}

float Shadow(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - abs(dot(n, uLightDir)));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * uShadowTexel;
        lit += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
    }
    // Fade out towards the edge of the shadow box instead of a hard line.
    float edge = max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0;
    return mix(lit * 0.25, 1.0, smoothstep(0.8, 1.0, edge));
}

void main() {
    float dist = length(vWorld - uCameraPos);
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (uLampsLit == 1 && vGlow.w > 0.5) {
        fragColor = vec4(mix(vGlow.rgb, uFogColor, fog * 0.5), vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0) * Shadow(n);
    vec3 light = uAmbient + uLightColor * diffuse;
    for (int i = 0; i < uLampCount; ++i) {
        vec3 d = uLamps[i].xyz - vWorld;
        float l = length(d);
        float att = clamp(1.0 - l / uLamps[i].w, 0.0, 1.0);
        light += uLampColor[i] * (att * att) * max(dot(n, d / max(l, 0.001)), 0.2);
    }
    fragColor = vec4(mix(Shoulder(vColor.rgb * light * uExposure), uFogColor, fog), vColor.a);
}
)";

// Uses the same attribute locations as the main shader, so the same vertex arrays and DrawRuns
// serve both programs; the colour and glow attributes go unread here.
const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// Nothing to output: the depth is written without it, and the shadow framebuffer has no colour
// attachment.
const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

// Clamps, then rounds to nearest: 0.5 becomes 127.5 and so 128, and anything above 1 becomes 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Vec3 Rgb(const Color& c, float k = 1.0f) { return Vec3(c.r, c.g, c.b) * k; }

// Zeroing the names makes a second call harmless and tells Upload to create new objects.
void DeleteMesh(SceneRenderer::GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m.vao = m.vbo = m.ebo = 0;
    m.indexCount = 0;
}

// The longest of the matrix's three axes, compared squared so that one root is enough. A scale of
// (1, 3, 2) gives 3 however the object is turned, which keeps a bounding sphere large enough under
// uneven scaling.
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

SceneRenderer::SceneRenderer() : u_(std::make_unique<Uniforms>()) {}

// Makes no OpenGL calls, so the GPU objects are released by Shutdown and not here.
SceneRenderer::~SceneRenderer() = default;

// On failure program_ is 0, which makes Render and RenderPortrait return without drawing. A
// failure of the second program goes through Shutdown to release the first.
bool SceneRenderer::Init(std::string& error) {
    program_ = LinkProgram(kVertexShader, kFragmentShader, error);
    if (!program_) return false;
    depthProgram_ = LinkProgram(kDepthVertexShader, kDepthFragmentShader, error);
    if (!depthProgram_) {
        Shutdown();
        return false;
    }
    Uniforms& u = *u_;
    u.viewProj = glGetUniformLocation(program_, "uViewProj");
    u.lightViewProj = glGetUniformLocation(program_, "uLightViewProj");
    u.lightDir = glGetUniformLocation(program_, "uLightDir");
    u.lightColor = glGetUniformLocation(program_, "uLightColor");
    u.ambient = glGetUniformLocation(program_, "uAmbient");
    u.exposure = glGetUniformLocation(program_, "uExposure");
    u.fogColor = glGetUniformLocation(program_, "uFogColor");
    u.fog = glGetUniformLocation(program_, "uFog");
    u.cameraPos = glGetUniformLocation(program_, "uCameraPos");
    u.lampsLit = glGetUniformLocation(program_, "uLampsLit");
    u.shadows = glGetUniformLocation(program_, "uShadows");
    u.shadowMap = glGetUniformLocation(program_, "uShadowMap");
    u.shadowTexel = glGetUniformLocation(program_, "uShadowTexel");
    u.lampCount = glGetUniformLocation(program_, "uLampCount");
    u.lamps = glGetUniformLocation(program_, "uLamps");
    u.lampColor = glGetUniformLocation(program_, "uLampColor");
    u.depthViewProj = glGetUniformLocation(depthProgram_, "uViewProj");

    glGenBuffers(1, &instanceBuffer_);
    // The four shapes that are stretched to size by the model matrix are built once here; capsules
    // and custom meshes are uploaded by MeshFor when first drawn.
    box_ = std::make_unique<GpuMesh>();
    cylinder_ = std::make_unique<GpuMesh>();
    sphere_ = std::make_unique<GpuMesh>();
    plane_ = std::make_unique<GpuMesh>();
    Upload(MakeBox(), box_.get());
    Upload(MakeCylinder(), cylinder_.get());
    Upload(MakeSphere(), sphere_.get());
    Upload(MakePlane(), plane_.get());
    items_.reserve(1024);
    upload_.reserve(2048);
    return true;
}

// Copes with a half-finished Init and with being called twice, as it checks for null meshes and
// zero names. The textures handed out by RenderPortrait die here as well.
void SceneRenderer::Shutdown() {
    for (auto* m : {box_.get(), cylinder_.get(), sphere_.get(), plane_.get()})
        if (m) DeleteMesh(*m);
    for (auto& [k, m] : capsules_) DeleteMesh(*m);
    for (auto& [k, m] : meshes_) DeleteMesh(*m);
    capsules_.clear();
    meshes_.clear();
    for (auto& [name, t] : portraits_) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    portraits_.clear();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (program_) glDeleteProgram(program_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    instanceBuffer_ = shadowFbo_ = shadowTex_ = program_ = depthProgram_ = 0;
    instanceCapacity_ = 0;
    // Without this a renderer started again would take its shadow map as already made at that
    // size, and skip creating it.
    shadowSize_ = 0;
}

// Copies the mesh into GPU buffers, reusing the objects m already has. Missing normals become
// straight up and missing colours white, so data may carry positions and indices alone. Calls
// OpenGL, so the context has to be current.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const MeshData& data, GpuMesh* m) {
    const size_t n = data.positions.size();
    // Checked before anything is uploaded, because the GPU would read past the vertex buffer. With
    // 4 vertices the highest valid index is 3.
    for (uint32_t i : data.indices)
        if (i >= n) {
            if (!m->rejected) Log::Error("Mesh has an index past its vertices; it is not drawn");
            m->rejected = true;
            // Recording the version stops MeshFor from trying the same bad data again each frame;
            // a new version gets another chance. Buffers from an earlier good upload are dropped,
            // so the outdated shape is not drawn in its place.
            m->version = data.version;
            DeleteMesh(*m);
            return m;
        }
    m->rejected = false;
    std::vector<Vertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = data.positions[i];
        const Vec3 nn = i < data.normals.size() ? data.normals[i] : Vec3(0, 1, 0);
        const Color c = i < data.colors.size() ? data.colors[i] : Color::White();
        verts[i] = Vertex{{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    if (!m->vao) {
        glGenVertexArrays(1, &m->vao);
        glGenBuffers(1, &m->vbo);
        glGenBuffers(1, &m->ebo);
    }
    // The vertex array records the attribute pointers and the element buffer bound while it is
    // bound, so it is bound before them and released after them. Binding the element buffer
    // earlier would attach it to some other vertex array.
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Per-instance attributes come from the shared instance buffer; their offsets are set per draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m->indexCount = static_cast<GLsizei>(data.indices.size());
    m->version = data.version;
    // AddItem turns these into the bounding sphere that the frustum tests use.
    MeshBounds(data, m->center, m->radius);
    return m;
}

// Finds the GPU mesh for a renderer, uploading it on first use or after a change. Null means there
// is nothing to draw: no data, bad indices or no triangles. The pointer stays valid until
// Shutdown, or for a custom mesh until CollectGarbage finds its data gone.
SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const MeshRenderer& r) {
    switch (r.shape) {
        case Shape::Box: return box_.get();
        case Shape::Cylinder: return cylinder_.get();
        case Shape::Sphere: return sphere_.get();
        case Shape::Plane: return plane_.get();
        case Shape::Capsule: {
            // Capsules are cached per size, since stretching one would distort its round ends. The
            // height is at least the diameter, which leaves a sphere.
            const float d = std::clamp(r.size.x, 0.0f, 1000.0f), h = std::clamp(r.size.y, d, 1000.0f);
            // Diameter in the high half and height in the low half, both in thousandths: 0.5 by 2
            // gives 500 and 2000. The clamp to 1000 keeps each at 1,000,000 or less, well within
            // 32 bits. Sizes that round alike share the mesh built for the first of them.
            const uint64_t key = (static_cast<uint64_t>(std::lround(d * 1000)) << 32) |
                                 static_cast<uint64_t>(std::lround(h * 1000));
            auto& slot = capsules_[key];
            if (!slot) {
                slot = std::make_unique<GpuMesh>();
                Upload(MakeCapsule(d, h), slot.get());
            }
            return slot.get();
        }
        case Shape::Mesh: {
            const MeshData* data = r.mesh.get();
            if (!data) return nullptr;
            auto& slot = meshes_[data];
            if (!slot) slot = std::make_unique<GpuMesh>();
            GpuMesh* m = slot.get();
            // A freed mesh whose address came back is a different mesh: upload again.
            const bool sameSource = !m->source.expired() && !m->source.owner_before(r.mesh) &&
                                    !r.mesh.owner_before(m->source);
            // Data edited in place is noticed only through its version, so an edit that leaves the
            // version alone keeps the old picture.
            if (!sameSource || m->version != data->version) {
                m->source = r.mesh;
                Upload(*data, m);
            }
            return m->rejected || m->indexCount == 0 ? nullptr : m;
        }
    }
    return nullptr;
}

// Appends one renderer's shape to items_, or returns false when it has no mesh to draw. world is
// the object's matrix in whichever space the caller renders: world space for the scene, the root's
// space for a portrait.
bool SceneRenderer::AddItem(const MeshRenderer& r, const Mat4& world) {
    GpuMesh* mesh = MeshFor(r);
    if (!mesh || mesh->indexCount == 0) return false;
    // Read from right to left: the shape is sized first, then moved by the offset, then placed by
    // the object. The offset is therefore in the object's own space and is not multiplied by the
    // shape's size.
    const Mat4 model = glm::scale(glm::translate(world, r.offset), ShapeScale(r.shape, r.size));
    Item it;
    it.mesh = mesh;
    std::memcpy(it.data.model, &model[0][0], sizeof it.data.model);
    it.data.color[0] = r.color.r;
    it.data.color[1] = r.color.g;
    it.data.color[2] = r.color.b;
    it.data.color[3] = r.color.a;
    it.data.glow[0] = r.emissiveColor.r;
    it.data.glow[1] = r.emissiveColor.g;
    it.data.glow[2] = r.emissiveColor.b;
    it.data.glow[3] = r.emissive ? 1.0f : 0.0f;
    it.center = Vec3(model * Vec4(mesh->center, 1));
    it.radius = mesh->radius * MaxScale(model);
    it.castShadow = r.castShadow;
    // The split between the opaque and transparent passes. The small margin keeps a colour that is
    // 1 apart from rounding among the solid shapes.
    it.transparent = r.color.a < 0.999f;
    items_.push_back(it);
    return true;
}

// Rebuilds items_ from nothing, so nothing carries over from the previous frame or from a
// portrait. Without a current runtime the list stays empty.
void SceneRenderer::Gather() {
    items_.clear();
    if (!Runtime::HasCurrent()) return;
    // The renderers that are active and enabled join and leave this list themselves.
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        const GameObject* go = r->gameObject();
        // Objects already marked for destruction disappear now, even while they are still on the
        // list.
        if (go->destroyRequested()) continue;
        AddItem(*r, go->transform()->localToWorldMatrix());
    }
    // Particles are world-space spheres fading out over their life, drawn with the transparent pass.
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        for (int i = 0; i < ps->particleCount(); ++i) {
            const Particle& p = ps->particle(i);
            const float size = ps->SizeOf(p);
            // Fades from 1 to 0 over the particle's life: at age 0.5 of a lifetime of 2 it is
            // 0.75. A lifetime of zero would divide by zero, so such a particle is fully
            // transparent.
            const float life = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
            const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(size));
            Item it;
            it.mesh = sphere_.get();
            std::memcpy(it.data.model, &model[0][0], sizeof it.data.model);
            it.data.color[0] = ps->color.r;
            it.data.color[1] = ps->color.g;
            it.data.color[2] = ps->color.b;
            it.data.color[3] = std::min(ps->color.a * life, 0.998f);
            std::fill(std::begin(it.data.glow), std::end(it.data.glow), 0.0f);
            it.center = p.position;
            // Twice what a sphere one unit across needs at this scale, which errs towards drawing
            // a particle at the edge of the view.
            it.radius = size;
            it.castShadow = false;
            it.transparent = true;
            items_.push_back(it);
        }
    }
    GatherTrails();
    GatherOutlines();
}

void SceneRenderer::GatherOutlines() {
    for (const OutlineEffect* o : OutlineEffect::Enabled())
        if (!o->gameObject()->destroyRequested()) AddOutlineShells(o->transform(), *o, 0);
}

// Walks the tree below an outlined object and adds an enlarged copy of each enabled mesh. An
// inactive object ends the walk for its whole subtree, and so does a depth beyond 16.
void SceneRenderer::AddOutlineShells(const Transform* t, const OutlineEffect& outline, int depth) {
    if (!t->gameObject()->activeInHierarchy() || depth > 16) return;
    if (const auto* r = t->gameObject()->GetComponent<MeshRenderer>(); r && r->enabled()) {
        if (GpuMesh* mesh = MeshFor(*r); mesh && mesh->indexCount > 0) {
            const Vec3 shape = ShapeScale(r->shape, r->size);
            // The unit shapes span one across, so this grows each side by the width in millimetres.
            const float grow = std::max(outline.OutlineWidth, 0.0f) * 0.002f;
            const Vec3 size = shape + Vec3(grow);
            const Mat4 model = glm::scale(glm::translate(t->localToWorldMatrix(), r->offset), size);
            Item it;
            it.mesh = mesh;
            std::memcpy(it.data.model, &model[0][0], sizeof it.data.model);
            const Color c = outline.OutlineColor;
            it.data.color[0] = c.r;
            it.data.color[1] = c.g;
            it.data.color[2] = c.b;
            it.data.color[3] = 1;
            // Glow set to the same colour makes the shader skip lighting while the lamps are lit,
            // so the outline stays visible in the dark.
            it.data.glow[0] = c.r;
            it.data.glow[1] = c.g;
            it.data.glow[2] = c.b;
            it.data.glow[3] = 1;
            it.center = Vec3(model * Vec4(mesh->center, 1));
            it.radius = mesh->radius * MaxScale(model);
            it.castShadow = false;
            it.transparent = false;
            it.outline = true;
            items_.push_back(it);
        }
    }
    for (const Transform* child : t->children()) AddOutlineShells(child, outline, depth + 1);
}

// Draws a trail as flat boxes, one between each pair of neighbouring points, with the box's z axis
// along the segment. Starting at 1 means a trail of zero or one point adds nothing.
void SceneRenderer::GatherTrails() {
    for (const TrailRenderer* trail : TrailRenderer::All()) {
        for (int i = 1; i < trail->pointCount(); ++i) {
            const TrailRenderer::Point& a = trail->point(i - 1);
            const TrailRenderer::Point& b = trail->point(i);
            // This point begins a new piece, so no box bridges the gap before it. If point 2 of
            // points 0 to 3 starts a segment, the boxes are 0-1 and 2-3.
            if (b.startsSegment) continue;
            const Vec3 d = b.position - a.position;
            const float length = glm::length(d);
            // Points that coincide give no direction, and d / length below would divide by almost
            // zero.
            if (length < 1e-4f) continue;
            // Older parts fade out over the trail's time.
            const float fade = trail->time > 0 ? std::clamp(1.0f - a.age / trail->time, 0.0f, 1.0f) : 0.0f;
            const Mat4 model = glm::scale(glm::translate(Mat4(1), (a.position + b.position) * 0.5f) *
                                              glm::mat4_cast(math::LookRotation(d / length)),
                                          Vec3(trail->width, 0.01f, length));
            Item it;
            it.mesh = box_.get();
            std::memcpy(it.data.model, &model[0][0], sizeof it.data.model);
            it.data.color[0] = trail->color.r;
            it.data.color[1] = trail->color.g;
            it.data.color[2] = trail->color.b;
            it.data.color[3] = trail->color.a * fade;
            for (float& g : it.data.glow) g = 0;
            it.center = Vec3(model * Vec4(box_->center, 1));
            it.radius = length;
            it.castShadow = false;
            it.transparent = true;
            items_.push_back(it);
        }
    }
}

// Selects the items of one pass and groups them into runs, each a single instanced draw. Instance
// data is appended to upload_, which is not cleared here: the caller clears it before the first
// pass and sends it to the GPU after the last. A null frustum takes everything.
void SceneRenderer::BuildPass(Pass pass, const Frustum* frustum, const Vec3& eye) {
    auto& list = passItems_[pass];
    list.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Outline shells go into the outline pass and nowhere else, and that pass takes nothing
        // else.
        if (it.outline != (pass == kOutline)) continue;
        if (pass == kShadow && (!it.castShadow || it.transparent)) continue;
        if (pass == kOpaque && it.transparent) continue;
        if (pass == kTransparent && !it.transparent) continue;
        if (frustum && !frustum->IntersectsSphere(it.center, it.radius)) continue;
        list.push_back(i);
    }
    // Brings equal meshes together, so each mesh forms one run. std::less is used because a plain
    // < between unrelated pointers has no guaranteed order.
    std::sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) {
        return std::less<GpuMesh*>()(items_[a].mesh, items_[b].mesh);
    });
    auto& runs = runs_[pass];
    runs.clear();
    // Items with meshes A, B, A arrive here as A, A, B and become two runs: A with first 0 and
    // count 2, and B with first 2 and count 1, counted from the size upload_ had when the pass
    // began. distance is the squared distance from the eye to the nearest centre in the run;
    // squares compare the same without a root.
    for (uint32_t idx : list) {
        const Item& it = items_[idx];
        if (runs.empty() || runs.back().mesh != it.mesh)
            runs.push_back(Run{it.mesh, static_cast<uint32_t>(upload_.size()), 0, 1e30f});
        upload_.push_back(it.data);
        ++runs.back().count;
        const Vec3 d = it.center - eye;
        runs.back().distance = std::min(runs.back().distance, glm::dot(d, d));
    }
    // Nearest first, so the depth test rejects hidden pixels before they are shaded.
    if (pass == kOpaque || pass == kOutline)
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.distance < b.distance; });
}

// Draws a pass's runs with whichever program is in use. The instance buffer has to hold upload_
// already. The counts go into stats_, which Render resets at the start of a frame.
void SceneRenderer::DrawRuns(Pass pass, bool depthOnly) {
    // glVertexAttribPointer takes its buffer from this binding, so it has to come before the
    // pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const Run& run : runs_[pass]) {
        glBindVertexArray(run.mesh->vao);
        // OpenGL 3.3 cannot start an instanced draw at a later instance, so the pointers are moved
        // to the run's first one instead. For first 5 the base is 480 bytes, the colour starts at
        // 544 and the glow at 560.
        const size_t base = static_cast<size_t>(run.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, glow)));
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        const int64_t tris = static_cast<int64_t>(run.mesh->indexCount / 3) * run.count;
        ++stats_.drawCalls;
        if (depthOnly) {
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles += tris;
        } else {
            stats_.triangles += tris;
            stats_.instances += static_cast<int>(run.count);
        }
    }
    glBindVertexArray(0);
}

// Frees custom meshes whose data no longer exists. Capsules are left alone and stay until
// Shutdown. Render calls this after Gather, when the meshes in items_ are held by live renderers,
// so none of them is freed before it is drawn.
void SceneRenderer::CollectGarbage() {
    // Meshes whose data is gone are freed every few seconds' worth of frames.
    if (frame_ % 300 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second->source.expired()) {
            DeleteMesh(*it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws one frame into the default framebuffer, which should be bound on entry because the clear
// goes to whatever is bound. Stats are reset before the early return, so a skipped frame reports
// zeros.
void SceneRenderer::Render(int width, int height) {
    stats_ = RenderStats{};
    ++frame_;
    if (!program_ || width <= 0 || height <= 0) return;

    Camera* cam = Camera::main();
    DirectionalLight* light = DirectionalLight::current();
    const bool lampsLit = light && light->lampsLit;

    // These defaults serve a scene without a directional light; with one, its values replace them,
    // and its sky, if set, takes precedence over the camera's background.
    Color sky = cam ? cam->background : Color(0.55f, 0.75f, 0.95f, 1);
    Vec3 lightDir = glm::normalize(math::Euler(50, -30, 0) * Vec3(0, 0, 1));
    Vec3 lightColor(1.0f, 0.97f, 0.9f), ambient(0.45f, 0.5f, 0.6f);
    Color fogColor(0.7f, 0.8f, 0.9f, 1);
    float fogStart = 150, fogEnd = 500, exposure = 1;
    if (light) {
        lightDir = math::Normalized(light->transform()->forward());
        // A direction that did not come out with unit length cannot light anything, so the light
        // shines straight down.
        if (glm::dot(lightDir, lightDir) < 0.5f) lightDir = Vec3(0, -1, 0);
        lightColor = Rgb(light->color, light->intensity);
        ambient = Rgb(light->ambient);
        exposure = std::isfinite(light->exposure) && light->exposure > 0 ? light->exposure : 1.0f;
        fogColor = light->fogColor;
        fogStart = light->fogStart;
        fogEnd = light->fogEnd;
        if (light->sky) sky = *light->sky;
    }

    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask, so state left over from other drawing
    // could leave parts of the frame or the old depths in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the frame is just the sky colour.
    if (!cam) return;

    Gather();
    CollectGarbage();

    Transform* ct = cam->transform();
    const Vec3 camPos = ct->position();
    const Quat camRot = ct->rotation();
    const Mat4 view = ViewMatrix(camPos, camRot);
    const Mat4 proj = PerspectiveProjection(cam->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                            cam->nearClip, cam->farClip);
    const Mat4 viewProj = proj * view;
    const Frustum camFrustum = Frustum::FromMatrix(viewProj);

    // Shadow box: a square around the part of the view nearest the camera, texel-snapped so it does not shimmer.
    const bool shadows = settings.shadows && settings.shadowMapSize > 0;
    Mat4 lightViewProj(1.0f);
    upload_.clear();
    if (shadows) {
        const float half = std::max(settings.shadowDistance, 1.0f) * 0.5f;
        // The box is centred ahead of the camera, as little behind it can be seen. With a shadow
        // distance of 60, half is 30 and the centre lies 24 units ahead.
        const Vec3 focus = camPos + (camRot * Vec3(0, 0, 1)) * half * 0.8f;
        // The up vector must not be parallel to the light, or the sideways axis is undefined, so a
        // nearly vertical light uses z instead of y.
        const Quat lightRot = math::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
        Mat4 lightView = ViewMatrix(Vec3(0), lightRot);
        Vec3 f = Vec3(lightView * Vec4(focus, 1));
        // The world size of one shadow texel: a box 60 across on a map of 2048 gives about 0.029.
        // The light's view is taken about the world's origin, so the grid stays put as the camera
        // moves and the box shifts by whole texels.
        const float texel = 2.0f * half / static_cast<float>(settings.shadowMapSize);
        f.x = std::floor(f.x / texel) * texel;
        f.y = std::floor(f.y / texel) * texel;
        const float depth = 400.0f;
        // Puts the snapped centre in the middle of the depth range, 200 units from either end, so
        // casters between the light and the view are included.
        lightView = glm::translate(Mat4(1.0f), -Vec3(f.x, f.y, f.z - depth * 0.5f)) * lightView;
        lightViewProj = OrthographicProjection(half, half, 0.0f, depth) * lightView;
        const Frustum lightFrustum = Frustum::FromMatrix(lightViewProj);
        BuildPass(kShadow, &lightFrustum, camPos);
    } else {
        runs_[kShadow].clear();
    }
    // These append behind the shadow pass's instances, so a single upload serves all four passes.
    BuildPass(kOpaque, &camFrustum, camPos);
    BuildPass(kTransparent, &camFrustum, camPos);
    BuildPass(kOutline, &camFrustum, camPos);
    stats_.outlines = static_cast<int>(passItems_[kOutline].size());
    // What the camera passes did not take. An object out of view that still casts a shadow into it
    // counts as culled too.
    stats_.culled = static_cast<int>(items_.size() - passItems_[kOpaque].size() - passItems_[kTransparent].size() -
                                     passItems_[kOutline].size());

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = upload_.size() * sizeof(Instance);
    // Grows to at least double, so a slowly growing scene does not reallocate at each step: with
    // room for 960 bytes, a need for 1056 allocates 1920.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Asks for fresh storage of the same size, so the driver need not wait for draws that
        // still read last frame's instances.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    if (shadows) {
        // Storage is made on first use and again when the setting changes; the texture and
        // framebuffer names are kept.
        if (shadowSize_ != settings.shadowMapSize) {
            if (!shadowTex_) glGenTextures(1, &shadowTex_);
            if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
            shadowSize_ = settings.shadowMapSize;
            glBindTexture(GL_TEXTURE_2D, shadowTex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Makes a lookup through sampler2DShadow return the result of a depth comparison
            // instead of the depth itself.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
            // The framebuffer has depth only; with a colour buffer still selected it would be
            // incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(depthProgram_);
        glUniformMatrix4fv(u_->depthViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep faces, so that
        // surfaces do not shadow themselves. It adds to the bias in the fragment shader.
        glPolygonOffset(1.5f, 2.0f);
        DrawRuns(kShadow, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }

    // Point lights: the few nearest the camera (lamp-only ones while the lamps are lit).
    int lampCount = 0;
    float lampData[kMaxLamps * 4] = {};
    float lampColors[kMaxLamps * 3] = {};
    if (settings.maxLamps > 0) {
        // Lamps rank by the distance to the edge of their reach, not to their centre: one 30 away
        // with range 25 scores 5 and beats one 10 away with range 2, which scores 8. Lamps with no
        // range are left out, which also keeps the shader from dividing by zero.
        lamps_.clear();
        for (PointLight* l : PointLight::all())
            if (l->isActiveAndEnabled() && (lampsLit || !l->onlyWhenLampsLit) && l->range > 0 && l->intensity > 0)
                lamps_.push_back({l, glm::distance(l->transform()->position(), camPos) - l->range});
        const int want = std::min({settings.maxLamps, kMaxLamps, static_cast<int>(lamps_.size())});
        // Only the first want entries need to be in order.
        std::partial_sort(lamps_.begin(), lamps_.begin() + want, lamps_.end(),
                          [](const LampRef& a, const LampRef& b) { return a.distance < b.distance; });
        for (int i = 0; i < want; ++i) {
            const PointLight* l = lamps_[i].light;
            const Vec3 c = l->transform()->position();
            lampData[i * 4 + 0] = c.x;
            lampData[i * 4 + 1] = c.y;
            lampData[i * 4 + 2] = c.z;
            lampData[i * 4 + 3] = l->range;
            lampColors[i * 3 + 0] = l->color.r * l->intensity;
            lampColors[i * 3 + 1] = l->color.g * l->intensity;
            lampColors[i * 3 + 2] = l->color.b * l->intensity;
        }
        lampCount = want;
    }
    stats_.lamps = lampCount;

    const Uniforms& u = *u_;
    glUseProgram(program_);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    glUniform3f(u.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(u.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(u.ambient, ambient.x, ambient.y, ambient.z);
    glUniform1f(u.exposure, exposure);
    glUniform3f(u.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform2f(u.fog, fogStart, fogEnd);
    glUniform3f(u.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform1i(u.lampsLit, lampsLit ? 1 : 0);
    glUniform1i(u.shadows, shadows ? 1 : 0);
    glUniform1i(u.shadowMap, 0);
    // Zero until a shadow map has been made; the shader returns before using it when shadows are
    // off.
    glUniform1f(u.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1i(u.lampCount, lampCount);
    glUniform4fv(u.lamps, kMaxLamps, lampData);
    glUniform3fv(u.lampColor, kMaxLamps, lampColors);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);

    // Solid shapes come first and fill the depth buffer, so outlines and see-through shapes behind
    // them are rejected.
    DrawRuns(kOpaque, false);
    if (!runs_[kOutline].empty()) {
        // Only the shells' inner faces: they show past the object's silhouette and hide behind it.
        // The shapes are wound clockwise seen from outside, so GL's back faces are their outsides.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        DrawRuns(kOutline, false);
        glDisable(GL_CULL_FACE);
    }
    if (!runs_[kTransparent].empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through shapes are still hidden by solid ones, but do not write depth, or a near one
        // would erase those drawn behind it afterwards.
        glDepthMask(GL_FALSE);
        DrawRuns(kTransparent, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

// Paints an object tree into a texture kept under the sprite's name and returns the texture, or 0
// when there is nothing to paint. The renderer owns the texture and repaints it on the next
// request for that sprite, so callers must not delete it. It overwrites the lists Render uses, so
// it has to run outside Render, and it leaves the default framebuffer bound but the viewport at
// the picture's size.
uint32_t SceneRenderer::RenderPortrait(const PortraitRequest& request) {
    GameObject* root = request.root.get();
    if (!program_ || !root || request.width <= 0 || request.height <= 0) return 0;
    // The tree in its root's own space, so the picture does not depend on where it stands; nodes
    // switched off below the root stay out, as they would be with the root active.
    items_.clear();
    const Mat4 toRoot = glm::inverse(root->transform()->localToWorldMatrix());
    std::vector<Transform*> stack{root->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        // activeSelf is asked instead of activeInHierarchy, so a root that is switched off can
        // still be pictured. A skipped node takes its children with it.
        if (go->destroyRequested() || (go != root && !go->activeSelf())) continue;
        // Solid parts only: a see-through blob (a contact shadow) would widen the frame around nothing.
        for (const auto& c : go->components())
            if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->enabled() && r->color.a >= 0.999f)
                AddItem(*r, toRoot * t->localToWorldMatrix());
        for (Transform* child : t->children()) stack.push_back(child);
    }
    if (items_.empty()) return 0;

    Vec3 dir = request.viewDirection;
    // Written as a negated comparison so that a NaN direction fails it too; zero, NaN and infinite
    // directions fall back to looking along z.
    if (!(glm::dot(dir, dir) > 1e-8f) || !std::isfinite(glm::dot(dir, dir))) dir = Vec3(0, 0, 1);
    dir = glm::normalize(dir);
    const Quat rot = math::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    Mat4 view = ViewMatrix(Vec3(0), rot);
    // The bounds of every shape's box in the eye's frame.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Item& it : items_) {
        Mat4 model;
        std::memcpy(&model[0][0], it.data.model, sizeof it.data.model);
        const Mat4 toEye = view * model;
        // The unit shapes fill the unit cube (the plane its middle); other meshes are bounded by their sphere.
        const bool unit = it.mesh == box_.get() || it.mesh == cylinder_.get() || it.mesh == sphere_.get();
        const Vec3 c = unit || it.mesh == plane_.get() ? Vec3(0) : it.mesh->center;
        const Vec3 half = unit ? Vec3(0.5f) : it.mesh == plane_.get() ? Vec3(0.5f, 0, 0.5f) : Vec3(it.mesh->radius);
        // The three bits of k choose the sides: 5 is +x, -y, +z. Taking the corners into the eye's
        // frame bounds a turned shape, which transforming two opposite corners alone would not.
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner = c + Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
            const Vec3 e = Vec3(toEye * Vec4(corner, 1));
            lo = glm::min(lo, e);
            hi = glm::max(hi, e);
        }
    }
    const float aspect = static_cast<float>(request.width) / static_cast<float>(request.height);
    // The floor keeps a flat or tiny object from giving a zero extent, and 1.06 leaves a margin
    // around it.
    float hx = std::max((hi.x - lo.x) * 0.5f, 1e-3f) * 1.06f, hy = std::max((hi.y - lo.y) * 0.5f, 1e-3f) * 1.06f;
    // Widens the shorter side to the target's shape, so the picture is not stretched. Half extents
    // of 1 by 2 become 1.06 by 2.12 with the margin, and a square target makes that 2.12 by 2.12.
    if (hx / hy < aspect) hx = hy * aspect;
    else hy = hx / aspect;
    // Centres the object in the picture. Depth is not shifted, which is why the projection takes
    // its near and far planes from lo.z and hi.z.
    view = glm::translate(Mat4(1.0f), Vec3(-(lo.x + hi.x) * 0.5f, -(lo.y + hi.y) * 0.5f, 0)) * view;
    // Row 0 of a UI sprite is its top: the picture is drawn upside down for GL.
    const Mat4 viewProj = glm::scale(Mat4(1.0f), Vec3(1, -1, 1)) *
                          OrthographicProjection(hx, hy, lo.z - 1.0f, hi.z + 1.0f) * view;
    // The projection has no real eye point, but the shader needs one to turn normals towards the
    // viewer and BuildPass one to order its runs. This is the picture's centre on the near plane.
    const Vec3 eye = Vec3(glm::inverse(view) * Vec4(0, 0, lo.z - 1.0f, 1));

    // Creates an empty entry for a new sprite, whose zero size differs from the request and so
    // leads into the setup below. A later change of size gives the same texture new storage, so
    // its name stays the same.
    PortraitTarget& target = portraits_[request.sprite];
    if (target.width != request.width || target.height != request.height) {
        if (!target.fbo) glGenFramebuffers(1, &target.fbo);
        if (!target.color) glGenTextures(1, &target.color);
        if (!target.depth) glGenRenderbuffers(1, &target.depth);
        target.width = request.width;
        target.height = request.height;
        glBindTexture(GL_TEXTURE_2D, target.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.width, target.height);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Log::Error("Portrait " + request.sprite + " has no usable render target");
        return 0;
    }
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Transparent, so the UI behind shows wherever the object does not cover the picture.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    upload_.clear();
    // No frustum is needed, since the projection was fitted around these items.
    BuildPass(kOpaque, nullptr, eye);
    BuildPass(kTransparent, nullptr, eye);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = upload_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

    // A studio light from over the viewer's shoulder; no fog, shadows or lamps.
    const Vec3 lightDir = glm::normalize(dir + Vec3(0.35f, -0.9f, 0.2f));
    const Uniforms& u = *u_;
    glUseProgram(program_);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    // Only shadow lookups read this matrix, and they are switched off below.
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(u.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(u.lightColor, 0.85f, 0.82f, 0.78f);
    glUniform3f(u.ambient, 0.5f, 0.52f, 0.58f);
    glUniform1f(u.exposure, 1.0f);
    glUniform3f(u.fogColor, 0, 0, 0);
    // Starts far beyond any portrait, so the fog factor is 0 and the black fog colour never shows.
    glUniform2f(u.fog, 1e8f, 2e8f);
    glUniform3f(u.cameraPos, eye.x, eye.y, eye.z);
    glUniform1i(u.lampsLit, 0);
    glUniform1i(u.shadows, 0);
    glUniform1i(u.lampCount, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    DrawRuns(kOpaque, false);
    if (!runs_[kTransparent].empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawRuns(kTransparent, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // These items are in the root's space and must not be taken for scene items.
    items_.clear();
    return target.color;
}

}  // namespace engine::render
