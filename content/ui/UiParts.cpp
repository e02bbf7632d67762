/*
 * Creates the scenes' UI elements in layers: Child makes the object, UiChild and UiFill add a
 * placed or stretched RectTransform, and the image, label and button builders put their components
 * on top of those. A change to UiChild or UiFill therefore reaches the builders above it.
 * BuildScope brackets such construction, and HideAfterSeconds switches its object off again after
 * a delay.
 */
#include "ui/UiParts.h"

#include "engine/core/runtime.h"

namespace content {

// Opening in the constructor and closing in the destructor keeps the pair matched even when a
// builder returns early or throws.
BuildScope::BuildScope() {
    engine::Runtime::Current().BeginBuild();
}
BuildScope::~BuildScope() {
    engine::Runtime::Current().EndBuild();
}

engine::GameObject* Child(const char* name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent->transform());
}

engine::GameObject* UiChild(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                            engine::Vec2 pos) {
    engine::GameObject* go = Child(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // Both anchors are the same point, so sizeDelta is the element's own size and does not follow
    // the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    return go;
}

engine::GameObject* UiFill(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go;
}

engine::Image* UiImage(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                       engine::Color color, engine::Vec2 pos) {
    auto* image = UiChild(name, parent, anchor, size, pos)->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* UiLabel(const char* name, engine::GameObject* parent, std::string_view text, float fontSize,
                      engine::TextAnchor alignment, bool bold) {
    auto* label = UiFill(name, parent)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    if (bold) label->SetFontStyle(engine::FontStyle::Bold);
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

engine::Text* PlacedText(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 pos, std::string_view text, float fontSize, engine::TextAnchor align, bool bold) {
    // The placement belongs to the outer object called name, while the returned label only fills
    // it. To move or resize the text later, change the label's parent.
    return UiLabel("Text", UiChild(name, parent, anchor, size, pos), text, fontSize, align, bold);
}

engine::Button* UiButton(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 pos, engine::Color color, std::string_view label, float fontSize) {
    engine::Image* image = UiImage(name, parent, anchor, size, color, pos);
    // An empty label creates no text child, which leaves a plain coloured button.
    if (!label.empty()) UiLabel("Label", image->gameObject(), label, fontSize, engine::TextAnchor::MiddleCenter, true);
    return image->gameObject()->AddComponent<engine::Button>();
}

// Starting the wait on enable, not once at start, makes it run again whenever the notice is shown.
void HideAfterSeconds::OnEnable() {
    StartCoroutine(HideLater());
}

engine::Routine HideAfterSeconds::HideLater() {
    // The delay is read here, so changing seconds during a running wait affects the next showing.
    co_await engine::WaitForSeconds{seconds};
    gameObject()->SetActive(false);
}

}  // namespace content
