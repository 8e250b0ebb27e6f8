// String ids of tweens that are killed by id. They differ from each other and from every other
// string id; other tweens use the instance id of their own object.
#pragma once

#include <string>

class TweenID {
  public:
    static inline const std::string BgMusicVolume = "MusicOn";
    static inline const std::string AdminHeadRotate = "Bot";
};
