/*
 * Fetches a flat JSON object of string values over HTTP and sorts the outcome into new values, not
 * modified, throttled or an error text. Run sends the request and follows redirects under one
 * shared deadline, using Resolve to find each next target. A 200 answer goes through Accept, which
 * checks the media type before ParseValues checks the content. RetryAfter and MaxAge turn header
 * text into bounded seconds, so odd header values do not fail a fetch.
 */
#include "platform/services/RemoteConfigFetch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/services/HttpClient.h"
#include "platform/services/HttpUrl.h"

namespace ks {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxKeyLength = 256;
constexpr size_t kMaxValueLength = 4096;
constexpr int kMaxThrottleSeconds = 24 * 60 * 60;

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A JSON media type: application/json or any */*+json, parameters aside.
bool IsJson(const std::string& contentType) {
    // "Application/JSON; charset=utf-8" becomes "application/json" here. Without a semicolon, the
    // whole text is taken.
    const std::string type = Lower(Trim(contentType.substr(0, contentType.find(';'))));
    return type == "application/json" ||
           (type.find('/') != std::string::npos && type.size() > 5 && type.ends_with("+json"));
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The checks of a 200 answer, in the order a server gets them wrong.
void Accept(const HttpAnswer& answer, RemoteConfigFetch::Result& r) {
    const std::string type = answer.Header("Content-Type");
    if (!IsJson(type)) {
        r.error = "answer is " + (type.empty() ? std::string("untyped") : "'" + type + "'") +
                  ", not JSON";
        return;
    }
    // ok, etag and maxAgeSeconds are set only after the values parse, so a refused body leaves no
    // tag behind for a later request to send.
    if (!RemoteConfigFetch::ParseValues(answer.body, r.values, r.error)) return;
    r.ok = true;
    r.etag = answer.Header("ETag");
    r.maxAgeSeconds = RemoteConfigFetch::MaxAge(answer.Header("Cache-Control"));
}

// A rooted path with its "." and ".." segments resolved (RFC 3986, 5.2.4); the query stays.
std::string WithoutDotSegments(const std::string& path) {
    const size_t q = path.find('?');
    const std::string query = q == std::string::npos ? "" : path.substr(q);
    std::vector<std::string> kept;
    // Starts after the leading slash. "/a/b/../c?x=1" keeps a and b, drops b at "..", adds c and
    // gives "/a/c?x=1".
    size_t start = 1;
    const std::string p = path.substr(0, q);
    // The `<=` gives a path ending in a slash one last empty segment, so "/a/" comes out as "/a/"
    // and not "/a".
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string segment = p.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is dropped, so the path cannot climb
            // above it.
            if (!kept.empty()) kept.pop_back();
            // A final ".." names a folder, so an empty segment keeps the trailing slash: "/a/b/.."
            // becomes "/a/".
            if (end == p.size()) kept.emplace_back();
        } else if (segment == ".") {
            if (end == p.size()) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& s : kept) out += "/" + s;
    return (out.empty() ? "/" : out) + query;
}

}  // namespace

int RemoteConfigFetch::RetryAfter(const std::string& header) {
    const std::string value = Trim(header);
    // Nine digits fit an int, so std::stoi cannot overflow or throw. Anything else, such as the
    // HTTP date form or a missing header, gives the default wait.
    if (value.size() > 9 || !AllDigits(value)) return kDefaultThrottleSeconds;
    // A wait of 0 becomes 1 second, and 90000 becomes 86400, one day.
    return std::clamp(std::stoi(value), 1, kMaxThrottleSeconds);
}

int RemoteConfigFetch::MaxAge(const std::string& cacheControl) {
    int maxAge = 0;
    size_t start = 0;
    while (start <= cacheControl.size()) {
        const size_t end = std::min(cacheControl.find(',', start), cacheControl.size());
        const std::string directive = Lower(Trim(cacheControl.substr(start, end - start)));
        // These two win wherever they stand in the list, even after a max-age that was already
        // read.
        if (directive == "no-cache" || directive == "no-store") return 0;
        if (directive.starts_with("max-age=")) {
            const std::string value = directive.substr(8);
            // "public, max-age=600" gives 600 if the cap allows it. More than six digits go
            // straight to the cap without std::stoi, which could overflow. A value that is not a
            // plain number is ignored.
            if (AllDigits(value))
                maxAge = value.size() > 6 ? kMaxAgeCapSeconds
                                          : std::min(std::stoi(value), kMaxAgeCapSeconds);
        }
        start = end + 1;
    }
    return maxAge;
}

std::string RemoteConfigFetch::Resolve(const std::string& url, const std::string& location) {
    if (location.starts_with("http://") || location.starts_with("https://")) return location;
    HttpUrl base;
    std::string error;
    if (!HttpUrl::Parse(url, base, error)) return {};
    // A location starting with two slashes names its own host and takes only the scheme from the
    // current URL.
    if (location.starts_with("//")) return url.substr(0, url.find(':')) + ":" + location;
    if (location.starts_with("/")) return base.origin + WithoutDotSegments(location);
    // The query is cut first so that a slash inside it is not taken for a folder. From
    // "/cfg/v1?x=1" the folder is "/cfg/", and the location "v2" gives "/cfg/v2".
    std::string folder = base.path.substr(0, base.path.find('?'));
    folder.resize(folder.rfind('/') + 1);
    return base.origin + WithoutDotSegments(folder + location);
}

RemoteConfigFetch::Result RemoteConfigFetch::Run(HttpClient& client, const std::string& url,
                                                 const std::string& etag,
                                                 std::chrono::milliseconds deadline) {
    Result r;
    // The deadline covers the whole chain of redirects. With 10 seconds in all and 4 spent on the
    // first hop, the second gets 6.
    const Clock::time_point end = Clock::now() + deadline;
    std::string target = url;
    for (int hop = 0;; ++hop) {
        HttpRequest req;
        req.url = target;
        req.headers.emplace_back("Accept", "application/json");
        if (!etag.empty()) req.headers.emplace_back("If-None-Match", etag);
        req.maxAnswerBytes = kMaxBodyBytes;
        req.deadline =
            std::max(std::chrono::milliseconds(1),
                     std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        const HttpAnswer answer = client.Send(req);
        // Status 0 means that no HTTP answer came, so the client's own error text is passed on.
        if (answer.status == 0) {
            r.error = answer.error;
            return r;
        }
        if (IsRedirect(answer.status)) {
            const std::string next = Resolve(target, answer.Header("Location"));
            if (next.empty()) {
                r.error =
                    "HTTP status " + std::to_string(answer.status) + " without a usable Location";
                return r;
            }
            // The first request is hop 0, so a limit of 3 would allow four requests and fail on
            // the fourth redirect.
            if (hop >= kMaxRedirects) {
                r.error = "redirected more than " + std::to_string(kMaxRedirects) + " times";
                return r;
            }
            target = next;
            continue;
        }
        // A 304 makes sense only in reply to a tag we sent; without one it ends as a plain status
        // error below. The result carries no values, so the caller goes on with those it has.
        if (answer.status == 304 && !etag.empty()) {
            r.ok = true;
            r.notModified = true;
            // When the 304 names no tag, the one we sent still describes the values.
            r.etag = answer.Header("ETag").empty() ? etag : answer.Header("ETag");
            r.maxAgeSeconds = MaxAge(answer.Header("Cache-Control"));
            return r;
        }
        // A 429 counts as throttling even without Retry-After, while a 503 needs that header and
        // is otherwise an ordinary error. No error text is set here.
        if (answer.status == 429 ||
            (answer.status == 503 && !answer.Header("Retry-After").empty())) {
            r.throttled = true;
            r.retryAfterSeconds = RetryAfter(answer.Header("Retry-After"));
            return r;
        }
        if (answer.status != 200) {
            r.error = "HTTP status " + std::to_string(answer.status);
            return r;
        }
        Accept(answer, r);
        return r;
    }
}

bool RemoteConfigFetch::ParseValues(const std::string& body,
                                    std::map<std::string, std::string>& out, std::string& error) {
    // The `false` turns off exceptions: bad JSON comes back as a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        error = "answer is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "answer is not a JSON object";
        return false;
    }
    if (doc.size() > kMaxValues) {
        error = "answer holds more than " + std::to_string(kMaxValues) + " values";
        return false;
    }
    // Values collect in a local map and reach `out` only when all have passed, so a single bad
    // entry refuses the answer and leaves `out` as it was.
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc.items()) {
        if (key.empty() || key.size() > kMaxKeyLength) {
            error = "answer holds an empty or overlong key";
            return false;
        }
        // Numbers, booleans, null and nested objects are not converted: {"a": 1} is refused, {"a":
        // "1"} is accepted.
        if (!value.is_string()) {
            error = "value of \"" + key + "\" is not a string";
            return false;
        }
        std::string text = value.get<std::string>();
        if (text.size() > kMaxValueLength) {
            error = "value of \"" + key + "\" is too long";
            return false;
        }
        values.emplace(key, std::move(text));
    }
    out = std::move(values);
    return true;
}

}  // namespace ks
