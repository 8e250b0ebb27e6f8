/*
 * Blends the position toward target plus offset, keeping the last goal and result in reflected
 * fields.
 */
#include "presentation/CameraFollow.h"
#include "platform/core/Reflection.h"

#include <algorithm>

void CameraFollow::FixedUpdate() {
    const ks::Transform* t = target.get();
    if (!t) return;  // nothing to follow
    desiredPosition = t->position() + offset;
    // With smoothSpeed 0.125 and 8 units to go, one step covers 1 unit; the clamp prevents
    // overshooting.
    smoothedPosition =
        glm::mix(transform().position(), desiredPosition, std::clamp(smoothSpeed, 0.0f, 1.0f));
    transform().SetPosition(smoothedPosition);
}

KS_REFLECT(CameraFollow) {
    using C = CameraFollow;
    t.Field("target", &C::target);
    t.Field("smoothSpeed", &C::smoothSpeed);
    t.Field("offset", &C::offset);
    t.Field("desiredPosition", &C::desiredPosition);
    t.Field("smoothedPosition", &C::smoothedPosition);
}
