// Vector, rotation and colour types shared by the whole engine, and the Euler convention:
// degrees, applied z then x then y (R = Ry * Rx * Rz); a yaw of a points along (sin a, 0, cos a).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ks {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

Color Lerp(const Color& a, const Color& b, float t);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

namespace math {

inline Vec3 Forward() {
    return {0, 0, 1};
}
inline Vec3 Up() {
    return {0, 1, 0};
}
inline Vec3 Right() {
    return {1, 0, 0};
}
inline Quat Identity() {
    return {1, 0, 0, 0};
}

// Euler angles in degrees to a rotation, in the engine's z-x-y order.
Quat FromEuler(const Vec3& eulerDegrees);
// Rotation to Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
// Shortest-arc interpolation, t unclamped within [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Direction of a yaw in degrees: (sin a, 0, cos a).
Vec3 DirFromYaw(float yawDegrees);
float Length(const Vec3& v);
Vec3 Normalized(const Vec3& v);  // zero stays zero
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
bool IsFinite(const Vec3& v);
bool IsFinite(float f);

}  // namespace math
}  // namespace ks
