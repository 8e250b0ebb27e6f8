// What a contact callback receives: the other collider and its object, the contact points and
// the relative velocity at impact. Filled by the physics world after each step.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ks {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};        // points from the other collider towards this one
    float separation = 0;  // negative while the two overlap
};

struct Collision {
    // A fixed array keeps a contact callback free of allocation; more points are dropped.
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, if any
    // The other side's velocity minus this side's, at the contact, read before the solver ran
    // in the step that found the contact.
    Vec3 relativeVelocity{0};
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    [[nodiscard]] bool CompareTag(std::string_view tag) const {
        return gameObject && gameObject->CompareTag(tag);
    }
};

}  // namespace ks
