// An http or https URL split for the HTTP client, validated before any request is made.
#pragma once

#include <string>

namespace ks {

struct HttpUrl {
    static constexpr size_t kMaxLength = 2048;

    std::string origin;  // "http://host:port", what the client connects to
    std::string path;    // "/..." with the query, "/" when none

    // This machine itself (localhost, 127.x.x.x, [::1]): reached whatever the internet does.
    [[nodiscard]] bool IsLoopback() const;

    // False with a reason for anything but http(s)://host[:port][/path] of printable characters.
    [[nodiscard]] static bool Parse(const std::string& url, HttpUrl& out, std::string& error);
};

}  // namespace ks
