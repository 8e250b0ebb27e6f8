// Exact ray tests against the two shapes a crowd is made of, capsules and boxes. Bullet answers
// these through a general convex cast that costs many times more; the scanner's hundreds of rays
// a frame go through here, and every other shape goes on to Bullet.
#pragma once

#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace ks::rayshapes {

enum class Outcome { Miss, Hit, Unsupported };

// The segment from `from` to `to` against `shape` placed at `pose`. On a hit, `fraction` is how
// far along the segment (0..1) the surface is met and `normal` is the world surface normal.
// Shapes other than unscaled capsules and boxes, and segments starting inside the shape, are
// Unsupported: the caller asks Bullet instead.
Outcome Cast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
             const btVector3& to, float& fraction, btVector3& normal);

}  // namespace ks::rayshapes
