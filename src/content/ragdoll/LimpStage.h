// LimpStage: where the limp bodies of shot contestants fall. It is a world of its own, with its
// own physics, stepped once a frame by the game's frame time after everything else has moved:
// the rigs lie on a floor under each fallen contestant and touch nothing of the game, so the
// game's own bodies, contacts and random numbers go exactly as they would without them.
#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace ks {
class RagdollRig;
}

class LimpStage : public ks::WorldService {
  public:
    explicit LimpStage(ks::World& game);
    ~LimpStage() override;

    // A rig killed where a contestant stands (its feet at `position`, facing along `rotation`)
    // and given `knock` at the chest; null when `limit` rigs lie on the stage already.
    ks::RagdollRig* Fall(const ks::Vec3& position, const ks::Quat& rotation, const ks::Vec3& knock,
                         int limit);
    // Takes a rig (and its floor) off the stage.
    void Remove(ks::RagdollRig* rig);
    [[nodiscard]] int rigCount() const { return rigs_; }

    void OnAfterLateUpdate(ks::World& game) override;
    void OnSceneUnload(ks::World& game) override;

  private:
    std::unique_ptr<ks::World> stage_;
    int rigs_ = 0;
};
