// gzip (RFC 1952) compression of request bodies, and the inverse for tests and tools.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// False (and `out` untouched) when zlib refuses.
[[nodiscard]] bool GzipCompress(std::string_view in, std::string& out);
// False when `in` is not whole gzip data or would inflate past `maxBytes`.
[[nodiscard]] bool GzipDecompress(std::string_view in, std::string& out, size_t maxBytes);

}  // namespace ks
