/*
 * Keeps the current engine's enabled visual components in lists for drawing, projects world points
 * to the screen and queues portrait requests. OnEnable adds a component and OnDisable removes it;
 * the lists hold raw pointers, so a component must be disabled before it is destroyed. Meshes and
 * outlines remember their list index for constant-time removal, while cameras and lights are
 * searched for, which keeps them in enable order.
 */
#include "engine/core/visual.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/runtime.h"

namespace engine {

namespace {
// The enabled cameras and lights of the current engine.
struct Visuals {
    std::vector<MeshRenderer*> renderers;
    std::vector<OutlineEffect*> outlines;
    std::vector<Camera*> cameras;
    std::vector<DirectionalLight*> lights;
    std::vector<PointLight*> pointLights;
    std::vector<PortraitRequest> portraits;
    bool portraitsDrawn = false;
};
Visuals& V() { return Runtime::Current().State<Visuals>(); }
std::vector<Camera*>& Cameras() { return V().cameras; }
std::vector<DirectionalLight*>& Lights() { return V().lights; }
std::vector<PointLight*>& PointLights() { return V().pointLights; }
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return V().renderers; }
void MeshRenderer::OnEnable() {
    auto& list = V().renderers;
    if (slot_ >= 0) return;
    slot_ = static_cast<int>(list.size());
    list.push_back(this);
}
void MeshRenderer::OnDisable() {
    if (slot_ < 0) return;
    auto& list = V().renderers;
    // The last entry fills the hole: when B leaves A, B, C, C moves to slot 1 and its slot_ must
    // follow, or its own removal would hit the wrong entry. If this is the last entry it
    // overwrites itself, so slot_ is reset to -1 only afterwards.
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(slot_)] = last;
    last->slot_ = slot_;
    list.pop_back();
    slot_ = -1;
}

const std::vector<OutlineEffect*>& OutlineEffect::Enabled() { return V().outlines; }
void OutlineEffect::OnEnable() {
    auto& list = V().outlines;
    if (slot_ >= 0) return;
    slot_ = static_cast<int>(list.size());
    list.push_back(this);
}
void OutlineEffect::OnDisable() {
    if (slot_ < 0) return;
    auto& list = V().outlines;
    OutlineEffect* last = list.back();
    list[static_cast<size_t>(slot_)] = last;
    last->slot_ = slot_;
    list.pop_back();
    slot_ = -1;
}

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}
Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    const Transform* t = transform();
    const Vec3 v = glm::inverse(t->rotation()) * (world - t->position());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    // Keeps the division finite for a point in the camera's own plane; the returned z is still the
    // real depth.
    const float depth = std::abs(v.z) > 1e-6f ? v.z : 1e-6f;
    // At 60 degrees tanHalf is about 0.577, so a point 10 ahead and 5.77 up gives y = 1, the top
    // edge of the screen.
    const Vec2 ndc(v.x / (depth * tanHalf * aspect), v.y / (depth * tanHalf));
    const Vec2 screen = (ndc + Vec2(1)) * 0.5f * screenSize;
    return Vec3(screen.x, screen.y, v.z);
}

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

// The light enabled last wins; when it is disabled, the one enabled before it takes over again.
DirectionalLight* DirectionalLight::current() { return Lights().empty() ? nullptr : Lights().back(); }
void DirectionalLight::OnEnable() { Lights().push_back(this); }
void DirectionalLight::OnDisable() { std::erase(Lights(), this); }

const std::vector<PointLight*>& PointLight::all() { return PointLights(); }
void PointLight::OnEnable() { PointLights().push_back(this); }
void PointLight::OnDisable() { std::erase(PointLights(), this); }

void Portraits::Request(PortraitRequest request) {
    // A request without a size, sprite name or live root is dropped silently.
    if (request.width <= 0 || request.height <= 0 || request.sprite.empty() || !request.root) return;
    V().portraits.push_back(std::move(request));
}
void Portraits::SetDrawn(bool drawn) { V().portraitsDrawn = drawn; }
bool Portraits::Drawn() { return V().portraitsDrawn; }
// Empties the queue as it hands it over, so a request made while these are being handled waits for
// the next Take.
std::vector<PortraitRequest> Portraits::Take() { return std::exchange(V().portraits, {}); }
size_t Portraits::PendingCount() { return V().portraits.size(); }

}  // namespace engine
