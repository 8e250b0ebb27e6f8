// The analytics lines the collector has not yet acknowledged, oldest first, kept on disk in the
// data folder so that no network, a dead collector or a killed process loses none: each line is
// appended whole in one write, removed only once acknowledged, and the queue is capped in size
// with the oldest dropped and counted. The next run starts with what is left.
//
// On disk: analytics-queue.jsonl (a header line naming its epoch, then one event a line) and
// analytics-queue.state (the epoch and the byte offset of the first unacknowledged line). A lost
// or stale state only makes lines go out again, never lost: the collector counts by event id.
// Thread-safe: the main thread appends (one write of one line), the uploader's thread peeks,
// removes and writes the state.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ks {

class EventQueue {
  public:
    static constexpr const char* kFileName = "analytics-queue.jsonl";
    static constexpr const char* kStateFileName = "analytics-queue.state";
    static constexpr size_t kDefaultCapBytes = 1024 * 1024;
    static constexpr size_t kMaxLineBytes = 4096;

    // An empty folder keeps the queue in memory only. Loads what an earlier run left.
    explicit EventQueue(std::string dir = {}, size_t capBytes = kDefaultCapBytes);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // One JSON object without a newline. False when it could not go to disk (it is still held
    // for this run) or is refused as too long.
    bool Append(const std::string& line);
    // The oldest lines, at most `max`, into `out`; returns the sequence number of the last one
    // (0 when none), to hand to Remove once the collector has them.
    uint64_t Peek(size_t max, std::vector<std::string>& out) const;
    // Removes every line up to sequence number `last`.
    void Remove(uint64_t last);
    // Writes the state file if anything changed it: the uploader's thread calls it after each
    // answer, so the main thread never waits on that file.
    void FlushState();
    // Writes the state and lets go of the files; from then on the queue lives in memory only.
    // For an owner that leaves an upload running behind it.
    void Close();

    [[nodiscard]] size_t size() const;
    [[nodiscard]] size_t bytes() const;
    [[nodiscard]] uint64_t dropped() const;
    // When the oldest line was appended; lines from an earlier run count as appended long ago.
    [[nodiscard]] std::chrono::steady_clock::time_point oldestTime() const;

  private:
    struct Entry {
        uint64_t seq;
        std::string line;
        uint64_t end;  // byte offset just past its newline in the file
        std::chrono::steady_clock::time_point time;
    };
    void Load();
    void Rewrite();
    [[nodiscard]] std::string StateText() const;
    void DropOverCap();
    [[nodiscard]] std::string Path(const char* name) const;

    const std::string dir_;
    const size_t cap_;
    mutable std::mutex mutex_;
    std::mutex stateMutex_;  // taken before mutex_, by whoever writes the state file
    bool stateDirty_ = false;
    std::deque<Entry> entries_;
    size_t bytes_ = 0;
    uint64_t nextSeq_ = 1;
    uint64_t dropped_ = 0;
    uint64_t epoch_ = 0;
    uint64_t head_ = 0;      // offset of the first unacknowledged line
    uint64_t fileSize_ = 0;  // where the next line goes
    int fd_ = -1;            // open for appending; -1 in memory or after a write failed
    bool closed_ = false;
};

}  // namespace ks
