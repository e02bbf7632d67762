/*
 * Setup stores the icon, target, player and camera, then starts a routine that steps once a frame.
 * The routine writes the distance, projects a point above the target to pixels, lets Place choose
 * between that point and an edge position with an arrow, and applies the result to the two rect
 * transforms. It ends when the component is disabled or one of its three references is gone, and a
 * new Setup is needed to start it again.
 */
#include "Scripts/Objectives/DistantObjectiveDisplayer.h"

#include <algorithm>
#include <cmath>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/PoolingSystem/ObjectToPool.h"
#include "engine/ui/ui_system.h"

using engine::Vec2;
using engine::Vec3;

DistantObjectiveDisplayer::Box DistantObjectiveDisplayer::CentralBox(Vec2 screen) {
    // A 1000 by 800 screen gives x 300 to 700 and y 200 to 600.
    return {0.3f * screen.x, 0.7f * screen.x, 0.25f * screen.y, 0.75f * screen.y};
}

std::string DistantObjectiveDisplayer::DistanceText(float metres) {
    if (!std::isfinite(metres)) return "--m";
    // The cap keeps a huge distance within a 32-bit long; NaN and infinity have already returned.
    const long whole = std::lround(std::min(metres, 1e9f));
    std::string digits = std::to_string(whole);
    if (whole >= 0 && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits + "m";
}

DistantObjectiveDisplayer::Placement DistantObjectiveDisplayer::Place(const Vec3& sp, const Box& box,
                                                                      Vec2 screen) const {
    Placement p;
    // A point behind the camera can still project into the box, so its depth alone sends it to the
    // edge.
    const bool behind = sp.z < 0;
    const bool outside = behind || sp.x < box.minX || sp.x > box.maxX || sp.y < box.minY || sp.y > box.maxY;
    if (!outside) {
        p.position = Vec2(sp.x, sp.y);
        return p;
    }
    p.arrow = true;
    const Vec2 centre = screen * 0.5f;
    // The direction on the screen only: with the depth in it, a point far behind the camera would shrink
    // towards the middle instead of standing at the edge.
    Vec2 dir = Vec2(sp.x, sp.y) - centre;
    const float length = glm::length(dir);
    // Near the centre the length is too small to divide by. Behind the camera the projection is
    // mirrored through the centre, so the direction is negated to point the right way.
    if (length > 0.00001f)
        dir = behind ? -dir / length : dir / length;
    else
        dir = Vec2(0, -1);  // straight ahead of or behind the middle: the bottom edge, towards the player
    // A 1920 by 1080 screen with an offset of 50 gives 540 - 50 = 490 pixels.
    const float radius = std::min(screen.x, screen.y) * 0.5f - screenEdgeOffset;
    Vec2 pos = centre + dir * radius;
    // std::clamp needs its low bound not above its high one; the inner max keeps that true on a
    // screen smaller than its margins.
    pos.x = std::clamp(pos.x, screenEdgeOffset, std::max(screenEdgeOffset, screen.x - screenEdgeOffset));
    // Straight up on a 1080 high screen gives 540 + 490 = 1030, which the default top margin cuts
    // to 930.
    pos.y = std::clamp(pos.y, bottomScreenOffset, std::max(bottomScreenOffset, screen.y - topScreenOffset));
    p.position = pos;
    // Measured from straight up: (0, 1) gives 90 - 90 = 0 and (1, 0) gives -90.
    p.arrowDegrees = glm::degrees(std::atan2(dir.y, dir.x)) - 90.0f;
    return p;
}

void DistantObjectiveDisplayer::Setup(const std::string& _sprite, engine::Transform* _targetTrans,
                                      engine::Transform* _sourceTrans) {
    if (engine::Image* img = objectiveImg.get()) img->sprite = _sprite;
    targetTrans = _targetTrans;
    playerTrans = _sourceTrans;
    // With no switcher, the camera of an earlier Setup stays in use.
    if (CameraSwitcher* cams = CameraSwitcher::Instance()) mainCamera = cams->mainCamera;
    // One routine per marker: a new set-up takes over from the last instead of adding another.
    StopCoroutine(routine_);
    // Checked after the old routine is stopped, so a failed set-up does not leave the marker
    // following its former target.
    if (!targetTrans || !playerTrans || !mainCamera) {
        MyCustomLogs::LogError("DistantObjectiveDisplayer => Setup() needs the objective, the player and the camera");
        return;
    }
    routine_ = StartCoroutine(UpdateObjectiveDistanceAndPos());
}

void DistantObjectiveDisplayer::ReturnToPool() {
    if (ObjectToPool* pool = objectToPool.get()) pool->ReturnToPool();
}

engine::Routine DistantObjectiveDisplayer::UpdateObjectiveDistanceAndPos() {
    const engine::UISystem* ui = engine::UISystem::Current();
    if (!ui) co_return;
    const Box box = CentralBox(ui->screenSize());
    while (isActiveAndEnabled()) {
        const engine::Transform* target = targetTrans.get();
        const engine::Transform* player = playerTrans.get();
        const engine::Camera* cam = mainCamera.get();
        if (!target || !player || !cam) co_return;  // gone with their scene
        if (engine::Text* text = distanceTxt.get())
            text->SetText(DistanceText(glm::length(target->position() - player->position())));
        const Vec2 screen = ui->screenSize();
        const Vec3 sp = cam->WorldToScreenPoint(target->position() + Vec3(0, targetPosYOffset, 0), screen);
        const Placement p = Place(sp, box, screen);
        if (engine::RectTransform* arrow = arrowTrans.get()) {
            arrow->gameObject()->SetActive(p.arrow);
            if (p.arrow) arrow->transform()->SetLocalEulerAngles(Vec3(0, 0, p.arrowDegrees));
        }
        if (engine::RectTransform* marker = rectTrans.get()) {
            marker->SetScreenPosition(p.position);
            if (!p.arrow) marker->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        }
        co_await engine::NextFrame{};
    }
}
