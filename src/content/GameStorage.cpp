// Opens the settings store in the data folder, naming the keys the game keeps.
#include "content/GameStorage.h"

#include "platform/core/World.h"
#include "platform/storage/SettingsService.h"
#include "platform/storage/SettingsStore.h"
#include "shared/SavedKeys.h"

void OpenGameStorage(ks::World& world, GameLaunch& launch) {
    launch.services.dataDir = ks::SettingsStore::ResolveDataDir(launch.services.dataDir);
    world.Service<ks::SettingsService>().Open(
        launch.services.dataDir,
        {SavedKeys::MusicOn, SavedKeys::VibrateOn, SavedKeys::Season, SavedKeys::CurrentCoin,
         SavedKeys::LastMaxTimeBetweenTwoLose, SavedKeys::LastMaxLoseNumber,
         SavedKeys::InstallIdHigh, SavedKeys::InstallIdLow, SavedKeys::SessionCount,
         // The desktop game's own settings, window and key bindings.
         SavedKeys::BgMusicOn, SavedKeys::BgMusicVolume, SavedKeys::ReduceFlashing,
         SavedKeys::LargeText, SavedKeys::Captions, SavedKeys::Fullscreen, SavedKeys::WindowX,
         SavedKeys::WindowY, SavedKeys::WindowWidth, SavedKeys::WindowHeight, SavedKeys::KeyTap,
         SavedKeys::KeyJumpLeft, SavedKeys::KeyJumpRight, SavedKeys::KeyPause});
}
