// The uploader against a loopback collector: batches of at most 100 in order with one request
// in flight, gzip until the collector refuses it, back-off on failure, Retry-After on 429 and
// 503, and lines leaving the queue only once acknowledged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "platform/services/EventQueue.h"
#include "platform/services/EventUploader.h"
#include "platform/services/Reachability.h"

namespace ks {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A collector that records every request and answers from a script of statuses (then 200).
struct Collector {
    // One POST as the collector saw it; `at` is taken after the handler's pause, so differences
    // between two entries measure the gap between requests and can be compared with the back-off.
    struct Request {
        std::vector<std::string> lines;
        bool gzip = false;
        Clock::time_point at;
    };

    // The handler counts itself in, pauses, then records the request and picks the answer under
    // the mutex. The counting happens before the lock, so a request that is still waiting for the
    // mutex also counts as in flight.
    Collector() {
        server.server().Post("/c", [this](const httplib::Request& req, httplib::Response& res) {
            const int now = ++inFlight;
            int seen = maxInFlight.load();
            // Raises the maximum without a lock: a failed exchange reloads `seen`, so the loop
            // ends either when `now` is stored or when another thread has already recorded a value
            // at least as high.
            while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(5ms);  // long enough for a second request to overlap
            std::lock_guard lock(mutex);
            Request r{{}, req.get_header_value("Content-Encoding") == "gzip", Clock::now()};
            std::istringstream in(req.body);
            // One event per line. getline drops the newline, and a newline at the very end adds no
            // empty entry, so a batch of 100 events gives 100 entries.
            for (std::string line; std::getline(in, line);) r.lines.push_back(line);
            requests.push_back(r);
            // The request's own index picks its script entry. With a script of {{415, ""}},
            // request 0 gets 415 and request 1 onwards gets 200.
            const size_t n = requests.size() - 1;
            res.status = n < script.size() ? script[n].first : 200;
            if (n < script.size() && !script[n].second.empty())
                res.set_header("Retry-After", script[n].second);
            // Lowered before the handler returns, and so before the answer goes out. A client that
            // waits for each answer therefore never pushes the count above 1.
            --inFlight;
        });
    }
    HttpUrl Url() {
        HttpUrl url;
        std::string error;
        EXPECT_TRUE(HttpUrl::Parse(server.Url("/c"), url, error));
        return url;
    }
    // Joins the lines of the requests that were answered 2xx, working out each status again from
    // the script by index. A batch refused three times and then accepted appears once. It locks
    // the mutex itself, so a test must call it before taking that lock or after releasing it.
    std::vector<std::string> Delivered() {
        std::lock_guard lock(mutex);
        std::vector<std::string> all;
        for (size_t i = 0; i < requests.size(); ++i) {
            const int status = i < script.size() ? script[i].first : 200;
            if (status >= 200 && status < 300)
                all.insert(all.end(), requests[i].lines.begin(), requests[i].lines.end());
        }
        return all;
    }

    // Filled by the tests before the uploader exists, because they write it without holding the
    // mutex that the handler reads it under.
    std::vector<std::pair<int, std::string>> script;  // status, Retry-After
    std::mutex mutex;
    std::vector<Request> requests;
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    // Declared last, so it is built after and destroyed before the fields that its handler uses
    // through `this`.
    test::TestHttpServer server;
};

// Event(7) gives {"id":"x-1-7"}. The text holds no newline, which the collector's split into lines
// depends on, and the number makes each event distinct, so loss, repetition or reordering shows in
// a comparison.
std::string Event(int i) {
    return R"({"id":"x-1-)" + std::to_string(i) + R"("})";
}

// Waits short enough for a test: the retry steps run 20, 40, 80 ms and then stay at 80.
EventUploader::Policy Quick() {
    EventUploader::Policy p;
    p.batchWindow = 20ms;
    p.firstRetry = 20ms;
    p.maxRetry = 80ms;
    return p;
}

// 250 events must arrive as 100, 100 and 50. The queue is filled before the uploader is built, so
// the batch sizes don't depend on how fast the test appends.
TEST(EventUploader, SendsInOrderedBatchesOfAtMostAHundredOneAtATime) {
    Collector c;
    auto queue = std::make_shared<EventQueue>();
    std::vector<std::string> sent;
    for (int i = 0; i < 250; ++i) {
        sent.push_back(Event(i));
        queue->Append(sent.back());
    }
    EventUploader up(c.Url(), queue, nullptr, Quick());
    up.Notify();
    ASSERT_TRUE(up.WaitEmpty(10s));
    EXPECT_EQ(c.Delivered(), sent);
    std::lock_guard lock(c.mutex);
    ASSERT_EQ(c.requests.size(), 3u);
    EXPECT_EQ(c.requests[0].lines.size(), 100u);
    EXPECT_EQ(c.requests[2].lines.size(), 50u);
    EXPECT_TRUE(c.requests[0].gzip);
    // The handler's 5 ms pause gives a second request time to overlap, so a maximum of 1 shows
    // that the uploader waited for each answer.
    EXPECT_EQ(c.maxInFlight.load(), 1);
    EXPECT_EQ(up.stats().batchesSent, 3u);
}

TEST(EventUploader, AFewEventsWaitForTheBatchWindow) {
    Collector c;
    auto queue = std::make_shared<EventQueue>();
    EventUploader::Policy p = Quick();
    // An hour is far beyond the test's run time, and three events are far from a batch of 100, so
    // neither limit can cause a send before WaitEmpty does.
    p.batchWindow = 1h;
    EventUploader up(c.Url(), queue, nullptr, p);
    for (int i = 0; i < 3; ++i) {
        queue->Append(Event(i));
        up.Notify();
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(c.Delivered().empty()) << "sent before the window or a full batch";
    ASSERT_TRUE(up.WaitEmpty(10s));  // a flush sends them together
    EXPECT_EQ(c.Delivered().size(), 3u);
    std::lock_guard lock(c.mutex);
    EXPECT_EQ(c.requests.size(), 1u);
}

TEST(EventUploader, FailuresBackOffAndKeepTheEventsUntilAcknowledged) {
    Collector c;
    // Three refusals and then the default 200 make four requests. The 404 is retried like the 5xx
    // answers; it does not make the uploader drop the batch.
    c.script = {{500, ""}, {502, ""}, {404, ""}};
    auto queue = std::make_shared<EventQueue>();
    for (int i = 0; i < 5; ++i) queue->Append(Event(i));
    EventUploader up(c.Url(), queue, nullptr, Quick());
    up.Notify();
    ASSERT_TRUE(up.WaitEmpty(10s));
    std::lock_guard lock(c.mutex);
    ASSERT_EQ(c.requests.size(), 4u);
    for (const auto& r : c.requests) EXPECT_EQ(r.lines.size(), 5u);  // the same batch again
    // Each wait is at least half its step: 20, 40, 80 ms doubled, capped.
    EXPECT_GE(c.requests[1].at - c.requests[0].at, 10ms);
    // The third wait has the 80 ms step, so at least half of it, 40 ms, must pass.
    EXPECT_GE(c.requests[3].at - c.requests[2].at, 40ms);
    EXPECT_EQ(up.stats().failures, 3u);
}

TEST(EventUploader, RetryAfterOn429And503IsHonoured) {
    for (int status : {429, 503}) {
        // A new collector for each status, so the script and the request count start again at
        // zero.
        Collector c;
        c.script = {{status, "1"}};
        auto queue = std::make_shared<EventQueue>();
        queue->Append(Event(1));
        EventUploader up(c.Url(), queue, nullptr, Quick());
        up.Notify();
        ASSERT_TRUE(up.WaitEmpty(10s)) << status;
        std::lock_guard lock(c.mutex);
        ASSERT_EQ(c.requests.size(), 2u) << status;
        // The header asks for one second, checked with 50 ms to spare. Quick() caps its own
        // back-off at 80 ms, so a gap this long can only come from Retry-After.
        EXPECT_GE(c.requests[1].at - c.requests[0].at, 950ms) << status;
        EXPECT_EQ(up.stats().throttled, 1u);
    }
}

TEST(EventUploader, ACollectorThatRefusesGzipGetsPlainLines) {
    Collector c;
    // 415 is Unsupported Media Type. The refused event stays queued and goes again uncompressed,
    // and the stats show that gzip is then off.
    c.script = {{415, ""}};
    auto queue = std::make_shared<EventQueue>();
    queue->Append(Event(1));
    EventUploader up(c.Url(), queue, nullptr, Quick());
    up.Notify();
    ASSERT_TRUE(up.WaitEmpty(10s));
    std::lock_guard lock(c.mutex);
    ASSERT_EQ(c.requests.size(), 2u);
    EXPECT_TRUE(c.requests[0].gzip);
    EXPECT_FALSE(c.requests[1].gzip);
    EXPECT_EQ(c.requests[1].lines, std::vector<std::string>{Event(1)});
    EXPECT_FALSE(up.stats().gzip);
}

TEST(EventUploader, WhatADeadCollectorLeftIsSentByTheNextRun) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory,
    // and the removal below clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("ks-uploader-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<std::string> sent;
    {
        HttpUrl dead;
        std::string error;
        ASSERT_TRUE(HttpUrl::Parse("http://127.0.0.1:9/c", dead, error));  // discard: refused
        auto queue = std::make_shared<EventQueue>(dir.string());
        EventUploader up(dead, queue, nullptr, Quick());
        // 120 events are more than one batch of 100, so the second run has to keep the order
        // across a batch boundary too.
        for (int i = 0; i < 120; ++i) {
            sent.push_back(Event(i));
            queue->Append(sent.back());
            up.Notify();
        }
        // Nothing accepts the events, so the wait must run out and report false. The block then
        // destroys the uploader and its queue before the next run opens the same directory.
        EXPECT_FALSE(up.WaitEmpty(200ms));
        EXPECT_GE(up.stats().failures, 1u);
    }
    Collector c;
    // Nothing is appended to this queue, so whatever the collector receives was read back from the
    // directory.
    auto queue = std::make_shared<EventQueue>(dir.string());
    EventUploader up(c.Url(), queue, nullptr, Quick());
    up.Notify();
    ASSERT_TRUE(up.WaitEmpty(10s));
    EXPECT_EQ(c.Delivered(), sent);
    fs::remove_all(dir);
}

// The flag is atomic because the test flips it while the uploader is polling it.
struct Switch final : Reachability {
    [[nodiscard]] bool IsInternetReachable() const override { return online.load(); }
    std::atomic<bool> online{true};
};

TEST(EventUploader, NothingGoesWhileOfflineAndAFailedBatchGoesAgainOnceOnline) {
    Collector c;
    c.script = {{502, ""}};
    auto queue = std::make_shared<EventQueue>();
    queue->Append(Event(1));
    // Declared before the uploader, which gets its plain address, so it outlives the uploader.
    Switch network;
    EventUploader::Policy p = Quick();
    p.firstRetry = 1h;  // only coming back online can end this back-off early
    p.maxRetry = 1h;
    p.reachabilityPoll = 10ms;
    EventUploader up(c.Url(), queue, &network, p);
    up.Flush();
    // Waits up to 10 s for the 502 to be counted. Going offline earlier could stop the first
    // attempt instead of testing what follows it.
    for (int i = 0; i < 1000 && up.stats().failures == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(up.stats().failures, 1u);
    network.online = false;
    queue->Append(Event(2));
    up.Flush();
    // 200 ms spans about twenty polls of 10 ms, and even the explicit flush must send nothing in
    // that time.
    std::this_thread::sleep_for(200ms);
    {
        // The inner block frees the mutex before the network returns; the handler needs it to
        // answer, and Delivered() locks it again.
        std::lock_guard lock(c.mutex);
        EXPECT_EQ(c.requests.size(), 1u) << "tried while offline";
    }
    network.online = true;
    // The back-off lasts an hour, so emptying the queue within 10 s shows that coming back online
    // cut it short.
    ASSERT_TRUE(up.WaitEmpty(10s));
    EXPECT_EQ(c.Delivered(), (std::vector<std::string>{Event(1), Event(2)}));
}

}  // namespace
}  // namespace ks
