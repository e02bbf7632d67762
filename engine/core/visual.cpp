#include "engine/core/visual.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> v;
    return v;
}
std::vector<DirectionalLight*>& Lights() {
    static std::vector<DirectionalLight*> v;
    return v;
}
}  // namespace

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}
void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

DirectionalLight* DirectionalLight::current() { return Lights().empty() ? nullptr : Lights().back(); }
void DirectionalLight::OnEnable() { Lights().push_back(this); }
void DirectionalLight::OnDisable() { std::erase(Lights(), this); }

}  // namespace engine
