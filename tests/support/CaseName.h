// Names for the cases of a parameter table, so that ctest and a failure name the case: letters
// and digits are kept, '-' reads "minus", every other run of characters between them is one
// '_'.
#pragma once

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace ks::test {

inline std::string CaseName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (c == '-') {
            name += "minus";
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

inline std::string CaseName(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return CaseName(std::string_view(text, ec == std::errc() ? end - text : 0));
}

// "x_y_z"
inline std::string CaseName(Vec3 value) {
    return CaseName(value.x) + "_" + CaseName(value.y) + "_" + CaseName(value.z);
}

}  // namespace ks::test
