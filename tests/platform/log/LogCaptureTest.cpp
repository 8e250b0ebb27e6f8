// The log's capture: the newest lines in order, filtered by level, kept by a peek and taken by a
// drain, and the oldest dropped once the capture is full.
#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"

namespace {

class LogCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        ks::Log::SetConsoleEnabled(false);
        ks::Log::ClearCapture();
    }
    void TearDown() override { ks::Log::SetConsoleEnabled(true); }
};

TEST_F(LogCapture, PeekKeepsDrainTakesAndLevelsFilter) {
    ks::Log::Debug("quiet");
    ks::Log::Info("a line longer than any short string buffer holds, to reuse its slot");
    ks::Log::Warning("careful");
    ks::Log::Error("broken");
    const auto warnings = ks::Log::Peek(ks::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text, "careful");
    EXPECT_EQ(warnings[1].level, ks::LogLevel::Error);
    EXPECT_EQ(ks::Log::Peek().size(), 4u) << "a peek takes nothing";
    const auto all = ks::Log::Drain();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].text, "a line longer than any short string buffer holds, to reuse its slot");
    EXPECT_TRUE(ks::Log::Drain().empty()) << "a drain takes everything";
}

TEST_F(LogCapture, AFullCaptureDropsTheOldestAndKeepsTheOrder) {
    const int written = 10000 + 2500;
    for (int i = 0; i < written; ++i) ks::Log::Info("line " + std::to_string(i));
    const auto lines = ks::Log::Drain();
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines.front().text, "line 2500");
    EXPECT_EQ(lines.back().text, "line " + std::to_string(written - 1));
    for (size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].text, "line " + std::to_string(2500 + i)) << i;
    // After a drain the capture starts again from empty, in order.
    ks::Log::Info("after");
    const auto after = ks::Log::Peek();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text, "after");
}

}  // namespace
