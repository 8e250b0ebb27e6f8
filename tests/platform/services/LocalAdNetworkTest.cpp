/*
 * Drives the local ad network through a test world whose frames and seconds the test steps itself,
 * and compares the callbacks it raises with an expected journal. A full-screen ad is loaded,
 * becomes ready after a latency, is shown as an overlay, and ends when the viewer closes it,
 * watches it, or a countdown runs out. The state of the ad and its overlay may change within a
 * call, but the callback comes in a later frame, so tests step at least one frame before reading
 * the journal. Fill rate, latency and seed are set through the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/services/InterfaceReachability.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

constexpr const char* kInter = "inter-unit";
constexpr const char* kReward = "reward-unit";

// A world with configured services and a journal of every ad callback, each entry tagged with
// the frame it arrived in.
struct AdFixture {
    // A fill of 1 grants every load and 0 grants none. The one seed goes to both the world and the
    // ad settings, so a run can be repeated exactly.
    explicit AdFixture(float fill = 1.0f, float loadSeconds = 0.1f, uint64_t seed = 7) : tw(seed) {
        ServiceSettings s;
        s.adsFill = fill;
        s.adsLoadSeconds = loadSeconds;
        s.seed = seed;
        services().Configure(s);
        // The handlers are in place before Initialize, and two frames let its callback arrive. The
        // journal is then cleared, so each test begins with an empty one and a network that is
        // ready.
        Subscribe();
        ads().Initialize();
        tw.Frames(2);
        journal.clear();
        frames.clear();
    }
    Services& services() { return tw->Service<Services>(); }
    LocalAdNetwork& ads() { return services().adNetwork(); }
    // The journal is written without a lock, so callbacks must arrive on the thread that built the
    // fixture. frames[i] belongs to journal[i] only while both are cleared together; the tests
    // that clear just the journal don't read frames.
    void Note(std::string what) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        journal.push_back(std::move(what));
        frames.push_back(tw->time().frameCount());
    }
    void Subscribe() {
        AdMediation& a = ads();
        a.sdkInitialized.Add([this](const SdkConfiguration&) { Note("init"); });
        // Both formats have the same events, so one loop subscribes to them, and the prefix tells
        // them apart in the journal. Each handler keeps its own copy of the prefix, because the
        // loop variable is gone by the time a callback comes.
        for (auto [prefix, ev] :
             {std::pair<std::string, AdFormatEvents*>{"I.", &a.interstitialEvents},
              {"R.", &a.rewardedEvents}}) {
            ev->loaded.Add(
                [this, p = prefix](const std::string&, const AdInfo&) { Note(p + "loaded"); });
            ev->loadFailed.Add([this, p = prefix](const std::string&, AdErrorCode c) {
                Note(p + "loadFailed:" + AdErrorCodeName(c));
            });
            ev->displayed.Add(
                [this, p = prefix](const std::string&, const AdInfo&) { Note(p + "displayed"); });
            ev->displayFailed.Add(
                [this, p = prefix](const std::string&, AdErrorCode c, const AdInfo&) {
                    Note(p + "displayFailed:" + AdErrorCodeName(c));
                });
            ev->hidden.Add(
                [this, p = prefix](const std::string&, const AdInfo&) { Note(p + "hidden"); });
            ev->revenuePaid.Add(
                [this, p = prefix](const std::string&, const AdInfo&) { Note(p + "revenue"); });
        }
        // Only the rewarded format is given a reward handler, so this one stands outside the loop.
        a.rewardedEvents.rewardReceived.Add(
            [this](const std::string&, const AdReward&, const AdInfo&) { Note("R.reward"); });
    }
    // Loads one unit of each full-screen format and steps until both loads are over.
    void LoadBoth() {
        ads().LoadInterstitial(kInter);
        ads().LoadRewardedAd(kReward);
        // Twice the fixture's default latency of 0.1 s. Both loaded entries are then in the
        // journal, which is why callers clear it before the part they test.
        tw.Seconds(0.2);
    }

    test::TestWorld tw;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> journal;
    std::vector<int64_t> frames;
};

using Journal = std::vector<std::string>;

TEST(LocalAdNetwork, InitialisesInALaterFrameNotInsideTheCall) {
    test::TestWorld tw;
    LocalAdNetwork& ads = tw->Service<Services>().adNetwork();
    int raised = 0;
    ads.sdkInitialized.Add([&](const SdkConfiguration& c) {
        ++raised;
        EXPECT_TRUE(c.initialized);
    });
    tw.Frame();
    ads.Initialize();
    // The call itself changes nothing that can be seen: the callback and the initialised state
    // both arrive with the next frame.
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(ads.IsInitialized());
    tw.Frame();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(ads.IsInitialized());
    // A second call (a reloaded scene's manager) is answered too, again in a later frame, so
    // that a manager subscribed after the first start learns the state.
    ads.Initialize();
    EXPECT_EQ(raised, 1);
    tw.Frames(3);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(ads.IsInitialized());
}

TEST(LocalAdNetwork, LoadBeforeInitialisationFailsNotInitialized) {
    test::TestWorld tw;
    LocalAdNetwork& ads = tw->Service<Services>().adNetwork();
    std::vector<AdErrorCode> codes;
    ads.interstitialEvents.loadFailed.Add(
        [&](const std::string&, AdErrorCode c) { codes.push_back(c); });
    ads.LoadInterstitial(kInter);
    // The refusal could be known at once, but it is still delivered in the next frame, like any
    // other outcome.
    EXPECT_TRUE(codes.empty());
    tw.Frame();
    EXPECT_EQ(codes, std::vector<AdErrorCode>{AdErrorCode::NotInitialized});
}

struct LoadCase {
    const char* name;
    float fill;
    bool online;
    const char* expected;
    bool ready;
};

class LoadOutcome : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadOutcome, EndsAfterTheLatencyInRealTime) {
    const LoadCase& c = GetParam();
    // With a latency of 0.25 s, nothing may have come after 0.2 s, and exactly one entry must be
    // there after 0.3 s.
    AdFixture f(c.fill, 0.25f);
    f.services().interfaceReachability().SetOverride(c.online);
    f.tw->time().SetTimeScale(0);  // real time, not game time, runs the latency
    f.ads().LoadInterstitial(kInter);
    EXPECT_TRUE(f.journal.empty()) << "raised inside the call";
    f.tw.Seconds(0.2);
    EXPECT_TRUE(f.journal.empty()) << "finished before its latency";
    f.tw.Seconds(0.1);
    EXPECT_EQ(f.journal, Journal{c.expected});
    EXPECT_EQ(f.ads().IsInterstitialReady(kInter), c.ready);
}

// Offline keeps a fill of 1, so only the connection can explain its failure, and the code must be
// NetworkError rather than NoFill.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOutcome,
    ::testing::Values(LoadCase{"Filled", 1.0f, true, "I.loaded", true},
                      LoadCase{"NoFill", 0.0f, true, "I.loadFailed:NoFill", false},
                      LoadCase{"Offline", 1.0f, false, "I.loadFailed:NetworkError", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAdNetwork, InterstitialStaysOnScreenUntilClosedThenHidden) {
    AdFixture f;
    f.LoadBoth();
    f.journal.clear();
    f.ads().ShowInterstitial(kInter);
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::Interstitial);
    EXPECT_FALSE(f.ads().IsInterstitialReady(kInter));  // a shown ad is spent
    // No timer ends an interstitial: after 30 seconds it is still up, and revenue has been paid
    // once, at display.
    f.tw.Seconds(30);
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::Interstitial);
    EXPECT_EQ(f.journal, (Journal{"I.displayed", "I.revenue"}));

    // Closing clears the overlay at once, while the hidden callback waits for the next frame.
    EXPECT_TRUE(f.ads().ViewerClose());
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::None);
    EXPECT_EQ(f.journal.size(), 2u) << "hidden raised inside the close";
    f.tw.Frame();
    EXPECT_EQ(f.journal, (Journal{"I.displayed", "I.revenue", "I.hidden"}));
    EXPECT_FALSE(f.ads().ViewerClose());  // nothing left to close
}

struct RewardCase {
    const char* name;
    bool watch;  // else closed early
    Journal expected;
};

class RewardedViewer : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardedViewer, RewardOnlyWhenWatchedToTheEnd) {
    AdFixture f;
    f.LoadBoth();
    f.journal.clear();
    f.ads().ShowRewardedAd(kReward);
    ASSERT_EQ(f.ads().overlay().kind, AdOverlayKind::Rewarded);
    f.tw.Seconds(1);
    // About 4 seconds remain after one second, so the video runs for about five by default. The
    // margin of 0.1 allows for the length of a frame.
    EXPECT_LT(f.ads().overlay().secondsLeft, 4.1f);
    EXPECT_GT(f.ads().overlay().secondsLeft, 3.9f);
    // Both calls report true while a video is on screen. Watching gives the reward before hidden,
    // and closing early leaves the reward out.
    EXPECT_TRUE(GetParam().watch ? f.ads().ViewerWatch() : f.ads().ViewerClose());
    f.tw.Frame();
    EXPECT_EQ(f.journal, GetParam().expected);
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedViewer,
    ::testing::Values(
        RewardCase{"Watched", true, {"R.displayed", "R.revenue", "R.reward", "R.hidden"}},
        RewardCase{"ClosedEarly", false, {"R.displayed", "R.revenue", "R.hidden"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAdNetwork, WindowCountdownEndsTheVideoWithAReward) {
    AdFixture f;
    f.ads().SetCountdownEndsVideo(true);
    // The length is set before the ad is shown. With 0.5 s, the overlay is still up at 0.4 s and
    // gone by 0.6 s, without any call from a viewer.
    f.ads().SetRewardedSeconds(0.5f);
    f.LoadBoth();
    f.journal.clear();
    f.ads().ShowRewardedAd(kReward);
    f.tw.Seconds(0.4);
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::Rewarded);
    f.tw.Seconds(0.2);
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::None);
    EXPECT_EQ(f.journal, (Journal{"R.displayed", "R.revenue", "R.reward", "R.hidden"}));
}

TEST(LocalAdNetwork, ShowFailuresAreNamed) {
    AdFixture f;
    f.ads().ShowInterstitial(kInter);  // never loaded
    f.tw.Frame();
    EXPECT_EQ(f.journal, Journal{"I.displayFailed:NotReady"});

    // Here the ad is loaded first, so the failure can't be NotReady and must come from the forced
    // display error. The ad is used up all the same and is no longer ready.
    f.LoadBoth();
    f.journal.clear();
    f.ads().SetFailDisplay(true);
    f.ads().ShowRewardedAd(kReward);
    f.tw.Frame();
    EXPECT_EQ(f.journal, Journal{"R.displayFailed:DisplayFailed"});
    EXPECT_EQ(f.ads().overlay().kind, AdOverlayKind::None);
    EXPECT_FALSE(f.ads().IsRewardedAdReady(kReward));
}

TEST(LocalAdNetwork, CallbacksCausedByACallArriveInALaterFrame) {
    // Even with no latency at all, the result may not arrive in the frame of the call.
    AdFixture f(1.0f, 0.0f);
    const int64_t callFrame = f.tw->time().frameCount();
    f.ads().LoadInterstitial(kInter);
    f.tw.Frames(2);
    // Stops the test when the journal is empty, since frames[0] on the next line would then be
    // read out of range.
    ASSERT_EQ(f.journal, Journal{"I.loaded"});
    EXPECT_GT(f.frames[0], callFrame);
}

// Each run makes a new fixture and records 48 loads as a string of 0 and 1, so equal seeds must
// give equal strings.
TEST(LocalAdNetwork, FillDrawsFollowTheSeedOnly) {
    auto outcomes = [](uint64_t seed) {
        AdFixture f(0.5f, 0.0f, seed);
        std::string s;
        for (int i = 0; i < 48; ++i) {
            f.ads().LoadRewardedAd(kReward);
            f.tw.Frames(2);
            s += f.ads().IsRewardedAdReady(kReward) ? '1' : '0';
            if (f.ads().IsRewardedAdReady(kReward)) {
                // Showing the ad uses it up and closing it clears the screen, so the next round
                // needs a new load and makes a new draw instead of finding the old ad still ready.
                f.ads().ShowRewardedAd(kReward);
                f.ads().ViewerClose();
            }
        }
        return s;
    };
    const std::string a = outcomes(11);
    EXPECT_EQ(a, outcomes(11));
    EXPECT_NE(a, outcomes(12));
    // Both outcomes must occur; a network that always filled or never did would also repeat itself
    // exactly.
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
}

TEST(LocalAdNetwork, BannerShowsAtTheBottomAndPaysOnceLoaded) {
    AdFixture f;
    std::vector<std::string> banner;
    f.ads().bannerEvents.loaded.Add(
        [&](const std::string& u, const AdInfo&) { banner.push_back("loaded:" + u); });
    f.ads().bannerEvents.revenuePaid.Add(
        [&](const std::string&, const AdInfo&) { banner.push_back("revenue"); });
    f.ads().CreateBanner("banner-unit", BannerPosition::BottomCenter);
    f.ads().SetBannerBackgroundColor("banner-unit", Color::Black());
    f.ads().ShowBanner("banner-unit");
    // Visible and loaded are separate states: the banner counts as shown at once, while its ad
    // arrives after the latency without a load call of its own.
    EXPECT_TRUE(f.ads().overlay().bannerVisible);
    EXPECT_FALSE(f.ads().overlay().bannerLoaded);
    f.tw.Seconds(0.2);
    EXPECT_TRUE(f.ads().overlay().bannerLoaded);
    EXPECT_EQ(banner, (std::vector<std::string>{"loaded:banner-unit", "revenue"}));
    f.ads().HideBanner("banner-unit");
    EXPECT_FALSE(f.ads().overlay().bannerVisible);
    f.ads().ShowBanner("banner-unit");
    f.tw.Frames(2);
    // Showing a loaded banner again raises neither loaded nor revenue a second time.
    EXPECT_EQ(banner.size(), 2u);
}

TEST(LocalAdNetwork, SceneUnloadDropsTheScenesHandlers) {
    AdFixture f;
    f.ads().LoadInterstitial(kInter);
    // The unload comes while the load is still under way. The old scene's handlers hear nothing
    // more, but the load finishes and the ad is ready for whoever asks next.
    f.services().OnSceneUnload(f.tw.world());
    f.tw.Seconds(0.2);
    EXPECT_TRUE(f.journal.empty());
    EXPECT_TRUE(f.ads().IsInterstitialReady(kInter));
}

}  // namespace
}  // namespace ks
