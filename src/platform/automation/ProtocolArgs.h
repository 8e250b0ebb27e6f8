// Typed, range-checked reads of a protocol request's fields, each naming the field on failure.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace ks {

class ProtocolArgs {
  public:
    static constexpr size_t kShownChars = 64;

    // A name from a request as an error quotes it: longer ones are cut, so that a huge line
    // cannot come back whole in its answer.
    static std::string Shown(std::string_view text);
    // A finite number in [low, high]. Missing: false with "missing 'key'".
    static bool Number(const Json& request, const char* key, double low, double high, double& out,
                       std::string& error);
    // A whole number in [low, high] (2.0 counts as whole).
    static bool Integer(const Json& request, const char* key, long long low, long long high,
                        long long& out, std::string& error);
    static bool String(const Json& request, const char* key, std::string& out, std::string& error);
    // A string that is one of `choices` (null-terminated list); `index` gets its position.
    static bool Choice(const Json& request, const char* key, const char* const* choices, int& index,
                       std::string& error);
    // Any finite number, for values that are clamped rather than refused.
    static bool Finite(const Json& request, const char* key, double& out, std::string& error);
};

}  // namespace ks
