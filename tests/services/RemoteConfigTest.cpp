// The lose-frequency tunables from a real local configuration server, through the scene's
// RemoteConfig into the ads manager and the stored fallbacks.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "gameflow/SavedKeys.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/services/TestHttpServer.h"
#include "platform/storage/SettingsService.h"
#include "services/AdsManager.h"
#include "support/TestWorld.h"

namespace {

struct Served {
    int status = 200;
    std::string body;
    std::string retryAfter;
};

class RemoteConfigTest : public ::testing::Test {
  protected:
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
    int Stored(const std::string& key) {
        return tw->Service<ks::SettingsService>().store().GetInt(key, -1);
    }

    ks::test::TestHttpServer server;
    ks::test::TestWorld tw;
};

TEST_F(RemoteConfigTest, ServedCountReachesTheAdsManagerAndIsStored) {
    Start({200, R"({"MaxLoseNumber":"5"})", ""});
    ASSERT_TRUE(UntilLogged("Data fetched......"));
    EXPECT_EQ(ads().maxLoseNumber, 5);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);  // not served: the stored or default value
    EXPECT_EQ(Stored(SavedKeys::LastMaxLoseNumber), 5);
    EXPECT_EQ(Stored(SavedKeys::LastMaxTimeBetweenTwoLose), 45);
}

TEST_F(RemoteConfigTest, ValueThatIsNotADecimalIntegerIsNotApplied) {
    Start({200, R"({"MaxLoseNumber":"five","MaxTimeBetweenTwoLose":"30"})", ""});
    ASSERT_TRUE(UntilLogged("Remote data loaded and ready"));
    tw.Frames(2);
    EXPECT_EQ(ads().maxLoseNumber, 3);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);
    EXPECT_EQ(Stored(SavedKeys::LastMaxLoseNumber), 3);
}

TEST_F(RemoteConfigTest, ThrottledFetchIsLoggedAndChangesNothing) {
    Start({429, "", "120"});
    ASSERT_TRUE(UntilLogged("Fetch throttled until "));
    EXPECT_EQ(ads().maxLoseNumber, 3);
    EXPECT_EQ(ads().maxTimeBetweenTwoLose, 45);
    EXPECT_FALSE(ks::test::TestWorld::Logged("Data fetched......"));
}

}  // namespace
