#pragma once
// The one place where the world's axes (+X right, +Y up, +Z forward, left-handed) meet OpenGL's
// (right-handed, the eye looks down -Z, depth in [-1, 1]).
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"

namespace engine::render {

// World space to the left-handed eye space of a camera at worldPose (scale ignored): +Z is where it looks.
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);

// Left-handed eye space to GL clip space: mirrors Z into GL's right-handed eye space, then projects.
Mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);
Mat4 OrthographicProjection(float halfWidth, float halfHeight, float nearClip, float farClip);

// A world direction seen in GL's eye frame (for tests and lighting maths done in eye space).
Vec3 EyeToGl(const Vec3& eyeLeftHanded);

// Six planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    static Frustum FromMatrix(const Mat4& viewProjection);
    bool IntersectsSphere(const Vec3& center, float radius) const;
};

}  // namespace engine::render
