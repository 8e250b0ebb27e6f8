/*
 * Starts transform tweens in the registry of the world that owns the object. The property helpers
 * give it a getter and a setter holding a raw Transform pointer, while the jump supplies its own
 * track. Each ends by naming the game object as the tween's target, which stops the callbacks once
 * that object is destroyed; a helper without that step would leave them a dangling pointer.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace ks::Tweens {

namespace {

class JumpTrack final : public TweenTrack {
  public:
    JumpTrack(Transform& t, Vec3 end, float height) : t_(t), end_(end), height_(height) {}
    void Begin() override { start_ = t_.position(); }
    void Apply(float e, float t) override {
        Vec3 p = start_ + (end_ - start_) * e;
        // The hop follows linear t, so easing changes the travel but not the arc. The factor 4t(1
        // - t) is 0 at both ends and 1 halfway: height 2 adds 1.5 at t = 0.25.
        p.y += height_ * 4.0f * t * (1.0f - t);
        // Lands exactly on the end, free of rounding or an ease that stops short.
        t_.SetPosition(t >= 1 ? end_ : p);
    }

  private:
    Transform& t_;
    Vec3 start_{0};
    Vec3 end_;
    float height_;
};

TweenRegistry& Registry(Transform& t) {
    return t.gameObject().world().tweens();
}

}  // namespace

TweenRegistry::Handle Move(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return Registry(t)
        .To([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration)
        .SetTarget(&t.gameObject());
}

TweenRegistry::Handle LocalMove(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return Registry(t)
        .To([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, end,
            duration)
        .SetTarget(&t.gameObject());
}

TweenRegistry::Handle Rotate(Transform& t, const Vec3& endEuler, float duration) {
    Transform* p = &t;
    // From no rotation, three quarters of a turn about one axis plays as a quarter turn backwards.
    return Registry(t)
        .To([p] { return p->rotation(); }, [p](Quat q) { p->SetRotation(q); },
            math::FromEuler(endEuler), duration)
        .SetTarget(&t.gameObject());
}

TweenRegistry::Handle LocalRotate(Transform& t, const Quat& end, float duration) {
    Transform* p = &t;
    return Registry(t)
        .To([p] { return p->localRotation(); }, [p](Quat q) { p->SetLocalRotation(q); }, end,
            duration)
        .SetTarget(&t.gameObject());
}

TweenRegistry::Handle LocalRotate(Transform& t, const Vec3& endEuler, float duration) {
    return LocalRotate(t, math::FromEuler(endEuler), duration);
}

TweenRegistry::Handle Jump(Transform& t, const Vec3& end, float height, float duration) {
    return Registry(t).Emplace<JumpTrack>(duration, t, end, height).SetTarget(&t.gameObject());
}

TweenRegistry::Handle LocalScale(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return Registry(t)
        .To([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, end, duration)
        .SetTarget(&t.gameObject());
}

}  // namespace ks::Tweens
