// One remote-configuration fetch as the worker thread runs it: a GET that follows a few
// redirects, sends the last ETag, accepts gzip, and validates what comes back (status, content
// type, size, a JSON object of string values) before anything reaches the game.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace ks {

class HttpClient;

struct RemoteConfigFetch {
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr size_t kMaxValues = 256;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kDefaultThrottleSeconds = 60;  // a 429 without a usable Retry-After
    static constexpr int kMaxAgeCapSeconds = 24 * 60 * 60;

    // What the worker hands to the main thread.
    struct Result {
        bool ok = false;           // new values, or the old ones confirmed by a 304
        bool notModified = false;  // 304: the values of `etag` still hold
        bool throttled = false;
        int retryAfterSeconds = 0;
        int maxAgeSeconds = 0;  // Cache-Control max-age of the answer, 0 when none
        std::string etag;
        std::string error;
        std::map<std::string, std::string> values;
    };

    // Blocking. `etag` empty: no If-None-Match.
    [[nodiscard]] static Result Run(HttpClient& client, const std::string& url,
                                    const std::string& etag, std::chrono::milliseconds deadline);
    // A body: a JSON object whose values are all strings.
    [[nodiscard]] static bool ParseValues(const std::string& body,
                                          std::map<std::string, std::string>& out,
                                          std::string& error);
    // Seconds of max-age in a Cache-Control value (0 for none, no-cache or no-store), capped.
    [[nodiscard]] static int MaxAge(const std::string& cacheControl);
    // Delta seconds of a Retry-After value; anything else (an HTTP date, garbage) the default.
    [[nodiscard]] static int RetryAfter(const std::string& header);
    // Where a Location header points from `url`: absolute, rooted or relative to its folder.
    [[nodiscard]] static std::string Resolve(const std::string& url, const std::string& location);
};

}  // namespace ks
