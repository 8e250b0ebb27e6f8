/*
 * Runs the remote configuration service of a test world against a loopback server that gives one
 * fixed answer, and checks which values are in force afterwards. Fetched values are held apart
 * from those in use until an activation, and a failed fetch leaves the defaults standing. Every
 * operation reports through a callback in a later frame, so the fixture starts it and then steps
 * frames until the outcome arrives. The server's hit count shows whether a fetch reached the
 * network at all. The last test calls the body parser directly, without a server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "TestHttpServer.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/RemoteConfigFetch.h"
#include "platform/services/Services.h"
#include "platform/services/WallClock.h"

namespace ks {
namespace {

// What the local server answers on /config.
struct Answer {
    // The tests fill this by position, so the order of the fields matters: {302, "", "",
    // "text/plain", "/config"} is status, body, Retry-After, content type and Location. An empty
    // Retry-After or Location leaves that header out of the answer.
    int status = 200;
    std::string body;
    std::string retryAfter;
    std::string contentType = "application/json";
    std::string location;
};

struct RemoteFixture {
    explicit RemoteFixture(const Answer& answer, bool withUrl = true) {
        // The handler keeps its own copy of the answer, because the constructor's argument is
        // often a temporary that is gone before the first request.
        server.server().Get("/config",
                            [this, answer](const httplib::Request&, httplib::Response& res) {
                                // Atomic, since the server's thread raises it while the test reads
                                // it.
                                ++hits;
                                res.status = answer.status;
                                if (!answer.retryAfter.empty())
                                    res.set_header("Retry-After", answer.retryAfter);
                                if (!answer.location.empty())
                                    res.set_header("Location", answer.location);
                                res.set_content(answer.body, answer.contentType);
                            });
        ServiceSettings s;
        // Without this the URL keeps its default, although the server still runs and would answer.
        if (withUrl) s.remoteConfigUrl = server.Url("/config");
        tw->Service<Services>().Configure(s);
    }
    RemoteConfigService& remote() { return tw->Service<Services>().remoteConfig(); }
    // Runs one asynchronous operation to its completion on the main thread.
    AsyncOutcome Await(const std::function<void(RemoteConfigService::Done)>& start) {
        std::optional<AsyncOutcome> outcome;
        start([&](AsyncOutcome o) { outcome = o; });
        // Callers count on the callback arriving in a later frame, so a result that is already
        // there when the call returns is a failure.
        EXPECT_FALSE(outcome) << "completed inside the call";
        EXPECT_TRUE(test::FramesUntil(tw, [&] { return outcome.has_value(); }));
        return outcome.value_or(AsyncOutcome::Cancelled);
    }
    // An expiration of 0 means that no cached result holds the fetch back, so in these tests only
    // throttling can stop it from reaching the server.
    AsyncOutcome Fetch() {
        return Await([this](auto done) { remote().FetchAsync(0, std::move(done)); });
    }

    test::TestHttpServer server;
    // Declared after the server and so destroyed before it: the client side goes while the server
    // still exists.
    test::TestWorld tw;
    std::atomic<int> hits{0};
};

// Follows one value through all three states: the default 3, still 3 once the 5 has been fetched,
// and 5 after activation.
TEST(HttpRemoteConfig, FetchedValuesTakeOverOnlyOnceActivated) {
    RemoteFixture f({200, R"({"MaxLoseNumber":"5","Extra":"x"})", ""});
    EXPECT_EQ(f.Await([&](auto done) {
        f.remote().SetDefaultsAsync({{"MaxLoseNumber", "3"}, {"MaxTimeBetweenTwoLose", "45"}},
                                    std::move(done));
    }),
              AsyncOutcome::Completed);
    EXPECT_EQ(f.remote().GetValue("MaxLoseNumber"), "3");

    // Read before the fetch starts, as the lower bound for the fetch time that the service
    // reports.
    const WallClock::TimePoint before = f.tw->Service<Services>().clock().Now();
    EXPECT_EQ(f.Fetch(), AsyncOutcome::Completed);
    const RemoteConfigInfo info = f.remote().Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    EXPECT_GE(info.fetchTime, before);
    EXPECT_EQ(f.remote().GetValue("MaxLoseNumber"), "3") << "applied before activation";

    EXPECT_EQ(f.Await([&](auto done) { f.remote().ActivateAsync(std::move(done)); }),
              AsyncOutcome::Completed);
    EXPECT_EQ(f.remote().GetValue("MaxLoseNumber"), "5");
    EXPECT_EQ(f.remote().GetValue("MaxTimeBetweenTwoLose"), "45");  // not on the server
    EXPECT_EQ(f.remote().GetValue("Unknown"), "");
    // One hit in all: neither setting the defaults nor activating asks the server.
    EXPECT_EQ(f.hits.load(), 1);
}

TEST(HttpRemoteConfig, ThrottledAnswerHoldsFetchesUntilRetryAfter) {
    RemoteFixture f({429, "", "120"});
    EXPECT_EQ(f.Fetch(), AsyncOutcome::Failed);
    RemoteConfigInfo info = f.remote().Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The wait is counted from the moment the answer was handled, and a little time has passed
    // since, so just under 120 seconds remain.
    const double left =
        WallClock::SecondsBetween(f.tw->Service<Services>().clock().Now(), info.throttledEndTime);
    EXPECT_GT(left, 119.0);
    EXPECT_LE(left, 120.0);

    // While throttled the server is not asked again.
    EXPECT_EQ(f.Fetch(), AsyncOutcome::Failed);
    EXPECT_EQ(f.remote().Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // Still one hit, so the second failure was decided locally, even with a cache expiration of 0.
    EXPECT_EQ(f.hits.load(), 1);
}

struct BadCase {
    const char* name;
    Answer answer;
    bool withUrl;
};

// Adds nothing of its own; it only carries the parameter, and each test builds its RemoteFixture
// from that.
class FetchError : public ::testing::TestWithParam<BadCase> {};

TEST_P(FetchError, FailsWithErrorAndKeepsDefaults) {
    RemoteFixture f(GetParam().answer, GetParam().withUrl);
    f.Await([&](auto done) {
        f.remote().SetDefaultsAsync({{"MaxLoseNumber", "3"}}, std::move(done));
    });
    EXPECT_EQ(f.Fetch(), AsyncOutcome::Failed);
    EXPECT_EQ(f.remote().Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(f.remote().Info().lastFetchFailureReason, FetchFailureReason::Error);
    // Activating after a failed fetch must put nothing new in force. Several cases send a 5 in the
    // body, so a value taken from a refused answer would replace the default 3.
    f.Await([&](auto done) { f.remote().ActivateAsync(std::move(done)); });
    EXPECT_EQ(f.remote().GetValue("MaxLoseNumber"), "3");
}

// Several answers would be acceptable but for one detail: NotFound and Unavailable carry a good
// body under a bad status, HtmlPage has the wrong content type, and NumberValue has a number where
// a string is required. Unavailable sends no Retry-After and must count as Error, not Throttled.
// RedirectLoop points /config at itself, and RedirectNowhere sends no Location.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchError,
    ::testing::Values(BadCase{"NoUrl", {200, R"({"MaxLoseNumber":"5"})", ""}, false},
                      BadCase{"NotJson", {200, "MaxLoseNumber=5", ""}, true},
                      BadCase{"NotAnObject", {200, R"(["5"])", ""}, true},
                      BadCase{"NumberValue", {200, R"({"MaxLoseNumber":5})", ""}, true},
                      BadCase{"ServerError", {500, "", ""}, true},
                      BadCase{"NotFound", {404, R"({"MaxLoseNumber":"5"})", ""}, true},
                      BadCase{"Unavailable", {503, R"({"MaxLoseNumber":"5"})", ""}, true},
                      BadCase{"HtmlPage", {200, R"({"MaxLoseNumber":"5"})", "", "text/html"}, true},
                      BadCase{"RedirectLoop", {302, "", "", "text/plain", "/config"}, true},
                      BadCase{"RedirectNowhere", {301, "", "", "text/plain", ""}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRemoteConfig, ParseValuesAcceptsOnlyAnObjectOfStrings) {
    struct Case {
        const char* body;
        bool ok;
    };
    // An empty object and an empty value are accepted. An empty key, a null, a nested object, a
    // bare string and a body cut short are refused.
    const Case cases[] = {{R"({})", true},          {R"({"a":"1","b":""})", true},
                          {R"({"a":null})", false}, {R"({"a":{"b":"c"}})", false},
                          {R"("text")", false},     {R"({"":"x"})", false},
                          {R"({"a":"1")", false}};
    for (const Case& c : cases) {
        // New for each case, so an error text left by one case can't be taken for the result of
        // the next. The text must be set exactly when parsing fails.
        std::map<std::string, std::string> out;
        std::string error;
        EXPECT_EQ(RemoteConfigFetch::ParseValues(c.body, out, error), c.ok) << c.body;
        EXPECT_EQ(error.empty(), c.ok) << c.body;
    }
}

}  // namespace
}  // namespace ks
