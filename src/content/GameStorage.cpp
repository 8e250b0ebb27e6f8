#include "content/GameStorage.h"

#include "platform/core/World.h"
#include "platform/storage/SettingsService.h"
#include "platform/storage/SettingsStore.h"

void OpenGameStorage(ks::World& world, GameLaunch& launch) {
    launch.services.dataDir = ks::SettingsStore::ResolveDataDir(launch.services.dataDir);
    world.Service<ks::SettingsService>().Open(launch.services.dataDir);
}
