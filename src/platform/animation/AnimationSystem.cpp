// Steps the enlisted animators each frame, by scaled or real frame time as each one asks.
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace ks {

// Walks the entries present at the start. While walking_ is set, Remove only blanks slots, so
// indices hold still until Compact closes the gaps.
void AnimationSystem::OnAfterTweens(World& world) {
    const float dt = world.time().deltaTime();
    const float realDt = world.time().unscaledDeltaTime();
    walking_ = true;
    // Animators enlisted by an event during the walk wait for the next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || a->IsDestroyed() || !a->isActiveAndEnabled()) continue;
        a->Advance(a->unscaledTime ? realDt : dt);
    }
    walking_ = false;
    if (dirty_) Compact();
}

void AnimationSystem::OnSceneUnload(World&) {
    // Resetting the slots lets the same animators pass the check in Add again.
    for (Animator* a : animators_)
        if (a) a->systemSlot_ = -1;
    animators_.clear();
    live_ = 0;
    dirty_ = false;
}

void AnimationSystem::Add(Animator& animator) {
    if (animator.systemSlot_ >= 0) return;
    animator.systemSlot_ = static_cast<int>(animators_.size());
    animators_.push_back(&animator);
    ++live_;
}

// Swap-remove through the stored slot: taking A out of [A, B, C] leaves [C, B] with C at slot 0.
// An animator that is not enlisted is ignored.
void AnimationSystem::Remove(Animator& animator) {
    const int slot = animator.systemSlot_;
    if (slot < 0 || slot >= static_cast<int>(animators_.size()) ||
        animators_[static_cast<size_t>(slot)] != &animator)
        return;
    animator.systemSlot_ = -1;
    --live_;
    // Moving the last entry forward now could put it behind the walk, and it would miss its frame.
    if (walking_) {
        animators_[static_cast<size_t>(slot)] = nullptr;
        dirty_ = true;
        return;
    }
    Animator* last = animators_.back();
    animators_.pop_back();
    if (last == &animator) return;
    animators_[static_cast<size_t>(slot)] = last;
    if (last) last->systemSlot_ = slot;
}

// Closes the gaps in order and rewrites the slots: [A, null, C] becomes [A, C] with C at slot 1.
void AnimationSystem::Compact() {
    size_t out = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->systemSlot_ = static_cast<int>(out);
        animators_[out++] = a;
    }
    animators_.resize(out);
    dirty_ = false;
}

}  // namespace ks
