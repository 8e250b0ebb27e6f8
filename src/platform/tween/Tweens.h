// Tween helpers for transforms: world and local moves, rotations from Euler angles (the
// shortest way), a one-jump arc and scale. Each ends silently if its object is destroyed.
#pragma once

#include "platform/core/Math.h"
#include "platform/tween/TweenRegistry.h"

namespace ks {

class Transform;

namespace Tweens {

TweenRegistry::Handle Move(Transform& t, const Vec3& end, float duration);
TweenRegistry::Handle LocalMove(Transform& t, const Vec3& end, float duration);
TweenRegistry::Handle Rotate(Transform& t, const Vec3& endEuler, float duration);
TweenRegistry::Handle LocalRotate(Transform& t, const Vec3& endEuler, float duration);
TweenRegistry::Handle LocalRotate(Transform& t, const Quat& end, float duration);
// One arc from where the object stands to `end`, peaking `height` above the straight line.
TweenRegistry::Handle Jump(Transform& t, const Vec3& end, float height, float duration);
TweenRegistry::Handle LocalScale(Transform& t, const Vec3& end, float duration);

}  // namespace Tweens
}  // namespace ks
