/*
 * Builds view and projection matrices and culls spheres against the planes taken from their
 * product, with kFlipZ as the single handedness change.
 */
#include "engine/render/frame.h"

#include <cmath>

namespace engine::render {

namespace {
// Mirror of the Z axis: left-handed eye space to right-handed GL eye space.
const Mat4 kFlipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
}  // namespace

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    // Normalised so that a quaternion of another length adds no scale to the pose.
    const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(pose);
}

Mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float nearClip, float farClip) {
    // The negated comparisons also catch NaN. A far plane at or before the near one moves: near 5,
    // far 5 becomes far 6.
    if (!(aspect > 0)) aspect = 1;
    if (!(nearClip > 0)) nearClip = 0.01f;
    if (!(farClip > nearClip)) farClip = nearClip + 1;
    const float fov = glm::clamp(fieldOfViewDegrees, 1.0f, 179.0f) * math::kDeg2Rad;
    return glm::perspectiveRH_NO(fov, aspect, nearClip, farClip) * kFlipZ;
}

Mat4 OrthographicProjection(float halfWidth, float halfHeight, float nearClip, float farClip) {
    return glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip) * kFlipZ;
}

// With w = 0 this is a direction: (1, 2, 3) gives (1, 2, -3).
Vec3 EyeToGl(const Vec3& e) { return Vec3(kFlipZ * Vec4(e, 0)); }

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    // Clip space keeps -w <= x <= w, so x + w >= 0 is row 3 plus row 0. The order is left, right,
    // bottom, top, near, far.
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        // Unit normals make the plane sum a true distance, which IntersectsSphere compares with
        // the radius.
        if (len > 0) p /= len;
    }
    return f;
}

// May accept a sphere just outside a corner, but rejects none that touches the frustum.
bool Frustum::IntersectsSphere(const Vec3& c, float radius) const {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

}  // namespace engine::render
