// Requests against loopback servers that misbehave on purpose: an answer far past the size cap
// is cut off at the cap, a server that trickles one byte at a time is cut off at the deadline,
// and the services go away within a second while such a server is still answering.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TestHttpServer.h"
#include "platform/services/EventUploader.h"
#include "platform/services/Gzip.h"
#include "platform/services/HttpClient.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/RemoteConfigFetch.h"
#include "platform/services/Services.h"

namespace ks {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Serves /huge (64 MiB, chunked or with its length declared), /trickle (a byte every 100 ms
// for at most 20 s) and /collect (the same trickle for a POST), counting the bytes it got out.
struct MisbehavingServer {
    static constexpr size_t kHugeBytes = 64 * 1024 * 1024;

    MisbehavingServer() {
        auto& s = server.server();
        s.Get("/huge-chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json",
                [this](size_t offset, httplib::DataSink& sink) { return Pour(offset, sink); });
        });
        s.Get("/huge-sized", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kHugeBytes, "application/json",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         return Pour(offset, sink);
                                     });
        });
        // 16 MiB of spaces in 16 KiB of gzip: the cap counts what it inflates to.
        s.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
            std::string body;
            EXPECT_TRUE(GzipCompress(std::string(16 * 1024 * 1024, ' '), body));
            res.set_header("Content-Encoding", "gzip");
            res.set_content(body, "application/octet-stream");
        });
        auto trickle = [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json", [this](size_t, httplib::DataSink& sink) { return Drip(sink); });
        };
        s.Get("/trickle", trickle);
        s.Post("/collect", trickle);
    }
    ~MisbehavingServer() { closing = true; }

    bool Pour(size_t offset, httplib::DataSink& sink) {
        if (offset >= kHugeBytes || closing) {
            sink.done();
            return true;
        }
        static const std::string chunk(64 * 1024, ' ');
        if (!sink.write(chunk.data(), chunk.size())) return false;
        sent += chunk.size();
        return true;
    }
    bool Drip(httplib::DataSink& sink) {
        const auto start = Clock::now();
        while (!closing && Clock::now() - start < 20s) {
            std::this_thread::sleep_for(100ms);
            if (!sink.is_writable() || !sink.write(" ", 1)) return false;
            ++sent;
        }
        return false;
    }

    test::TestHttpServer server;
    std::atomic<size_t> sent{0};
    std::atomic<bool> closing{false};
};

TEST(HttpLimits, AnAnswerPastTheCapIsCutOffNotReadWhole) {
    for (const char* path : {"/huge-chunked", "/huge-sized"}) {
        MisbehavingServer m;
        HttpClient client("test");
        HttpRequest req;
        req.url = m.server.Url(path);
        req.maxAnswerBytes = RemoteConfigFetch::kMaxBodyBytes;
        const HttpAnswer answer = client.Send(req);
        EXPECT_EQ(answer.status, 0) << path;
        EXPECT_TRUE(answer.tooLarge) << path;
        EXPECT_EQ(answer.error, "answer larger than 65536 bytes") << path;
        EXPECT_TRUE(answer.body.empty());
        // What the kernel's socket buffers took is all that left the server.
        EXPECT_LT(m.sent.load(), MisbehavingServer::kHugeBytes / 4) << path;
    }
}

TEST(HttpLimits, ACompressedAnswerIsCappedAtWhatItInflatesTo) {
    MisbehavingServer m;
    HttpClient client("test");
    HttpRequest req;
    req.url = m.server.Url("/bomb");
    const HttpAnswer answer = client.Send(req);
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.tooLarge);
    EXPECT_TRUE(answer.body.empty());
}

TEST(HttpLimits, ATricklingServerIsCutOffAtTheDeadline) {
    MisbehavingServer m;
    HttpClient client("test");
    HttpRequest req;
    req.url = m.server.Url("/trickle");
    req.deadline = 600ms;
    const HttpAnswer answer = client.Send(req);
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.timedOut);
    EXPECT_EQ(answer.error, "no whole answer within 0.6 s");
    EXPECT_LT(m.sent.load(), 30u);  // a read timeout alone would have taken all 200
}

TEST(HttpLimits, ARemoteFetchFromATricklingServerFailsAndKeepsTheDefaults) {
    MisbehavingServer m;
    test::TestWorld tw;
    ServiceSettings s;
    s.remoteConfigUrl = m.server.Url("/trickle");
    tw->Service<Services>().Configure(s);
    HttpRemoteConfig& remote = tw->Service<Services>().httpRemoteConfig();
    remote.SetDeadline(600ms);
    remote.SetDefaultsAsync({{"MaxLoseNumber", "3"}}, nullptr);
    std::optional<AsyncOutcome> outcome;
    Log::ClearCapture();
    remote.FetchAsync(0, [&](AsyncOutcome o) { outcome = o; });
    ASSERT_TRUE(test::FramesUntil(tw, [&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, AsyncOutcome::Failed);
    EXPECT_EQ(remote.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(test::TestWorld::Logged(
        "Remote configuration fetch failed: no whole answer within 0.6 s; the values in force "
        "stay"));
    EXPECT_EQ(remote.GetValue("MaxLoseNumber"), "3");
}

// The services go with their world: a fetch and an upload stuck on the trickling server are
// left behind within the second, not waited for.
TEST(HttpLimits, QuittingDoesNotWaitForASlowServer) {
    MisbehavingServer m;
    auto tw = std::make_unique<test::TestWorld>();
    ServiceSettings s;
    s.remoteConfigUrl = m.server.Url("/trickle");
    s.analyticsUrl = m.server.Url("/collect");
    Services& services = (*tw)->Service<Services>();
    services.Configure(s);
    services.remoteConfig().FetchAsync(0, nullptr);
    services.localAnalytics().LogEvent("PLAY_Light");
    services.localAnalytics().uploader()->Flush();
    // Both requests are under way once the server has dripped into each.
    ASSERT_TRUE(test::FramesUntil(*tw, [&] { return m.sent.load() >= 4; }));
    const auto start = Clock::now();
    tw.reset();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace ks
