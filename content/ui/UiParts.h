#pragma once
// Small builders for the scenes' UI: elements anchored at a point of their parent (fractions, y up),
// sized and offset in canvas units.
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"

namespace content {

// Holds activation while a tree is built, so every creation comes before any start.
struct BuildScope {
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// A plain child object.
engine::GameObject* Child(const char* name, engine::GameObject* parent);
engine::GameObject* UiChild(const char* name, engine::GameObject* parent, engine::Vec2 anchor = {0.5f, 0.5f},
                            engine::Vec2 size = {100, 100}, engine::Vec2 pos = {0, 0});
// A child filling its parent.
engine::GameObject* UiFill(const char* name, engine::GameObject* parent);
engine::Image* UiImage(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                       engine::Color color, engine::Vec2 pos = {0, 0});
// A label that takes no touches (presses belong to what it sits on).
engine::Text* UiLabel(const char* name, engine::GameObject* parent, std::string_view text, float fontSize,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);
// A label filling a child of its own, placed in parent (the label is the child's "Text").
engine::Text* PlacedText(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 pos, std::string_view text, float fontSize,
                         engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = false);
// A button with a plain image and a centred bold label filling it.
engine::Button* UiButton(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 pos, engine::Color color, std::string_view label, float fontSize = 26);

// A notice that hides itself a while after it is shown.
class HideAfterSeconds : public engine::Component {
public:
    float seconds = 2;
    void OnEnable() override;

private:
    engine::Routine HideLater();
};

}  // namespace content
