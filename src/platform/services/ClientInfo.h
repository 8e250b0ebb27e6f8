// Who is talking to the servers: the game's name and version and the platform it runs on, for
// the User-Agent of every request and the fields of every analytics event.
#pragma once

#include <string>

namespace ks {

struct ClientInfo {
    static constexpr const char* kGameName = "KnockoutSeason";
    static constexpr const char* kGameVersion = "1.0.0";

    // "linux", "android", "macos", "windows" or "other", as the build targets.
    static const char* Platform();
    // "KnockoutSeason/1.0.0 (linux)".
    static std::string UserAgent();
};

}  // namespace ks
