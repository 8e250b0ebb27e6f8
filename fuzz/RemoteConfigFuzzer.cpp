// The remote-configuration answer: validated as an object of short string values, each tunable
// then parsed as a decimal integer; never a crash.
#include <cstdint>
#include <map>
#include <string>

#include "platform/services/RemoteConfigFetch.h"
#include "services/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string error;
    const bool ok = ks::RemoteConfigFetch::ParseValues(body, values, error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal says why
    for (const auto& [key, text] : values) {
        int value = 0;
        if (RemoteConfig::ParseDecimal(text, value) && std::to_string(value) != text &&
            text[0] != '+' && text[0] != '0' && text.rfind("-0", 0) != 0)
            __builtin_trap();  // a plain decimal reads back as itself
    }
    return 0;
}
