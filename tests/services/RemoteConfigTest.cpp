// The lose-frequency tunables from a real local configuration server, through the scene's
// RemoteConfig into the ads manager and the stored fallbacks.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/services/TestHttpServer.h"
#include "platform/storage/SettingsService.h"
#include "services/AdsManager.h"
#include "shared/SavedKeys.h"
#include "support/TestWorld.h"

namespace {

// The tests fill this by position: status, body, retryAfter. An empty retryAfter sends no such
// header.
struct Served {
    int status = 200;
    std::string body;
    std::string retryAfter;
};

// Finds the text anywhere in a line, while UntilLogged accepts it at the start of a line only.
bool LoggedPart(const std::string& part) {
    for (const auto& l : ks::Log::Peek())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

class RemoteConfigTest : public ::testing::Test {
  protected:
    // The order matters: the route must exist and the services must know its address before the
    // scene loads and its fetch goes out. The handler keeps its own copy of the answer because it
    // runs after Start has returned, when the caller's temporary is gone.
    void Start(const Served& served) {
        server.server().Get("/config", [served](const httplib::Request&, httplib::Response& res) {
            res.status = served.status;
            if (!served.retryAfter.empty()) res.set_header("Retry-After", served.retryAfter);
            res.set_content(served.body, "application/json");
        });
        GameLaunch launch;
        launch.services.remoteConfigUrl = server.Url("/config");
        tw->Service<ks::Services>().Configure(launch.services);
        LoadGameScene(tw.world(), launch);
    }
    // Frames until `line` has been logged (the fetch's outcome), within the helper's limit.
    bool UntilLogged(const std::string& prefix) {
        return ks::test::FramesUntil(tw, [&] {
            for (const auto& l : ks::Log::Peek())
                if (l.text.rfind(prefix, 0) == 0) return true;
            return false;
        });
    }
    AdsManager& ads() { return *AdsManager::Instance.get(); }
    // The fallback of -1 lies outside both tunables' ranges, so a key that was never stored can't
    // pass for a real value.
    int Stored(const std::string& key) {
        return tw->Service<ks::SettingsService>().store().GetInt(key, -1);
    }

    // Declared before the world and so destroyed after it: the server outlives the scene that
    // talks to it.
    ks::test::TestHttpServer server;
    ks::test::TestWorld tw;
};

TEST_F(RemoteConfigTest, ServedCountReachesTheAdsManagerAndIsStored) {
    Start({200, R"({"MaxLoseNumber":"5"})", ""});
    ASSERT_TRUE(UntilLogged("Data fetched......"));
    EXPECT_EQ(ads().maxLoseNumber, 5);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);  // not served: the stored or default value
    EXPECT_EQ(Stored(SavedKeys::LastMaxLoseNumber), 5);
    // The value in force is stored even though the server sent none for it.
    EXPECT_EQ(Stored(SavedKeys::LastMaxTimeBetweenTwoLose), 45);
}

TEST_F(RemoteConfigTest, ValueThatIsNotADecimalIntegerIsNotApplied) {
    // The 30 is well formed, yet the time stays at 45: one bad value keeps its partner from being
    // applied too.
    Start({200, R"({"MaxLoseNumber":"five","MaxTimeBetweenTwoLose":"30"})", ""});
    ASSERT_TRUE(UntilLogged("Remote data loaded and ready"));
    tw.Frames(2);
    EXPECT_EQ(ads().maxLoseNumber, 3);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);
    EXPECT_EQ(Stored(SavedKeys::LastMaxLoseNumber), 3);
}

// Out-of-range tunables are refused like malformed ones, and the log line gives the range.
TEST_F(RemoteConfigTest, ValuesOutsideTheirRangeAreRefusedWithTheRangeLogged) {
    // Each case pairs one good value with one bad one, the bad one in a different place each time.
    // In the second, the valid 2 is dropped along with -5, so the count stays at 3.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"MaxLoseNumber":"0","MaxTimeBetweenTwoLose":"30"})",
         "Remote MaxLoseNumber = 0 is outside 1..100"},
        {R"({"MaxLoseNumber":"2","MaxTimeBetweenTwoLose":"-5"})",
         "Remote MaxTimeBetweenTwoLose = -5 is outside 1..86400"},
    };
    for (const auto& [body, line] : cases) {
        // A world and server for each case, in place of the fixture's, so nothing applied or
        // stored in one case reaches the next. The fixture's own world never loads a scene here.
        ks::test::TestWorld world;
        ks::test::TestHttpServer http;
        http.server().Get(
            "/config", [body = std::string(body)](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, "application/json");
            });
        GameLaunch launch;
        launch.services.remoteConfigUrl = http.Url("/config");
        world->Service<ks::Services>().Configure(launch.services);
        LoadGameScene(world.world(), launch);
        ASSERT_TRUE(ks::test::FramesUntil(world, [&] { return LoggedPart(line); })) << body;
        world.Frames(2);
        EXPECT_EQ(AdsManager::Instance->maxLoseNumber, 3) << body;
        EXPECT_EQ(AdsManager::Instance->maxTimeBetweenTwoLose, 45) << body;
        // Read directly, since Stored() looks into the fixture's world and not this one.
        EXPECT_EQ(
            world->Service<ks::SettingsService>().store().GetInt(SavedKeys::LastMaxLoseNumber), 3)
            << body;
    }
}

// A bad value stored by an earlier version falls back to the default instead of ruling.
TEST_F(RemoteConfigTest, AStoredValueOutsideItsRangeFallsBackToTheDefault) {
    // Set before Start, because loading the scene brings up the code that reads it. The 503 then
    // serves no value that could hide the fallback from 0 to 3.
    tw->Service<ks::SettingsService>().store().SetInt(SavedKeys::LastMaxLoseNumber, 0);
    Start({503, "", ""});
    ASSERT_TRUE(UntilLogged("Fetch"));
    tw.Frames(2);
    EXPECT_EQ(ads().maxLoseNumber, 3);
    EXPECT_TRUE(LoggedPart("Stored LastMaxLoseNumber = 0 is outside 1..100"));
}

TEST_F(RemoteConfigTest, ThrottledFetchIsLoggedAndChangesNothing) {
    Start({429, "", "120"});
    // This line alone would not rule out a success logged as well, hence the last check below.
    ASSERT_TRUE(UntilLogged("Fetch throttled until "));
    EXPECT_EQ(ads().maxLoseNumber, 3);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);
    EXPECT_FALSE(ks::test::TestWorld::Logged("Data fetched......"));
}

}  // namespace
