/*
 * Each frame projects the bone's world position through the camera and moves the dot to that
 * screen point; if one of the objects it needs is missing, the dot keeps its last place.
 */
#include "Scripts/FollowPlayerOnUI.h"

#include "engine/ui/ui_system.h"

void FollowPlayerOnUI::OnEnable() {
    if (auto* image = GetComponent<engine::Image>()) image->color = engine::Color::White();
}

void FollowPlayerOnUI::Update() {
    const engine::Transform* bone = targetBone.get();
    engine::RectTransform* dot = uiDot.get();
    const engine::Camera* cam = mainCam.get();
    const engine::UISystem* ui = engine::UISystem::Current();
    if (!bone || !dot || !cam || !ui) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(bone->position(), ui->screenSize());
    dot->SetScreenPosition(engine::Vec2(screen.x, screen.y));
}
