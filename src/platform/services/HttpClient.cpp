/*
 * Runs one blocking HTTP exchange at a time over an httplib client that is kept while the origin
 * stays the same. Send parses the URL, has Prepare arm the deadline, sends with handlers that cap
 * the answer, and calls Finish to disarm. A watchdog thread shares the deadline and flags under
 * mutex_ and stops the client when time runs out or Cancel is called. Send uses client_ without
 * holding the lock, so two calls must not overlap.
 */
#include "platform/services/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/services/Gzip.h"
#include "platform/services/HttpUrl.h"

namespace ks {
namespace {

using Clock = std::chrono::steady_clock;
// Each connect and each read waits at most this long; the deadline bounds the whole exchange.
constexpr std::chrono::milliseconds kStepTimeout{5000};

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void SetTimeouts(httplib::Client& client, std::chrono::milliseconds budget) {
    // A budget of 1500 ms becomes 1 s and 500000 us, one of 10000 ms is cut to 5 s, and zero or
    // less is raised to 1 ms.
    const auto step = std::max(std::chrono::milliseconds(1), std::min(kStepTimeout, budget));
    const auto sec = static_cast<time_t>(step.count() / 1000);
    const auto usec = static_cast<time_t>((step.count() % 1000) * 1000);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
}

}  // namespace

std::string HttpAnswer::Header(const std::string& name) const {
    // The first match wins when a header is repeated; an absent header and an empty one look the
    // same to the caller.
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return {};
}

HttpClient::HttpClient(std::string userAgent)
    : userAgent_(std::move(userAgent)), watchdog_([this] { Watch(); }) {}

HttpClient::~HttpClient() {
    {
        // Set under the lock, so the watchdog cannot miss it between testing quit_ and starting to
        // wait.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
}

void HttpClient::Cancel() {
    {
        std::lock_guard lock(mutex_);
        // Nothing here clears this again: the running exchange is stopped and every later Prepare
        // refuses.
        cancelled_ = true;
    }
    wake_.notify_all();
}

// Shuts the socket of an exchange past its deadline or cancelled. httplib's stop() may wait for
// a connect in progress, so it runs here, never on a thread that must not wait.
void HttpClient::Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!active_) {
            wake_.wait(lock);
            continue;
        }
        if (!cancelled_ && Clock::now() < deadline_) {
            // Looping back tests everything afresh, since the wake may be spurious, a Cancel, or
            // the end of the exchange.
            wake_.wait_until(lock, deadline_);
            continue;
        }
        // Clearing active_ makes this one stop per exchange, and expired_ lets Send tell a
        // deadline from a cancel. While stopping_ is set, Prepare and Finish wait, so the client
        // outlives the unlocked stop() call.
        expired_ = !cancelled_;
        active_ = false;
        stopping_ = true;
        httplib::Client* client = client_.get();
        lock.unlock();
        client->stop();
        lock.lock();
        stopping_ = false;
        wake_.notify_all();
    }
}

bool HttpClient::Prepare(const std::string& origin, Clock::time_point deadline,
                         std::chrono::milliseconds budget, std::string& error) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !stopping_; });
    if (cancelled_) {
        error = "cancelled";
        return false;
    }
    // The same origin keeps its client and with it a connection that may still be open; another
    // origin replaces both.
    if (!client_ || origin_ != origin) {
        client_ = std::make_unique<httplib::Client>(origin);
        origin_ = origin;
        client_->set_keep_alive(true);
        // Headers and body go out as separate writes; without this each waits on a delayed ACK.
        client_->set_tcp_nodelay(true);
        client_->set_follow_location(false);
        client_->set_decompress(true);
    }
    SetTimeouts(*client_, budget);
    deadline_ = deadline;
    active_ = true;
    expired_ = false;
    lock.unlock();
    // The watchdog may be in its wait without a time limit; this makes it take up the new
    // deadline.
    wake_.notify_all();
    return true;
}

// Once this returns the watchdog is done with the exchange, so a late stop() cannot hit the next
// request on the same client.
void HttpClient::Finish() {
    std::unique_lock lock(mutex_);
    active_ = false;
    wake_.wait(lock, [this] { return !stopping_; });
}

namespace {

httplib::Request Build(const HttpRequest& request, const HttpUrl& url,
                       const std::string& userAgent) {
    httplib::Request req;
    req.method = request.method;
    req.path = url.path;
    req.headers.emplace("User-Agent", userAgent);
    req.headers.emplace("Accept-Encoding", "gzip");
    for (const auto& [key, value] : request.headers) req.headers.emplace(key, value);
    if (request.method == "POST") {
        // If compression fails, the body goes out plain and without Content-Encoding, so the
        // header matches what is sent.
        if (request.gzipBody && GzipCompress(request.body, req.body))
            req.headers.emplace("Content-Encoding", "gzip");
        else
            req.body = request.body;
        req.headers.emplace("Content-Type", request.contentType);
    }
    return req;
}

// Where the answer goes as it arrives: refused at its headers when an honest length is past the
// cap, and at the first piece that would pass it otherwise.
void Receive(httplib::Request& req, HttpAnswer& answer, bool& bodiless, size_t cap) {
    req.response_handler = [&answer, &bodiless, cap](const httplib::Response& res) {
        // This httplib reads a 304 as if a body followed until the server closes; a 304 has
        // none, so the exchange ends at its headers.
        if (res.status == 304 || res.status == 204) {
            bodiless = true;
            // Copied here because returning false makes httplib's send report failure; Send sees
            // bodiless and returns this answer as it is.
            answer.status = res.status;
            for (const auto& [key, value] : res.headers) answer.headers.emplace_back(key, value);
            return false;
        }
        const std::string length = res.get_header_value("Content-Length");
        uint64_t n = 0;
        // The length of an encoded body counts its compressed bytes, while the cap applies to
        // decoded ones, so such answers are left to the content receiver.
        const bool identity = res.get_header_value("Content-Encoding").empty();
        if (identity && !length.empty() &&
            std::from_chars(length.data(), length.data() + length.size(), n).ec == std::errc() &&
            n > cap) {
            answer.tooLarge = true;
            return false;
        }
        return true;
    };
    req.content_receiver = [&answer, cap](const char* data, size_t size, uint64_t, uint64_t) {
        // With a cap of 1000 and 900 bytes held, a piece of 100 still fits and one of 101 ends the
        // exchange.
        if (answer.body.size() + size > cap) {
            answer.tooLarge = true;
            return false;
        }
        answer.body.append(data, size);
        return true;
    };
}

std::string Why(const HttpAnswer& answer, httplib::Error error, size_t cap,
                std::chrono::milliseconds deadline) {
    // The order matters: refusing an oversized answer also makes httplib report an error, which
    // would hide the real reason.
    if (answer.tooLarge) return "answer larger than " + std::to_string(cap) + " bytes";
    if (answer.timedOut) {
        char text[64];
        std::snprintf(text, sizeof text, "no whole answer within %.1f s",
                      static_cast<double>(deadline.count()) / 1000.0);
        return text;
    }
    if (!answer.error.empty()) return answer.error;
    return "no answer (" + httplib::to_string(error) + ")";
}

}  // namespace

// A failure is told by answer.error, with status left unassigned, even if the server's headers had
// arrived before the exchange broke off.
HttpAnswer HttpClient::Send(const HttpRequest& request) {
    HttpAnswer answer;
    HttpUrl url;
    if (!HttpUrl::Parse(request.url, url, answer.error)) return answer;
    const Clock::time_point deadline = Clock::now() + request.deadline;
    if (!Prepare(url.origin, deadline, request.deadline, answer.error)) return answer;

    httplib::Request req = Build(request, url, userAgent_);
    bool bodiless = false;
    Receive(req, answer, bodiless, request.maxAnswerBytes);
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool ok = client_->send(req, res, error);
    Finish();
    if (bodiless) return answer;
    if (!ok || answer.tooLarge) {
        {
            std::lock_guard lock(mutex_);
            // The clock is read as well, since a step timeout can end the exchange at the deadline
            // before the watchdog has marked it.
            answer.timedOut = expired_ || Clock::now() >= deadline;
            if (cancelled_) answer.error = "cancelled";
        }
        answer.error = Why(answer, error, request.maxAnswerBytes, request.deadline);
        // A partly received body is dropped, so callers never take a fragment for an answer.
        answer.body.clear();
        return answer;
    }
    answer.status = res.status;
    for (const auto& [key, value] : res.headers) answer.headers.emplace_back(key, value);
    return answer;
}

}  // namespace ks
