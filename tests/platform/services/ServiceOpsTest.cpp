/*
 * Checks the operations through which an automation client steers the services with JSON lines. An
 * operation fills in an answer and returns true, or returns false with an error text. The tests
 * call the operations directly and then look at the services themselves, which shows that a
 * refused line left them unchanged. The last test finds an operation by name in the protocol's
 * registry instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/ProtocolOps.h"
#include "platform/services/InterfaceReachability.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/ServiceOps.h"
#include "platform/services/Services.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

TEST(ServiceOps, AdsAppliesAValidLineAndRefusesABadOneWhole) {
    test::TestWorld tw;
    Services& s = tw->Service<Services>();
    Json answer;
    std::string error;
    // These values differ from the ones in the bad lines below, so any part of a bad line that got
    // through would show.
    ASSERT_TRUE(ServiceOps::Ads(s, Json{{"fill", 0.25}, {"loadSeconds", 2}, {"failDisplay", true}},
                                answer, error));
    EXPECT_FLOAT_EQ(s.adNetwork().fill(), 0.25f);
    EXPECT_FLOAT_EQ(s.adNetwork().loadSeconds(), 2.0f);
    EXPECT_TRUE(s.adNetwork().failDisplay());
    EXPECT_EQ(answer["fill"], 0.25);

    // The first and last lines pair a good value with a bad one. Applying fields as they are read
    // would leave a load time of 1 or a fill of 0.5 behind, so the whole line has to be checked
    // before anything is set.
    const Json bad[] = {
        {{"fill", 1.5}, {"loadSeconds", 1}},
        {{"fill", "full"}},
        {{"loadSeconds", -1}},
        {{"fill", 0.5}, {"failDisplay", "no"}},
    };
    for (const Json& line : bad) {
        // Cleared each time, so that the text from the previous line cannot pass for a new one.
        error.clear();
        EXPECT_FALSE(ServiceOps::Ads(s, line, answer, error)) << line.dump();
        EXPECT_FALSE(error.empty()) << line.dump();
        EXPECT_FLOAT_EQ(s.adNetwork().fill(), 0.25f) << line.dump();
        EXPECT_FLOAT_EQ(s.adNetwork().loadSeconds(), 2.0f) << line.dump();
        EXPECT_TRUE(s.adNetwork().failDisplay()) << line.dump();
    }
}

TEST(ServiceOps, AdActsOnTheAdOnScreen) {
    test::TestWorld tw;
    Services& s = tw->Service<Services>();
    LocalAdNetwork& ads = s.adNetwork();
    // No load time, so the ad is ready within the few frames stepped below.
    ads.SetLoadSeconds(0);
    ads.Initialize();
    tw.Frame();
    ads.LoadRewardedAd("r");
    tw.Frames(2);
    Json answer;
    std::string error;
    // The ad is loaded but not shown, and only a shown ad can be acted on.
    EXPECT_FALSE(ServiceOps::Ad(s, Json{{"action", "close"}}, answer, error));
    EXPECT_EQ(error, "no ad is on screen");

    ads.ShowRewardedAd("r");
    // A line without an action just reports which overlay is up.
    ASSERT_TRUE(ServiceOps::Ad(s, Json::object(), answer, error));
    EXPECT_EQ(answer["overlay"], "Rewarded");
    // The refused action leaves the ad on screen, since "watch" still finds it below.
    EXPECT_FALSE(ServiceOps::Ad(s, Json{{"action", "skip"}}, answer, error));
    int rewards = 0;
    // The listener has to be in place before the ad is watched, or the reward would go uncounted.
    ads.rewardedEvents.rewardReceived.Add(
        [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    ASSERT_TRUE(ServiceOps::Ad(s, Json{{"action", "watch"}}, answer, error));
    EXPECT_EQ(answer["overlay"], "None");
    tw.Frame();
    EXPECT_EQ(rewards, 1);
}

TEST(ServiceOps, NetworkOverridesReachability) {
    test::TestWorld tw;
    Services& s = tw->Service<Services>();
    Json answer;
    std::string error;
    EXPECT_TRUE(s.reachability().IsInternetReachable());  // headless default
    ASSERT_TRUE(ServiceOps::Network(s, Json{{"online", false}}, answer, error));
    EXPECT_EQ(answer["online"], false);
    EXPECT_FALSE(s.reachability().IsInternetReachable());
    // The number 0 is not accepted as false, and the earlier override stays in force.
    EXPECT_FALSE(ServiceOps::Network(s, Json{{"online", 0}}, answer, error));
    EXPECT_FALSE(s.reachability().IsInternetReachable());
}

TEST(ServiceOps, EventsListsNamesSinceTheLastCall) {
    test::TestWorld tw;
    Services& s = tw->Service<Services>();
    s.analytics().LogEvent("PLAY_Light");
    s.analytics().LogEvent("WIN_Light");
    Json answer;
    std::string error;
    ASSERT_TRUE(ServiceOps::Events(s, Json::object(), answer, error));
    // Two plain strings in braces make a JSON array here, not a key and its value.
    EXPECT_EQ(answer["events"], (Json{"PLAY_Light", "WIN_Light"}));
    ASSERT_TRUE(ServiceOps::Events(s, Json::object(), answer, error));
    // With nothing new the answer is an empty array rather than null.
    EXPECT_EQ(answer["events"], Json::array());
}

TEST(ServiceOps, RegisteredWithTheProtocolWhenTheServicesAreMade) {
    test::TestWorld tw;
    // Getting the services is what registers their operations, so this comes before the registry
    // is searched.
    Services& s = tw->Service<Services>();
    ProtocolOps& ops = tw->Service<ProtocolOps>();
    for (const char* op : {"ads", "ad", "network", "events"}) EXPECT_TRUE(ops.Has(op)) << op;
    Json answer;
    std::string error;
    // The full protocol line is passed on, so the operation also sees its own "op" field and must
    // accept it.
    ASSERT_TRUE((*ops.Find("network"))(Json{{"op", "network"}, {"online", false}}, answer, error));
    EXPECT_FALSE(s.reachability().IsInternetReachable());
}

}  // namespace
}  // namespace ks
