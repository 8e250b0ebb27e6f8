// The automation protocol's service operations: "ads" (the ad network's behaviour), "ad" (what
// the viewer does with the ad on screen), "network" (reachability) and "events" (analytics names).
#pragma once

#include <string>

#include "platform/core/Reflection.h"

namespace ks {

class World;
class Services;

class ServiceOps {
  public:
    // Registers the four operations with the world's protocol.
    static void Register(World& world, Services& services);

    // The handlers themselves, each filling `answer` or returning false with `error`.
    static bool Ads(Services& s, const Json& request, Json& answer, std::string& error);
    static bool Ad(Services& s, const Json& request, Json& answer, std::string& error);
    static bool Network(Services& s, const Json& request, Json& answer, std::string& error);
    static bool Events(Services& s, const Json& request, Json& answer, std::string& error);
};

}  // namespace ks
