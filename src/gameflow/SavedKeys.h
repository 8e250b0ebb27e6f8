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
};
