// FxSystem: steps the enabled particle systems after the tweens and records the enabled
// trails after LateUpdate, so both see the frame's final positions of their objects.
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace ks {

class ParticleSystem;
class TrailRenderer;

class FxSystem : public WorldService {
  public:
    explicit FxSystem(World&) {}

    void OnAfterTweens(World& world) override;
    void OnAfterLateUpdate(World& world) override;

    void Register(ParticleSystem* system);
    void Unregister(ParticleSystem* system);
    void Register(TrailRenderer* trail);
    void Unregister(TrailRenderer* trail);

    [[nodiscard]] const std::vector<ParticleSystem*>& particleSystems() const { return systems_; }
    [[nodiscard]] const std::vector<TrailRenderer*>& trails() const { return trails_; }

  private:
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item);

    // Enabled components; each leaves in its OnDisable, which runs before it is freed.
    std::vector<ParticleSystem*> systems_;
    std::vector<TrailRenderer*> trails_;
};

}  // namespace ks
