// Short texts made of a fixed prefix and a number (log lines written every frame), built in a
// buffer kept per thread so that making one allocates nothing once the buffer has grown.
#pragma once

#include <string_view>

namespace ks {

// `prefix` followed by `value` written as std::to_string writes it ("%f": six decimals). The
// text stays valid until the next call on the same thread.
[[nodiscard]] std::string_view PrefixedNumber(std::string_view prefix, double value);

}  // namespace ks
