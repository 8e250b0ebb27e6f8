// The seeded generator: reproducible, and both ends of every range reachable.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include "support/CaseName.h"

namespace ks {
namespace {

// The ends may come in either order; the table includes 9 to 2.
struct IntRange {
    int a, b;
};

class RandomIntTest : public ::testing::TestWithParam<IntRange> {};

// The widest range here holds 8 values, so in 2000 draws the chance of missing an end is
// negligible, and the fixed seed makes the outcome the same from run to run.
TEST_P(RandomIntTest, DrawsCoverBothEndsAndNothingOutside) {
    Random r(7);
    const auto [a, b] = GetParam();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(a, b);
        ASSERT_GE(v, std::min(a, b));
        ASSERT_LE(v, std::max(a, b));
        seen.insert(v);
    }
    EXPECT_TRUE(seen.contains(a));
    EXPECT_TRUE(seen.contains(b));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntTest,
                         ::testing::Values(IntRange{0, 1}, IntRange{1, 6}, IntRange{-3, 3},
                                           IntRange{5, 5}, IntRange{9, 2}),
                         [](const auto& info) {
                             return test::CaseName(std::to_string(info.param.a) + " to " +
                                                   std::to_string(info.param.b));
                         });

// This range holds 2^32 values, one more than a 32-bit unsigned number can store, so a width
// computed in 32 bits would wrap to 0. Seeing both signs shows that the draws still spread.
TEST(RandomTest, FullIntRangeStaysInRange) {
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        int v = r.Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, RealDrawsStayInsideTheClosedRange) {
    Random r(11);
    // Each starts at the opposite end, so the draws have to pull it across. With 100000 draws over
    // a width of 1, about 100 should land within 1e-3 of either end.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v - 2.0f);
        hi = std::max(hi, v - 2.0f);
    }
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
    EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOther) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000000);
        EXPECT_EQ(x, b.Range(0, 1000000));
        // The |= operator does not short-circuit, so c draws on every pass and stays in step with
        // a and b.
        differs |= x != c.Range(0, 1000000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace ks
