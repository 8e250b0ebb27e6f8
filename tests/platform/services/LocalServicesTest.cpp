/*
 * Tests the local versions of the review prompt, wall clock, vibration and service settings in a
 * headless world, where time passes only when a test steps frames. A review takes two steps: a
 * request delivers a ticket on a later frame, and a launch spends that ticket and reports on a
 * later frame again. The quota test builds its own review services over one folder and moves a
 * clock by hand. The settings test needs no world, only files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/services/GamepadVibration.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/Services.h"
#include "platform/services/SimulatedWallClock.h"
#include "platform/services/WallClock.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// An empty optional means the callback has not run yet, which keeps "still waiting" apart from an
// error code.
struct ReviewRun {
    std::optional<ReviewErrorCode> requested;
    ReviewTicket ticket;
    std::optional<ReviewErrorCode> launched;
};

// Only starts the request. The callback keeps a reference to the run, so the run must outlive the
// frames in which the answer arrives.
void Request(LocalReviewService& review, ReviewRun& run) {
    review.RequestReviewFlow([&run](ReviewErrorCode e, ReviewTicket t) {
        run.requested = e;
        run.ticket = t;
    });
}

TEST(LocalReviewService, HeadlessFlowCompletesInTheNextFramesWithoutError) {
    test::TestWorld tw;
    LocalReviewService& review = tw->Service<Services>().localReview();
    ReviewRun run;
    Request(review, run);
    EXPECT_FALSE(run.requested);
    tw.Frame();
    // An empty optional does not equal any code, so this fails both for a late answer and for an
    // error.
    ASSERT_EQ(run.requested, ReviewErrorCode::NoError);
    ASSERT_TRUE(run.ticket.valid());
    review.LaunchReviewFlow(run.ticket, [&run](ReviewErrorCode e) { run.launched = e; });
    EXPECT_FALSE(run.launched);
    tw.Frame();
    EXPECT_EQ(run.launched, ReviewErrorCode::NoError);
    EXPECT_FALSE(review.dialogRequested());

    // A ticket is good for one launch only.
    run.launched.reset();
    // The refusal comes through the callback a frame later, just as success does.
    review.LaunchReviewFlow(run.ticket, [&run](ReviewErrorCode e) { run.launched = e; });
    tw.Frame();
    EXPECT_EQ(run.launched, ReviewErrorCode::InvalidRequest);
}

TEST(LocalReviewService, WindowFlowWaitsForTheRatingDialog) {
    test::TestWorld tw;
    LocalReviewService& review = tw->Service<Services>().localReview();
    review.SetUseDialog(true);
    ReviewRun run;
    Request(review, run);
    tw.Frame();
    review.LaunchReviewFlow(run.ticket, [&run](ReviewErrorCode e) { run.launched = e; });
    // Ten frames show that time alone does not complete the flow while the dialog is open.
    tw.Frames(10);
    EXPECT_TRUE(review.dialogRequested());
    EXPECT_FALSE(run.launched);
    // Returns whether a dialog was there to dismiss. The flow's own callback still waits for the
    // next frame.
    EXPECT_TRUE(review.DismissDialog(4));
    EXPECT_FALSE(review.dialogRequested());
    tw.Frame();
    EXPECT_EQ(run.launched, ReviewErrorCode::NoError);
    EXPECT_EQ(review.lastRating(), 4);
    EXPECT_FALSE(review.DismissDialog(5));
}

// Time stands still until a test changes the public field, so whole months can pass between two
// calls.
class FixedClock final : public WallClock {
  public:
    TimePoint now = TimePoint(std::chrono::hours(24 * 20000));
    [[nodiscard]] TimePoint Now() const override { return now; }
    [[nodiscard]] std::string FormatLocal(TimePoint) const override { return {}; }
};

// Requests and launches one flow; whether it completed without error.
bool RequestAndLaunch(test::TestWorld& tw, LocalReviewService& review) {
    ReviewRun run;
    Request(review, run);
    tw.Frame();
    review.LaunchReviewFlow(run.ticket, [&run](ReviewErrorCode e) { run.launched = e; });
    tw.Frame();
    // Success does not tell whether a dialog was shown: a launch held back by the quota also
    // completes without error. The launch count tells the two apart.
    return run.launched == ReviewErrorCode::NoError;
}

// The game asks at every NEXT after the first season; the service shows the dialog as a store
// would: once a run and three times in any 365 days, counted across runs in the data folder.
TEST(LocalReviewService, QuotaAllowsOneDialogARunAndThreeAYear) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("ks-review-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    FixedClock clock;
    test::TestWorld tw;
    // Each run: three requests; the number of dialogs shown.
    auto run = [&] {
        // A new service for each run acts as a restart, so only what was saved in the folder
        // carries over.
        LocalReviewService review(tw.world());
        review.KeepQuotaIn(dir.string(), clock);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(RequestAndLaunch(tw, review));
        return review.launches();
    };
    EXPECT_EQ(run(), 1);
    clock.now += std::chrono::hours(24 * 30);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 0) << "three in a year";
    // Dialogs were shown on day 0 and twice on day 30. On day 370 the first is 370 days old and no
    // longer counts, while the other two are 340 days old, so one more fits and the run after it
    // gets none.
    clock.now += std::chrono::hours(24 * 340);  // the first one is over a year old now
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 0);
    std::filesystem::remove_all(dir);
}

TEST(SimulatedWallClock, StartsAtItsDateAndFollowsUnscaledTime) {
    test::TestWorld tw;
    WallClock& clock = tw->Service<Services>().clock();
    EXPECT_EQ(clock.FormatLocal(clock.Now()), "2026-01-01 09:00:00");
    // With the scale at zero, game time stops; the clock must still advance with the frames.
    tw->time().SetTimeScale(0);
    const WallClock::TimePoint start = clock.Now();
    tw.Frames(90);
    // 90 frames at 1/60 s each make 1.5 s. The formatted time below drops the half second.
    EXPECT_NEAR(WallClock::SecondsBetween(start, clock.Now()), 1.5, 1e-6);
    EXPECT_EQ(clock.FormatLocal(clock.Now()), "2026-01-01 09:00:01");
}

TEST(GamepadVibration, HeadlessPulseIsALoggedNoOp) {
    test::TestWorld tw;
    Vibration& v = tw->Service<Services>().vibration();
    v.Vibrate(15);
    v.Vibrate(0);  // nothing to do
    // The count exists only on the concrete class, hence the cast. The zero-length pulse is not
    // counted.
    EXPECT_EQ(static_cast<GamepadVibration&>(v).pulses(), 1);
    EXPECT_TRUE(test::TestWorld::Logged("Vibrate 15 ms (no gamepad to rumble)"));
}

TEST(ServiceSettings, ConfigFileOverridesWhatItNamesAndRefusesBadFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("ks-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        bool ok;
    };
    // The result says whether the file held a JSON object, not whether each value in it was
    // accepted.
    const Case cases[] = {
        {R"({"KNOCKOUT_AD_REWARDED_UNIT":"r-1","KNOCKOUT_ADS_FILL":0.5})", true},
        {R"({"KNOCKOUT_ADS_FILL":"lots"})", true},  // refused value, file still read
        {R"(["KNOCKOUT_ADS_FILL"])", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(dir / "services.json") << c.text;
        // Fresh settings for each case keep values accepted earlier from hiding a missing default.
        ServiceSettings s;
        std::string error;
        EXPECT_EQ(s.ReadConfigFile((dir / "services.json").string(), error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (std::string(c.text).find("r-1") != std::string::npos) {
            EXPECT_EQ(s.adRewardedUnit, "r-1");
            EXPECT_FLOAT_EQ(s.adsFill, 0.5f);
        } else {
            // A refused value or an unreadable file leaves the defaults as they were.
            EXPECT_EQ(s.adRewardedUnit, "ENTER_REWARD_AD_UNIT_ID_HERE");
            EXPECT_FLOAT_EQ(s.adsFill, 1.0f);
        }
    }
    ServiceSettings s;
    std::string error;
    EXPECT_FALSE(s.ReadConfigFile((dir / "missing.json").string(), error));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ks
