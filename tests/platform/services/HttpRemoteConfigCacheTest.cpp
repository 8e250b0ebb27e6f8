// Remote configuration as a plain web server serves it: the ETag goes back as If-None-Match
// and a 304 keeps the values, Cache-Control max-age holds off the next request (the caller's
// cache expiration still the floor), gzip is asked for, and the game names itself.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "TestHttpServer.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/RemoteConfigFetch.h"
#include "platform/services/Services.h"

namespace ks {
namespace {

// Serves `body` with `etag` and `cacheControl`, answering 304 to a matching If-None-Match.
struct CachingServer {
    // Answers and records under one mutex, since the handler runs on the server's thread while
    // tests change the content. Every request for the served file counts as a hit, including one
    // answered 304.
    CachingServer() {
        server.server().Get("/tunables.json",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                ++hits;
                                lastIfNoneMatch = req.get_header_value("If-None-Match");
                                lastAcceptEncoding = req.get_header_value("Accept-Encoding");
                                lastUserAgent = req.get_header_value("User-Agent");
                                if (!cacheControl.empty())
                                    res.set_header("Cache-Control", cacheControl);
                                res.set_header("ETag", etag);
                                // An exact string comparison, quotes included. The first request
                                // carries no If-None-Match, which reads as an empty string and so
                                // can't match the tag.
                                if (lastIfNoneMatch == etag) {
                                    res.status = 304;
                                    return;
                                }
                                res.set_content(body, "application/json");
                            });
        // A moved file: a permanent redirect to the one that is served.
        server.server().Get("/old/tunables.json",
                            [](const httplib::Request&, httplib::Response& res) {
                                res.status = 301;
                                // Relative on purpose: from /old/tunables.json, ".." leads to the
                                // root, giving /tunables.json. This handler doesn't touch `hits`,
                                // so only the request that follows the redirect is counted.
                                res.set_header("Location", "../tunables.json");
                            });
        ServiceSettings s;
        s.remoteConfigUrl = server.Url("/tunables.json");
        tw->Service<Services>().Configure(s);
    }
    RemoteConfigService& remote() { return tw->Service<Services>().remoteConfig(); }
    // Starts an operation and steps frames until its callback has set `outcome`. If the callback
    // never comes, the expectation fails and Cancelled is returned, so the empty optional is not
    // read.
    AsyncOutcome Run(const std::function<void(RemoteConfigService::Done)>& start) {
        std::optional<AsyncOutcome> outcome;
        start([&](AsyncOutcome o) { outcome = o; });
        EXPECT_TRUE(test::FramesUntil(tw, [&] { return outcome.has_value(); }));
        return outcome.value_or(AsyncOutcome::Cancelled);
    }
    // A fetch with the game's cache expiration of zero, then activation; the value then read.
    std::string FetchAndRead(double cacheExpiration = 0) {
        // With an expiration of 0 only the server's max-age can hold the request off. A fetch that
        // is held off, or answered 304, must still report Completed and Success, since this helper
        // checks for both each time.
        EXPECT_EQ(Run([&](auto d) { remote().FetchAsync(cacheExpiration, std::move(d)); }),
                  AsyncOutcome::Completed);
        EXPECT_EQ(remote().Info().lastFetchStatus, LastFetchStatus::Success);
        // The activation's outcome is not checked; the value read after it is what the tests
        // compare.
        Run([&](auto d) { remote().ActivateAsync(std::move(d)); });
        return remote().GetValue("MaxLoseNumber");
    }
    // Body and tag change under one lock, so the handler can't send the new body with the old tag.
    void Serve(const std::string& newBody, const std::string& newEtag) {
        std::lock_guard lock(mutex);
        body = newBody;
        etag = newEtag;
    }
    int Hits() {
        std::lock_guard lock(mutex);
        return hits;
    }

    test::TestHttpServer server;
    test::TestWorld tw;
    std::mutex mutex;
    std::string body = R"({"MaxLoseNumber":"5"})";
    std::string etag = "\"v1\"";
    // While this is empty no Cache-Control header is sent, so each fetch with an expiration of 0
    // reaches the server.
    std::string cacheControl;
    int hits = 0;
    std::string lastIfNoneMatch, lastAcceptEncoding, lastUserAgent;
};

// Three fetches get 200, 304 and 200. The log is cleared before the second, so the message about
// unchanged values must come from that one.
TEST(HttpRemoteConfigCache, A304KeepsTheValuesOfTheLastETag) {
    CachingServer s;
    EXPECT_EQ(s.FetchAndRead(), "5");
    EXPECT_EQ(s.lastIfNoneMatch, "");
    Log::ClearCapture();
    EXPECT_EQ(s.FetchAndRead(), "5");
    EXPECT_EQ(s.lastIfNoneMatch, "\"v1\"");
    EXPECT_TRUE(test::TestWorld::Logged("Remote configuration unchanged on the server (304)"));
    // The client still offers "v1", which no longer matches, so the server sends the whole new
    // body.
    s.Serve(R"({"MaxLoseNumber":"7"})", "\"v2\"");
    EXPECT_EQ(s.FetchAndRead(), "7");
    EXPECT_EQ(s.Hits(), 3);
}

TEST(HttpRemoteConfigCache, MaxAgeHoldsOffTheNextRequest) {
    CachingServer s;
    s.cacheControl = "public, max-age=60";
    EXPECT_EQ(s.FetchAndRead(), "5");
    // The content changes straight away, so a request made too early would show in the value as
    // well as in the hit count.
    s.Serve(R"({"MaxLoseNumber":"9"})", "\"v2\"");
    s.tw.Seconds(30);
    EXPECT_EQ(s.FetchAndRead(), "5") << "asked again within max-age";
    EXPECT_EQ(s.Hits(), 1);
    // 30 and 31 seconds make 61, just past the max-age of 60, so this fetch goes out and brings
    // the 9.
    s.tw.Seconds(31);
    EXPECT_EQ(s.FetchAndRead(), "9");
    EXPECT_EQ(s.Hits(), 2);
    // The caller's own cache expiration stays the floor when the server's is shorter.
    s.cacheControl = "max-age=1";
    s.Serve(R"({"MaxLoseNumber":"11"})", "\"v3\"");
    // The last answer came with max-age=60, and 61 seconds outlast that, so only the caller's 100
    // seconds still hold the request back. The value stays 9 and the server isn't asked.
    s.tw.Seconds(61);
    EXPECT_EQ(s.FetchAndRead(100), "9");
    EXPECT_EQ(s.Hits(), 2);
}

TEST(HttpRemoteConfigCache, ARedirectIsFollowed) {
    CachingServer s;
    // Replaces the URL that the fixture's constructor configured, so the fetch begins at the moved
    // address.
    s.tw->Service<Services>().httpRemoteConfig().SetUrl(s.server.Url("/old/tunables.json"));
    EXPECT_EQ(s.FetchAndRead(), "5");
    EXPECT_EQ(s.Hits(), 1);
}

TEST(HttpRemoteConfigCache, AsksForGzipAndNamesTheGame) {
    CachingServer s;
    EXPECT_EQ(s.FetchAndRead(), "5");
    // Exactly "gzip", with no other encoding offered.
    EXPECT_EQ(s.lastAcceptEncoding, "gzip");
    EXPECT_EQ(s.lastUserAgent, ClientInfo::UserAgent());
    EXPECT_TRUE(s.lastUserAgent.starts_with(std::string(ClientInfo::kGameName) + "/" +
                                            ClientInfo::kGameVersion));
}

TEST(HttpRemoteConfigCache, HeaderValuesAreReadAsServersWriteThem) {
    struct MaxAgeCase {
        const char* header;
        int seconds;
    };
    // Directive names match in any letter case and may stand anywhere in the list. no-cache wins
    // over a max-age beside it, a value that isn't a number counts as 0, and one too large is held
    // to the cap.
    for (const MaxAgeCase& c : {MaxAgeCase{"", 0},
                                {"max-age=300", 300},
                                {"public, MAX-AGE=120, must-revalidate", 120},
                                {"no-cache, max-age=300", 0},
                                {"max-age=abc", 0},
                                {"max-age=99999999999", RemoteConfigFetch::kMaxAgeCapSeconds}})
        EXPECT_EQ(RemoteConfigFetch::MaxAge(c.header), c.seconds) << c.header;
    struct ResolveCase {
        const char* location;
        const char* url;
    };
    // The base is /cfg/t.json?x=1. A relative name replaces the last segment and drops the base's
    // query, so t2.json becomes /cfg/t2.json. In /a/./b/../../c.json the two ".." remove b and
    // then a, leaving /c.json, and extra ".." stop at the root.
    for (const ResolveCase& c :
         {ResolveCase{"https://cdn.example/t.json", "https://cdn.example/t.json"},
          {"/v2/t.json", "http://h:8/v2/t.json"},
          {"t2.json", "http://h:8/cfg/t2.json"},
          {"../t.json?v=2", "http://h:8/t.json?v=2"},
          {"/a/./b/../../c.json", "http://h:8/c.json"},
          {"../../../x", "http://h:8/x"}})
        EXPECT_EQ(RemoteConfigFetch::Resolve("http://h:8/cfg/t.json?x=1", c.location), c.url);
    // A count of seconds is taken as it stands; the date form, which HTTP also allows, isn't
    // worked out but gives the default throttle time.
    EXPECT_EQ(RemoteConfigFetch::RetryAfter("120"), 120);
    EXPECT_EQ(RemoteConfigFetch::RetryAfter("Wed, 21 Oct 2015 07:28:00 GMT"),
              RemoteConfigFetch::kDefaultThrottleSeconds);
}

}  // namespace
}  // namespace ks
