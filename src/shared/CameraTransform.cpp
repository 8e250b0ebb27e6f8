/*
 * Registers the offset, angles, field of view and duration of a camera pose by name.
 */
#include "shared/CameraTransform.h"
#include "platform/core/Reflection.h"

KS_REFLECT_RECORD(CameraTransform) {
    t.Field("followOffset", &CameraTransform::followOffset);
    t.Field("eulerAngle", &CameraTransform::eulerAngle);
    t.Field("fov", &CameraTransform::fov);
    t.Field("duration", &CameraTransform::duration);
}
