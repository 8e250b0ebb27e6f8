#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace ks {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace math {

Quat FromEuler(const Vec3& e) {
    Quat qx = glm::angleAxis(e.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(e.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(e.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0;  // so that -0.00001 reads as 0, not 359.99999
    return w;
}

Vec3 ToEuler(const Quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. With R = Ry*Rx*Rz, R(1,2) = -sin x.
    float r12 = m[2][1];
    float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(r12) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Looking straight up or down: roll and yaw share an axis; keep roll at 0.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (Length(f) < 1e-6f) return Identity();
    Vec3 u = up;
    Vec3 r = glm::cross(u, f);  // engine is left-handed: right = up x forward
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(Vec3(1, 0, 0), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vec3 DirFromYaw(float yawDegrees) {
    float r = yawDegrees * kDegToRad;
    return {std::sin(r), 0, std::cos(r)};
}

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 Normalized(const Vec3& v) {
    float len = Length(v);
    return len > 1e-9f ? v / len : Vec3(0);
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    Vec3 d = to - from;
    float len = Length(d);
    if (len <= maxDistance || len < 1e-9f) return to;
    return from + d / len * maxDistance;
}

bool IsFinite(float f) {
    return std::isfinite(f);
}
bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace math
}  // namespace ks
