// The world's handle on the settings store, so that components reach it as
// world.Service<SettingsService>().store().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/storage/SettingsStore.h"

namespace ks {

// Starts with a store held in memory only, so that tests and tools never touch the player's
// files by accident. The host calls Open(SettingsStore::ResolveDataDir(flag)) once, before the
// scene loads; from then on the changes of each frame are persisted together at its end (and
// what is left when the world goes). The store outlives scene reloads.
class SettingsService final : public WorldService {
  public:
    explicit SettingsService(World& world);

    // Replaces the store with the one persisted in `dataDir` (empty: in memory again).
    // `knownKeys` are the keys the game uses, kept whatever the size of the file.
    void Open(const std::string& dataDir, std::vector<std::string> knownKeys = {});
    [[nodiscard]] SettingsStore& store() { return *store_; }

    void OnEndOfFrame(World&) override { store_->Flush(); }

  private:
    std::unique_ptr<SettingsStore> store_;
};

}  // namespace ks
