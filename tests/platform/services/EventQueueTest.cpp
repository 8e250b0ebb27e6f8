// The on-disk analytics queue: what a run leaves is what the next run starts with, removal
// follows acknowledgement only, a cut-off or foreign line is left out, and the size cap drops
// the oldest lines and counts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/EventQueue.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

fs::path FreshDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("ks-queue-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

std::string Event(int i) {
    return R"({"id":"x-1-)" + std::to_string(i) + R"(","name":"PLAY_Light"})";
}

Lines All(const EventQueue& q) {
    Lines out;
    q.Peek(1000000, out);
    return out;
}

TEST(EventQueue, WhatIsNotAcknowledgedIsThereForTheNextRun) {
    const fs::path dir = FreshDir("reopen");
    {
        EventQueue q(dir.string());
        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(q.Append(Event(i)));
        Lines batch;
        const uint64_t last = q.Peek(2, batch);
        EXPECT_EQ(batch, (Lines{Event(1), Event(2)}));
        q.Append(Event(6));  // arrives while the batch is out
        q.Remove(last);
        EXPECT_EQ(q.size(), 4u);
    }
    {
        EventQueue q(dir.string());  // a new run
        EXPECT_EQ(All(q), (Lines{Event(3), Event(4), Event(5), Event(6)}));
        Lines batch;
        q.Remove(q.Peek(1, batch));
    }
    // A state file that is lost makes lines go out again (the collector counts by id); it
    // never loses one.
    fs::remove(dir / EventQueue::kStateFileName);
    {
        EventQueue q(dir.string());
        EXPECT_EQ(All(q), (Lines{Event(3), Event(4), Event(5), Event(6)}));
    }
    fs::remove_all(dir);
}

TEST(EventQueue, ACutOffOrForeignLineIsLeftOut) {
    const fs::path dir = FreshDir("torn");
    {
        EventQueue q(dir.string());
        q.Append(Event(1));
        q.Append(Event(2));
    }
    {
        std::ofstream f(dir / EventQueue::kFileName, std::ios::app);
        f << "not json\n"
          << std::string(EventQueue::kMaxLineBytes + 10, '{') << "\n"
          << R"({"id":"x-1-3","na)";  // a write cut short by a kill
    }
    Log::ClearCapture();
    EventQueue q(dir.string());
    EXPECT_EQ(All(q), (Lines{Event(1), Event(2)}));
    EXPECT_TRUE(test::TestWorld::Logged("Analytics queue: 2 unreadable line(s) left out of " +
                                        (dir / EventQueue::kFileName).string()));
    q.Append(Event(4));  // and the file goes on whole after the cut
    EventQueue again(dir.string());
    EXPECT_EQ(All(again), (Lines{Event(1), Event(2), Event(4)}));
    fs::remove_all(dir);
}

TEST(EventQueue, TheCapDropsTheOldestAndCountsThem) {
    const fs::path dir = FreshDir("cap");
    const size_t lineBytes = Event(10).size() + 1;
    const size_t cap = lineBytes * 4;
    Log::ClearCapture();
    {
        EventQueue q(dir.string(), cap);
        for (int i = 10; i < 20; ++i) q.Append(Event(i));
        EXPECT_EQ(All(q), (Lines{Event(16), Event(17), Event(18), Event(19)}));
        EXPECT_EQ(q.dropped(), 6u);
        EXPECT_LE(q.bytes(), cap);
    }
    EXPECT_TRUE(test::TestWorld::Logged(
        "Analytics queue full: dropped the oldest event (1 dropped so far)"));
    EventQueue q(dir.string(), cap);
    EXPECT_EQ(All(q), (Lines{Event(16), Event(17), Event(18), Event(19)}));
    EXPECT_EQ(q.dropped(), 6u);
    fs::remove_all(dir);
}

TEST(EventQueue, AcknowledgedLinesLeaveTheFile) {
    const fs::path dir = FreshDir("compact");
    EventQueue q(dir.string());
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 100; ++i) q.Append(Event(round * 100 + i));
        Lines batch;
        q.Remove(q.Peek(100, batch));
        q.FlushState();  // as the uploader does after each answer
    }
    EXPECT_EQ(q.size(), 0u);
    EXPECT_LT(fs::file_size(dir / EventQueue::kFileName), 64u * 1024u);
    EventQueue again(dir.string());
    EXPECT_EQ(again.size(), 0u);
    fs::remove_all(dir);
}

TEST(EventQueue, InMemoryWithoutAFolderAndRefusesBadLines) {
    EventQueue q;
    EXPECT_TRUE(q.Append(Event(1)));
    EXPECT_FALSE(q.Append("{\"a\":1}\n{\"b\":2}"));
    EXPECT_FALSE(q.Append(std::string(EventQueue::kMaxLineBytes + 1, 'x')));
    EXPECT_EQ(All(q), (Lines{Event(1)}));
}

}  // namespace
}  // namespace ks
