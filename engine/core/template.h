#pragma once
// Templates (prefabs): named builder functions that fill a fresh object tree with its designer values.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    using Builder = std::function<void(GameObject* root)>;
    Template(std::string name, Builder builder);
    const std::string& name() const { return name_; }
    // Stable for the run; the pool keys by it.
    int id() const { return id_; }
    // Builds a new tree under parent; it activates (creation, enable) once the builder is done.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vec3& position, const Quat& rotation, Transform* parent = nullptr) const;

    // Registry by name.
    static const Template* Register(std::string name, Builder builder);
    static const Template* Find(std::string_view name);

private:
    std::string name_;
    Builder builder_;
    int id_;
};

}  // namespace engine
