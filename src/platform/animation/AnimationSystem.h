// AnimationSystem: the world service that steps every enabled animator on an active object
// once per frame, after tweens (see time/FrameLoop.cpp).
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace ks {

class Animator;

class AnimationSystem : public WorldService {
  public:
    explicit AnimationSystem(World& world) : world_(world) {}

    void OnAfterTweens(World& world) override;
    void OnSceneUnload(World& world) override;

    // Animators enlist themselves while enabled on an active object.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    [[nodiscard]] size_t animatorCount() const { return live_; }

  private:
    void Compact();

    World& world_;
    std::vector<Animator*> animators_;
    size_t live_ = 0;
    bool walking_ = false;
    bool dirty_ = false;
};

}  // namespace ks
