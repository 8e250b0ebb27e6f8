// LimpStage: where the limp bodies of shot contestants fall. It is a world of its own, with its
// own physics, so the rigs touch nothing of the game: the game's own bodies, contacts and random
// numbers go exactly as they would without them. Each rig lies on a floor of its own under the
// contestant it stands for, and the rigs pass through each other. The stage steps by the game's
// frame time, after everything else has moved, for a while after each fall (long enough for a
// body to land and settle) and not at all otherwise. The first fall makes every rig the limit
// allows; a rig is kept for the next fall when its contestant stands again, so later falls make
// nothing new.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace ks {
class GameObject;
class RagdollRig;
}  // namespace ks

class LimpStage : public ks::WorldService {
  public:
    // Frames the stage steps after a fall.
    static constexpr int kFallFrames = 150;

    explicit LimpStage(ks::World& game);
    ~LimpStage() override;

    // A rig killed where a contestant stands (its feet at `position`, facing along `rotation`)
    // and given `knock` at the chest; null when `limit` rigs are in use already.
    ks::RagdollRig* Fall(const ks::Vec3& position, const ks::Quat& rotation, const ks::Vec3& knock,
                         int limit);
    // Hands a rig back; it lies where it is until it falls again.
    void Remove(ks::RagdollRig* rig);
    [[nodiscard]] int rigCount() const { return inUse_; }
    // The stage stepped in this frame of the game: its rigs may have moved.
    [[nodiscard]] bool steppedThisFrame() const { return stepped_; }

    void OnFrameStart(ks::World& game) override;
    void OnAfterLateUpdate(ks::World& game) override;
    void OnSceneUnload(ks::World& game) override;

  private:
    struct Slot {
        ks::Ref<ks::RagdollRig> rig;
        ks::Ref<ks::GameObject> floor;
        bool inUse = false;
    };
    Slot* FreeSlot(int limit);

    std::unique_ptr<ks::World> stage_;
    std::vector<Slot> slots_;
    int inUse_ = 0;
    int settle_ = 0;  // frames still owed to the latest fall
    int layer_ = -1;  // the rigs' layer on the stage
    bool stepped_ = false;
};
