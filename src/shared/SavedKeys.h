// Keys of the stored settings. The strings are part of the stored data: an installed copy keeps
// its settings, season and coins only while they stay the same.
#pragma once

#include <string>

class SavedKeys {
  public:
    static inline const std::string MusicOn = "MusicOn";
    static inline const std::string VibrateOn = "VibrateOn";
    static inline const std::string Season = "Season";
    static inline const std::string LastMaxTimeBetweenTwoLose = "LastMaxTimeBetweenTwoLose";
    static inline const std::string LastMaxLoseNumber = "LastMaxLoseNumber";
    static inline const std::string CurrentCoin = "CurrentCoin";
    // The install id of the analytics events, 64 bits in two halves, made once; and the count
    // of the install's runs, one more at every start.
    static inline const std::string InstallIdHigh = "InstallIdHigh";
    static inline const std::string InstallIdLow = "InstallIdLow";
    static inline const std::string SessionCount = "SessionCount";

    // The desktop game's own settings, beside the six above. An older file without them reads
    // each one's default.
    static inline const std::string BgMusicOn = "BgMusicOn";            // 1 on (default), 0 off
    static inline const std::string BgMusicVolume = "BgMusicVolume";    // percent, default 100
    static inline const std::string ReduceFlashing = "ReduceFlashing";  // 1 on, 0 off (default)
    static inline const std::string LargeText = "LargeText";            // 1 large, 0 normal
    static inline const std::string Captions = "Captions";              // 1 on, 0 off (default)
    static inline const std::string Fullscreen = "Fullscreen";          // 1 full screen, 0 window
    // The window's place and size in screen points, written when the game closes.
    static inline const std::string WindowX = "WindowX";
    static inline const std::string WindowY = "WindowY";
    static inline const std::string WindowWidth = "WindowWidth";
    static inline const std::string WindowHeight = "WindowHeight";
    // The keys bound to the player's actions, as key numbers of the input layer; absent: the
    // default binding.
    static inline const std::string KeyTap = "KeyTap";
    static inline const std::string KeyJumpLeft = "KeyJumpLeft";
    static inline const std::string KeyJumpRight = "KeyJumpRight";
    static inline const std::string KeyPause = "KeyPause";
};
