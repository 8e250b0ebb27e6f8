/*
 * Turns a buffer into gzip data and back through zlib, holding the result in a local string that
 * replaces the caller's output only once the stream has ended properly. Compression is done in one
 * call, while inflation goes chunk by chunk so that its size can be capped.
 */
#include "platform/services/Gzip.h"

#include <zlib.h>

#include <climits>

namespace ks {
namespace {
constexpr int kGzipWindowBits = 15 + 16;  // +16: a gzip header and trailer, not raw zlib
}  // namespace

bool GzipCompress(std::string_view in, std::string& out) {
    // zlib counts in 32-bit uInt; stopping at half its range leaves room for the bound below,
    // which is larger than the input.
    if (in.size() > UINT_MAX / 2) return false;
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // With deflateBound bytes available, the single Z_FINISH call can end the stream.
    std::string result(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(result.data());
    z.avail_out = static_cast<uInt>(result.size());
    const int rc = deflate(&z, Z_FINISH);
    result.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    out = std::move(result);
    return true;
}

bool GzipDecompress(std::string_view in, std::string& out, size_t maxBytes) {
    if (in.size() > UINT_MAX) return false;
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::string result;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        result.append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so at most 16384 bytes over the cap are ever held; this also
        // overrides a Z_STREAM_END reached in that chunk.
        if (result.size() > maxBytes) rc = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    out = std::move(result);
    return true;
}

}  // namespace ks
