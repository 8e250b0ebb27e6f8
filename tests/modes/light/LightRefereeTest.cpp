// The light referee's timeline: lamp times, the red light, and the order of the move events.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "modes/light/AdminController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shared/EventID.h"
#include "support/TestWorld.h"

namespace {

// The first seed whose first draw of 1..19 gives k, so the first green time is 2.0 + 0.1 k.
uint64_t SeedForFirstDraw(int k) {
    // Seed 0 is never tried, so a return of 0 can only mean that no seed gave k, which the caller
    // checks for.
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        ks::Random r(seed);
        if (r.Range(1, 19) == k) return seed;
    }
    return 0;
}

bool IsRed(ks::MeshRenderer* lamp) {
    return lamp->material().color == ks::Color(1, 0, 0, 1);
}
bool IsGreen(ks::MeshRenderer* lamp) {
    return lamp->material().color == ks::Color(0, 1, 0, 1);
}

// A doll with a head and three lamp pairs, plus a recorder for the referee's events. events[i] was
// posted at times[i], measured on the elapsed clock that the test itself moves on.
struct Referee {
    explicit Referee(uint64_t seed) : tw(seed) {
        ks::GameObject* doll = tw.Make("AdminController");
        ks::GameObject* head = tw.Make("Head", doll);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                ks::GameObject* lamp =
                    tw.Make((side ? "RightLight" : "LeftLight") + std::to_string(i), doll);
                auto* r = lamp->AddComponent<ks::MeshRenderer>();
                // Each lamp gets a material of its own, so one pair can turn red while the others
                // stay green.
                r->sharedMaterial = std::make_shared<ks::Material>("Lamp");
                (side ? right : left).push_back(r);
            }
        }
        admin = doll->AddComponent<AdminController>();
        admin->gameplayData = std::make_shared<GameplayData>();
        admin->headObj = head;
        admin->headRotDuration = 0.5f;
        admin->backFaceEuler = ks::Vec3(0, 180, 0);
        // The lamp lists are still empty when AddComponent runs, so a test of the colours set on
        // enabling has to switch the doll off and on again.
        for (auto* r : left) admin->leftLights.emplace_back(r);
        for (auto* r : right) admin->rightLights.emplace_back(r);
        auto& bus = GameEvents(tw.world());
        // Frighten is recorded too, so an exact count of events also shows that none was posted.
        for (EventID id :
             {EventID::ContinueMove, EventID::StartMove, EventID::PauseMove, EventID::Frighten}) {
            // The handlers keep this pointer, so a Referee must stay where it was built and not be
            // copied or moved.
            bus.Register(nullptr, id, [this, id](void*) {
                events.push_back(id);
                times.push_back(elapsed);
            });
        }
    }
    void Advance(double seconds) {
        tw.Seconds(seconds);
        // The clock moves only after the whole run, so events posted during it carry the time from
        // before the call. A test that needs exact times steps frame by frame instead.
        elapsed += seconds;
    }
    bool PairRed(int i) { return IsRed(left[i]) && IsRed(right[i]); }
    bool PairGreen(int i) { return IsGreen(left[i]) && IsGreen(right[i]); }

    ks::test::TestWorld tw;
    AdminController* admin = nullptr;
    std::vector<ks::MeshRenderer*> left, right;
    std::vector<EventID> events;
    std::vector<double> times;
    double elapsed = 0;
};

TEST(LightReferee, LampsTurnRedWhenEnabled) {
    Referee r(1);
    r.tw.Frame();
    // Green first, so that the red seen below can only come from enabling the doll again.
    r.admin->SetLight(ks::Color(0, 1, 0, 1));
    ASSERT_TRUE(r.PairGreen(2));
    r.admin->gameObject().SetActive(false);
    r.admin->gameObject().SetActive(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.PairRed(i)) << i;
    EXPECT_EQ(r.admin->state, AdminController::State::None);
}

TEST(LightReferee, TimelineWithHalfSecondTurnsAndThreeSecondGreen) {
    // A draw of 10 gives a green time of 2.0 + 0.1 * 10 = 3.0 s.
    const uint64_t seed = SeedForFirstDraw(10);
    ASSERT_NE(seed, 0u);
    Referee r(seed);
    r.tw.Frame();
    r.admin->StartGame();
    // Frame by frame, noting when each lamp pair first shows red.
    double pairRedAt[3] = {-1, -1, -1};
    for (int f = 0; f < 4 * 60; ++f) {
        // The clock moves before the frame, so events and lamp changes in one frame share the same
        // time.
        r.elapsed += ks::test::TestWorld::kFrame;
        r.tw.Frame();
        // Lamps that are red before the first green light must not count as having turned red.
        if (r.events.empty()) continue;
        for (int i = 0; i < 3; ++i)
            if (pairRedAt[i] < 0 && r.PairRed(i)) pairRedAt[i] = r.elapsed;
    }
    ASSERT_NEAR(r.admin->rotateToScanDuration, 3.0f, 1e-4f);
    EXPECT_EQ(r.admin->state, AdminController::State::BackFace);
    // The 3.0 s of green and two head turns of 0.5 s.
    EXPECT_NEAR(r.admin->TotalTimeRotateToScan(), 4.0f, 1e-4f);

    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0], EventID::ContinueMove);
    EXPECT_EQ(r.events[1], EventID::StartMove);
    EXPECT_EQ(r.events[2], EventID::PauseMove);
    const double green = r.times[0];
    EXPECT_NEAR(green, 0.1, 0.02);
    // StartMove follows the first ContinueMove within the same step.
    EXPECT_DOUBLE_EQ(r.times[1], green);

    const double frameSlack = 1.5 * ks::test::TestWorld::kFrame;
    // The pairs turn red in equal steps of 1.15 s, the last one 0.05 s before PauseMove at 3.0 +
    // 0.5 = 3.5 s.
    const double expected[3] = {1.15, 2.3, 3.45};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pairRedAt[i] - green, expected[i], frameSlack) << i;
    EXPECT_NEAR(r.times[2] - green, 3.5, frameSlack);
    EXPECT_LT(pairRedAt[2], r.times[2]);
    EXPECT_TRUE(ks::test::TestWorld::Logged("Start delayt scan"));
    EXPECT_TRUE(ks::test::TestWorld::Logged("Scane State ne"));
}

TEST(LightReferee, GreenTimeTakesOnlyTheNineteenTenths) {
    Referee r(7);
    r.tw.Frame();
    std::vector<int> seen(20, 0);
    for (int i = 0; i < 400; ++i) {
        r.admin->BackFaceState();
        const float t = r.admin->rotateToScanDuration;
        // Rounding matters: a float just under 2.7 gives slightly less than 7 here, which
        // truncation would turn into 6.
        const int k = static_cast<int>(std::lround((t - 2.0f) * 10.0f));
        // These bounds also guard the index into seen, whose slot 0 stays unused.
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 19);
        ASSERT_NEAR(t, 2.0f + 0.1f * k, 1e-4f);
        seen[k]++;
    }
    for (int k = 1; k <= 19; ++k) EXPECT_GT(seen[k], 0) << k;
}

TEST(LightReferee, ResetStopsTheCycleAndPausesTheCrowd) {
    Referee r(3);
    r.tw.Frame();
    r.admin->StartGame();
    // Long enough for the green light at about 0.1 s, and too short for the first pair to turn
    // red.
    r.Advance(0.5);
    ASSERT_TRUE(r.PairGreen(0));
    r.admin->ResetState();
    EXPECT_EQ(r.admin->state, AdminController::State::None);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.PairRed(i)) << i;
    const size_t posted = r.events.size();
    EXPECT_EQ(r.events.back(), EventID::PauseMove);
    // Longer than the longest cycle, 3.9 s of green and 1 s of turns, so a cycle still running
    // would have posted by then.
    r.Advance(6.0);
    EXPECT_EQ(r.events.size(), posted);  // no further green or red light
}

}  // namespace
