// Object tags that contact handlers compare against.
#pragma once

#include <string>

class Tags {
  public:
    static inline const std::string Bot = "Bot";
    static inline const std::string FinishLine = "FinishLine";
    static inline const std::string Player = "Player";
    static inline const std::string CandyCell = "CandyCell";
};
