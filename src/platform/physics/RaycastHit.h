// The closest collider a ray cast reached, where and how far.
#pragma once

#include "platform/core/Math.h"

namespace ks {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    // The struck object: the body's object when the collider belongs to a body, else the
    // collider's own object.
    GameObject* gameObject = nullptr;
};

}  // namespace ks
