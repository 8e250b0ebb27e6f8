/*
 * Names the platform of the build and puts it into the User-Agent text.
 */
#include "platform/services/ClientInfo.h"

namespace ks {

// Android is tested first because its toolchain defines __linux__ too.
const char* ClientInfo::Platform() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__linux__)
    return "linux";
#elif defined(__APPLE__)
    return "macos";
#elif defined(_WIN32)
    return "windows";
#else
    return "other";
#endif
}

std::string ClientInfo::UserAgent() {
    return std::string(kGameName) + "/" + kGameVersion + " (" + Platform() + ")";
}

}  // namespace ks
