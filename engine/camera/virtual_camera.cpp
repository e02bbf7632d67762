/*
 * Picks one virtual camera and drives the real camera from it. Enabled cameras sit in a per-engine
 * list where the highest priority wins and the latest serial settles ties. Each update the brain
 * asks for the winner, has it compute a pose from its follow and look-at targets, and after a
 * change of winner mixes that pose with the one it put out last. The brain updates only the
 * winner, so a camera that was waiting works out its pose when it is picked.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_collider.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

namespace engine {
namespace {

// The current engine's enabled virtual cameras, and the count that orders equal priorities.
struct VirtualCameras {
    std::vector<VirtualCamera*> active;
    uint64_t serial = 0;
};
VirtualCameras& VC() { return Runtime::Current().State<VirtualCameras>(); }

float Ease(BlendStyle s, float t) {
    t = math::Clamp01(t);
    // Starts and ends at zero speed: a quarter of the time covers 0.15625 of the way.
    if (s == BlendStyle::EaseInOut) return t * t * (3 - 2 * t);
    return t;
}

}  // namespace

void OrbitAxis::Update(float dt) {
    const float in = std::isfinite(inputValue) ? inputValue : 0.0f;
    if (std::isfinite(dt) && dt > 0) value += (invert ? -in : in) * maxSpeed * dt;
    // A non-finite value would survive every later addition, so the axis starts again from its
    // minimum.
    if (!std::isfinite(value)) value = minValue;
    // An empty or reversed range pins the value, which keeps a zero span out of fmod and reversed
    // bounds out of clamp.
    if (maxValue <= minValue) {
        value = minValue;
        return;
    }
    if (wrap) {
        const float span = maxValue - minValue;
        // fmod keeps the sign of its input, so the span is added and the remainder taken again: in
        // a range of 0 to 360, -30 becomes 330.
        value = minValue + std::fmod(std::fmod(value - minValue, span) + span, span);
    } else {
        value = std::clamp(value, minValue, maxValue);
    }
}

void VirtualCamera::OnEnable() {
    auto& active = VC().active;
    if (std::find(active.begin(), active.end(), this) == active.end()) active.push_back(this);
    // Renewed on every enable, even when already listed, so the camera enabled last wins among
    // equal priorities.
    serial_ = ++VC().serial;
}

void VirtualCamera::OnDisable() { std::erase(VC().active, this); }

void VirtualCamera::MoveToTopOfPrioritySubqueue() { serial_ = ++VC().serial; }

const std::vector<VirtualCamera*>& VirtualCamera::Active() { return VC().active; }

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VC().active) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->serial_ > best->serial_))
            best = v;
    }
    return best;
}

void VirtualCamera::UpdateState(float dt) {
    Transform* self = transform();
    Transform* f = follow.get();
    Transform* l = lookAt.get();
    CameraPose p;
    p.fieldOfView = fieldOfView;
    p.position = self->position();
    p.rotation = self->rotation();
    if (orbit != OrbitStyle::None) {
        xAxis.Update(dt);
        yAxis.Update(dt);
    }
    bool aimAtFollow = false;
    // The collider casts from this point, so it has to be the one the camera is meant to see; the
    // sphere orbit swaps in its raised pivot when there is no lookAt.
    Vec3 inView = l ? l->position() + lookAtOffset : f ? f->position() : p.position;  // what must stay in sight
    if (f) {
        const Vec3 target = f->position();
        switch (orbit) {
            case OrbitStyle::None:
                // The offset is in the target's own axes, so the camera swings round as the target
                // turns.
                p.position = target + f->rotation() * followOffset;
                break;
            case OrbitStyle::Sphere: {
                const Vec3 pivot = target + Vec3(0, orbitHeight, 0);
                // The camera sits behind the pivot along this same rotation, so it needs no
                // separate aim unless lookAt is set.
                const Quat r = math::Euler(yAxis.value, xAxis.value, 0);
                p.position = pivot + r * Vec3(0, 0, -orbitRadius);
                p.rotation = r;
                if (!l) inView = pivot;
                break;
            }
            case OrbitStyle::ThreeRings: {
                // Ring 2 is at 0, ring 1 at 0.5 and ring 0 at 1: a value of 0.25 lies halfway from
                // ring 2 to ring 1, and 0.75 halfway from ring 1 to ring 0.
                const float y = math::Clamp01(yAxis.value);
                const OrbitRing& a = y < 0.5f ? rings[2] : rings[1];
                const OrbitRing& b = y < 0.5f ? rings[1] : rings[0];
                const float t = y < 0.5f ? y * 2 : (y - 0.5f) * 2;
                const float height = math::Lerp(a.height, b.height, t);
                const float radius = math::Lerp(a.radius, b.radius, t);
                p.position = target + Vec3(0, height, 0) + math::Euler(0, xAxis.value, 0) * Vec3(0, 0, -radius);
                aimAtFollow = true;
                break;
            }
        }
    }
    if (l || aimAtFollow) {
        const Vec3 aim = (l ? l->position() + lookAtOffset : f->position()) - p.position;
        // With the camera on its aim point there is no direction to look in, so the rotation
        // chosen above stays.
        if (glm::dot(aim, aim) > 1e-10f) p.rotation = math::LookRotation(aim);
    }
    // Added after aiming and along the camera's own axes, so it shifts the framing without turning
    // the view.
    if (auto* off = GetComponent<VirtualCameraOffset>()) p.position += p.rotation * off->offset;
    // Pulled in along the line to what it looks at, so the aim stays the same.
    if (auto* collider = GetComponent<CameraCollider>(); collider && (f || l))
        p.position = collider->Resolve(inView, p.position, dt);
    if (!math::IsFinite(p.position) || !math::IsFinite(p.rotation)) return;  // keep the last good pose
    state_ = p;
    self->SetPositionAndRotation(p.position, p.rotation);
}

float CameraBrain::blendProgress() const {
    return blending_ && blendDuration_ > 0 ? math::Clamp01(blendElapsed_ / blendDuration_) : 1.0f;
}

void CameraBrain::LateUpdate() { ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* live = VirtualCamera::Live();
    // When both are null, hadCurrent_ tells a rig that has just gone from none at all, so its loss
    // is handled once.
    if (live != current_.get() || (!live && hadCurrent_)) {
        // A negative blendInTime takes the brain's default, while 0 is kept and cuts.
        const float duration = live && live->blendInTime >= 0 ? live->blendInTime : defaultBlendTime;
        // The first rig cuts in; later changes blend from wherever the camera is now.
        blending_ = live && hasOutput_ && hadCurrent_ && blendStyle != BlendStyle::Cut && duration > 0;
        if (blending_) {
            // Starting from the last output, not the old rig's pose, avoids a jump when the winner
            // changes in mid-blend.
            from_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = duration;
        }
        current_ = live;
        hadCurrent_ = live != nullptr;
    }
    if (!live) return;  // the camera keeps its last pose
    live->UpdateState(dt);
    CameraPose p = live->state();
    if (blending_) {
        blendElapsed_ += std::max(0.0f, dt);
        if (blendElapsed_ >= blendDuration_) {
            blending_ = false;
        } else {
            // The rig's pose is fresh each update, so the blend follows a moving target; halfway
            // on a linear blend, fields of view 60 and 40 give 50.
            const float t = Ease(blendStyle, blendElapsed_ / blendDuration_);
            p.position = from_.position + (p.position - from_.position) * t;
            p.rotation = math::Slerp(from_.rotation, p.rotation, t);
            p.fieldOfView = from_.fieldOfView + (p.fieldOfView - from_.fieldOfView) * t;
        }
    }
    output_ = p;
    hasOutput_ = true;
    transform()->SetPositionAndRotation(p.position, p.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = p.fieldOfView;
}

}  // namespace engine
