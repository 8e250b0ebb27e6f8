// Ray against capsule (an infinite cylinder clipped to the segment, then the two end spheres)
// and ray against box (slabs), both in the shape's own space.
#include "platform/physics/RayShapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace ks::rayshapes {

namespace {

constexpr float kParallel = 1e-8f;

bool IsUnscaled(const btCollisionShape& shape) {
    const btVector3& s = shape.getLocalScaling();
    return s.x() == 1 && s.y() == 1 && s.z() == 1;
}

// Nearest t >= 0 where the unit ray o + t d meets the sphere at c; false when it misses.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    const btVector3 oc = o - c;
    const float b = oc.dot(d);
    const float h = b * b - (oc.length2() - r * r);
    if (h < 0) return false;
    t = -b - std::sqrt(h);
    return t >= 0;
}

// `o` and `d` (unit) in the capsule's space; the capsule runs along `axis` from -hh to +hh.
Outcome RayCapsule(const btVector3& o, const btVector3& d, float length, int axis, float hh,
                   float r, float& t, btVector3& n) {
    btVector3 a(0, 0, 0);
    btVector3 b(0, 0, 0);
    a[axis] = -hh;
    b[axis] = hh;
    // Inside already: leave that to Bullet's own answer.
    const float along = std::clamp(o[axis], -hh, hh);
    btVector3 nearest(0, 0, 0);
    nearest[axis] = along;
    if ((o - nearest).length2() <= r * r) return Outcome::Unsupported;

    float best = length;
    bool found = false;
    // The side: the ray against the infinite cylinder, kept where it lies between the caps.
    const float dAxis = d[axis];
    const float oAxis = o[axis];
    const float qa = 1 - dAxis * dAxis;
    if (qa > kParallel) {
        const float qb = o.dot(d) - oAxis * dAxis;
        const float qc = o.length2() - oAxis * oAxis - r * r;
        const float h = qb * qb - qa * qc;
        if (h >= 0) {
            const float ts = (-qb - std::sqrt(h)) / qa;
            const float y = oAxis + ts * dAxis;
            if (ts >= 0 && y >= -hh && y <= hh && ts < best) {
                best = ts;
                found = true;
            }
        }
    }
    for (const btVector3& cap : {a, b}) {
        float tc = 0;
        if (RaySphere(o, d, cap, r, tc) && tc < best) {
            best = tc;
            found = true;
        }
    }
    if (!found) return Outcome::Miss;
    t = best;
    const btVector3 p = o + d * t;
    btVector3 axisPoint(0, 0, 0);
    axisPoint[axis] = std::clamp(p[axis], -hh, hh);
    n = (p - axisPoint) / r;
    return Outcome::Hit;
}

Outcome RayBox(const btVector3& o, const btVector3& d, float length, const btVector3& half,
               float& t, btVector3& n) {
    float enter = -1e30f;
    float leave = 1e30f;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (std::fabs(o[i]) > half[i]) return Outcome::Miss;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return Outcome::Miss;
    }
    if (enterAxis < 0 || enter < 0) return leave < 0 ? Outcome::Miss : Outcome::Unsupported;
    if (enter > length) return Outcome::Miss;
    t = enter;
    n = btVector3(0, 0, 0);
    n[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    return Outcome::Hit;
}

}  // namespace

Outcome Cast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
             const btVector3& to, float& fraction, btVector3& normal) {
    const int type = shape.getShapeType();
    if ((type != CAPSULE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE) || !IsUnscaled(shape))
        return Outcome::Unsupported;
    const btVector3 span = to - from;
    const float length = span.length();
    if (!(length > 0)) return Outcome::Unsupported;
    const btTransform inverse = pose.inverse();
    const btVector3 o = inverse * from;
    const btVector3 d = inverse.getBasis() * (span / length);
    float t = 0;
    btVector3 n;
    Outcome outcome;
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        outcome = RayCapsule(o, d, length, capsule.getUpAxis(), capsule.getHalfHeight(),
                             capsule.getRadius(), t, n);
    } else {
        const auto& box = static_cast<const btBoxShape&>(shape);
        outcome = RayBox(o, d, length, box.getHalfExtentsWithMargin(), t, n);
    }
    if (outcome != Outcome::Hit) return outcome;
    fraction = t / length;
    normal = pose.getBasis() * n;
    return Outcome::Hit;
}

}  // namespace ks::rayshapes
