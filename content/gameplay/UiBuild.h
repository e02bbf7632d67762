#pragma once
// Small builders of scene objects and UI elements shared by the scene builders.
#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace content {

inline engine::GameObject* Child(const char* name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent->transform());
}

// A UI element anchored at a point of its parent (fractions, y up) with a size in canvas units.
inline engine::GameObject* UiChild(const char* name, engine::GameObject* parent, engine::Vec2 anchor = {0.5f, 0.5f},
                                   engine::Vec2 size = {100, 100}) {
    engine::GameObject* go = Child(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->sizeDelta = size;
    return go;
}

}  // namespace content
