// Tween helpers for transforms: world and local moves, rotations from Euler angles (the
// shortest way), a one-jump arc and scale. Each ends silently if its object is destroyed.
#pragma once

#include <type_traits>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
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

// A float field of a component, from its value when the tween starts to `end`; ends silently
// once the component is destroyed.
template <class C, class M>
TweenRegistry::Handle Field(C& owner, float M::*field, float end, float duration) {
    static_assert(std::is_base_of_v<M, C>, "the field must belong to the owner's class");
    Ref<C> self(&owner);
    return owner.world()
        .tweens()
        .To(
            [self, field] {
                C* c = self.get();
                return c ? c->*field : 0.0f;
            },
            [self, field](float v) {
                if (C* c = self.get()) c->*field = v;
            },
            end, duration)
        .SetTarget(&owner);
}

}  // namespace Tweens
}  // namespace ks
