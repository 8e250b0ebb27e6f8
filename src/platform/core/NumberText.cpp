#include "platform/core/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ks {

std::string_view PrefixedNumber(std::string_view prefix, double value) {
    thread_local std::string text;
    char number[512];  // "%f" of the largest double has 309 digits before the point
    const int n = std::snprintf(number, sizeof number, "%f", value);
    text.assign(prefix);
    if (n > 0) text.append(number, static_cast<size_t>(std::min<int>(n, sizeof number - 1)));
    return text;
}

}  // namespace ks
