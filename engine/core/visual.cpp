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
std::vector<PointLight*>& PointLights() {
    static std::vector<PointLight*> v;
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

const std::vector<PointLight*>& PointLight::all() { return PointLights(); }
void PointLight::OnEnable() { PointLights().push_back(this); }
void PointLight::OnDisable() { std::erase(PointLights(), this); }

}  // namespace engine
