/*
 * Splits a URL into the origin to connect to and the path to request, and tells whether an origin
 * is the local machine. Parse checks length, characters, scheme, credentials, port and host in
 * that order, and writes `out` only after the last check, so a refused URL leaves it untouched.
 * IsLoopback works from the origin alone.
 */
#include "platform/services/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace ks {
namespace {

bool ValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '.' && c != '-' && c != '_' && c != '[' && c != ']' &&
            c != ':')
            return false;
    }
    return true;
}

bool ValidPort(const std::string& port) {
    // The five-digit limit keeps the number at 99999 or less, so std::stoi cannot overflow and
    // throw.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int p = std::stoi(port);
    return p >= 1 && p <= 65535;
}

}  // namespace

bool HttpUrl::IsLoopback() const {
    const size_t start = origin.find("://");
    if (start == std::string::npos) return false;
    std::string host = origin.substr(start + 3);
    // Tested before the cut at the first colon, which would fall inside the brackets.
    if (host.starts_with("[::1]")) return true;
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    // 127.0.0.0/8 as a dotted address, not a name that merely starts so.
    const bool dotted = std::all_of(host.begin(), host.end(), [](char ch) {
        return ch == '.' || std::isdigit(static_cast<unsigned char>(ch));
    });
    return dotted && host.starts_with("127.");
}

bool HttpUrl::Parse(const std::string& url, HttpUrl& out, std::string& error) {
    if (url.empty()) {
        error = "no URL";
        return false;
    }
    if (url.size() > kMaxLength) {
        error = "URL too long";
        return false;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            error = "URL holds a space or a control or non-ASCII character";
            return false;
        }
    }
    std::string scheme;
    if (url.starts_with("http://"))
        scheme = "http";
    else if (url.starts_with("https://"))
        scheme = "https";
    else {
        error = "URL scheme is not http or https";
        return false;
    }
    const size_t hostStart = scheme.size() + 3;
    const size_t pathStart = url.find_first_of("/?#", hostStart);
    // When nothing follows the host, pathStart is npos and the count is huge; substr then stops at
    // the end of the URL.
    const std::string authority = url.substr(hostStart, pathStart - hostStart);
    if (authority.find('@') != std::string::npos) {
        error = "URL carries credentials";
        return false;
    }
    std::string host = authority;
    std::string port;
    const size_t colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority.front() == '[';
    // In a bracketed address only a colon after the bracket starts a port: "[::1]" is all host,
    // while "[::1]:8080" splits into "[::1]" and "8080".
    if (colon != std::string::npos && (!bracketed || authority.find(']') < colon)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!ValidPort(port)) {
            error = "URL port is not a number in 1..65535";
            return false;
        }
    }
    if (!ValidHost(host)) {
        error = "URL has no valid host";
        return false;
    }
    out.origin = scheme + "://" + authority;
    out.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (out.path.front() != '/') out.path.insert(out.path.begin(), '/');
    if (const size_t hash = out.path.find('#'); hash != std::string::npos) out.path.resize(hash);
    return true;
}

}  // namespace ks
