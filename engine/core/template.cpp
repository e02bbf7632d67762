/*
 * Keeps named builder functions in a registry held by the current Runtime and turns them into
 * object trees on demand. Register and Find share that map, and a name that was not registered
 * gives null. Instantiating creates the root between BeginBuild and EndBuild and lets the builder
 * fill it there.
 */
#include "engine/core/template.h"

#include <map>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// One counter for the whole process, not one per Runtime, so templates in different registries get
// different ids.
int g_nextTemplateId = 1;
// The templates registered by name with the current engine.
struct TemplateRegistry {
    std::map<std::string, std::unique_ptr<Template>, std::less<>> byName;
};
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    return Runtime::Current().State<TemplateRegistry>().byName;
}
}  // namespace

Template::Template(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)), id_(g_nextTemplateId++) {}

GameObject* Template::Instantiate(Transform* parent) const {
    Runtime& rt = Runtime::Current();
    rt.BeginBuild();
    GameObject* root = rt.CreateObject(name_, parent);
    if (builder_) builder_(root);
    rt.EndBuild();
    return root;
}

GameObject* Template::Instantiate(const Vec3& position, const Quat& rotation, Transform* parent) const {
    Runtime& rt = Runtime::Current();
    rt.BeginBuild();
    GameObject* root = rt.CreateObject(name_, parent);
    if (builder_) builder_(root);
    // Set after the builder, so the caller's pose replaces one the builder gave the root, and
    // before EndBuild closes the build.
    root->transform()->SetPositionAndRotation(position, rotation);
    rt.EndBuild();
    return root;
}

const Template* Template::Register(std::string name, Builder builder) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it != r.end()) return it->second.get();  // first registration wins
    // The name is copied here because it is moved into the map key below.
    auto t = std::make_unique<Template>(name, std::move(builder));
    const Template* raw = t.get();
    r.emplace(std::move(name), std::move(t));
    return raw;
}

const Template* Template::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

}  // namespace engine
