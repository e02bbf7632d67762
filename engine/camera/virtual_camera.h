#pragma once
// Virtual camera rigs and the brain that shows the live one through the rendering camera.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;

struct CameraPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
};

// An orbit input: game code writes inputValue each frame; the rig turns it into value at maxSpeed.
struct OrbitAxis {
    float value = 0;
    float minValue = -180, maxValue = 180;
    bool wrap = false;      // wraps between the limits (yaw) instead of clamping (pitch)
    float maxSpeed = 300;   // value per second at input 1
    float inputValue = 0;
    bool invert = false;
    void Update(float dt);
};

enum class OrbitStyle : uint8_t {
    None,        // follow offset in the target's frame
    Sphere,      // yaw from xAxis, pitch from yAxis (degrees, clamped), at a radius
    ThreeRings,  // yaw from xAxis; yAxis 0..1 runs bottom → middle → top ring
};

struct OrbitRing {
    float height = 0;
    float radius = 4;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 60.0f;
    // Seconds to blend in when this rig goes live; negative uses the brain's default.
    float blendInTime = -1.0f;

    OrbitStyle orbit = OrbitStyle::None;
    Vec3 followOffset{0, 2, -4};  // None: in the follow target's frame
    float orbitRadius = 4.0f;     // Sphere
    float orbitHeight = 1.5f;     // Sphere: height of the pivot above the target
    OrbitRing rings[3] = {{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}};  // ThreeRings: top, middle, bottom
    OrbitAxis xAxis{0, -180, 180, true, 300, 0, false};
    OrbitAxis yAxis{0.5f, 0, 1, false, 2, 0, false};
    Vec3 lookAtOffset{0, 0, 0};  // added to the look-at target's position

    // Pose of the last update (the rig also moves its own transform there).
    const CameraPose& state() const { return state_; }
    // Integrates the orbit inputs over dt and recomputes the pose.
    void UpdateState(float dt);
    // Makes this the newest of the rigs with its priority (wins ties).
    void MoveToTopOfPrioritySubqueue();
    uint64_t activationSerial() const { return serial_; }

    // The enabled rig of highest priority; ties go to the most recently activated. None when no rig.
    static VirtualCamera* Live();
    static const std::vector<VirtualCamera*>& Active();

    void OnEnable() override;
    void OnDisable() override;

private:
    CameraPose state_;
    uint64_t serial_ = 0;
};

// Shifts the view in the camera's own frame after aiming (right, up, forward).
class VirtualCameraOffset : public Component {
public:
    Vec3 offset{0, 0, 0};
};

enum class BlendStyle : uint8_t { Cut, Linear, EaseInOut };

// On the rendering camera: each late frame it takes the live rig's pose, blending on a change.
class CameraBrain : public Component {
public:
    float defaultBlendTime = 0.3f;
    BlendStyle blendStyle = BlendStyle::EaseInOut;
    bool ignoreTimeScale = false;

    VirtualCamera* activeVirtualCamera() const { return current_.get(); }
    bool isBlending() const { return blending_; }
    // 0..1 through the current blend (1 when none).
    float blendProgress() const;
    const CameraPose& output() const { return output_; }

    void ManualUpdate(float dt);
    void LateUpdate() override;

private:
    Ref<VirtualCamera> current_;
    bool hadCurrent_ = false;
    bool hasOutput_ = false;
    CameraPose from_, output_;
    bool blending_ = false;
    float blendElapsed_ = 0, blendDuration_ = 0;
};

}  // namespace engine
