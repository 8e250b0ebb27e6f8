/*
 * Holds unsent event lines in memory and mirrors them in an append-only file, so that they survive
 * a restart. The file opens with a header naming its epoch; a small state file records that epoch
 * and the head, the offset up to which lines are done with. Append adds a line, Peek copies out
 * the oldest, and Remove drops them once given the sequence number Peek returned. The state is
 * flushed separately, so lines removed since the last flush can come back after a crash.
 */
#include "platform/services/EventQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

#include "platform/log/Log.h"

namespace ks {
namespace {

constexpr uint64_t kRewriteAfterBytes = 64 * 1024;  // an acknowledged prefix worth dropping

struct SavedState {
    int64_t epoch = -1;  // -1: none readable
    uint64_t head = 0;
    uint64_t dropped = 0;
};

SavedState ReadState(const std::string& path) {
    SavedState s;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char text[256];
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // The last argument turns parse exceptions off; broken text gives a discarded value, which is
    // no object.
    const nlohmann::json doc = nlohmann::json::parse(std::string(text, n), nullptr, false);
    if (!doc.is_object()) return s;
    const auto epoch = doc.find("epoch");
    const auto head = doc.find("head");
    const auto dropped = doc.find("dropped");
    if (epoch == doc.end() || !epoch->is_number_unsigned() || head == doc.end() ||
        !head->is_number_unsigned())
        return s;
    // Clearing the top bit keeps the signed value from going negative and being taken for the -1
    // of an unreadable state.
    s.epoch = static_cast<int64_t>(epoch->get<uint64_t>() & 0x7fffffffffffffffULL);
    s.head = head->get<uint64_t>();
    if (dropped != doc.end() && dropped->is_number_unsigned()) s.dropped = dropped->get<uint64_t>();
    return s;
}

// The lines of a file with the offset just past each, read in pieces so that no line, however
// long, is held past the cap; a line cut short (no newline: a write killed midway) is left out.
template <class Fn>
void ForEachLine(const std::string& path, size_t maxLine, Fn fn) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    char chunk[65536];
    std::string line;
    bool overlong = false;
    uint64_t offset = 0;
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        for (size_t i = 0; i < n; ++i) {
            ++offset;
            if (chunk[i] != '\n') {
                if (line.size() < maxLine)
                    line.push_back(chunk[i]);
                else
                    overlong = true;
                continue;
            }
            // An overlong line is passed on as an empty one, so the caller still sees its offset
            // and counts it as unreadable.
            fn(overlong ? std::string() : line, offset);
            line.clear();
            overlong = false;
        }
    }
    std::fclose(f);
}

bool IsEventLine(const std::string& line) {
    if (line.empty() || line.front() != '{') return false;
    const nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
    return doc.is_object() && !doc.contains("queue");
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal may interrupt the write before any byte is taken; a short write just continues
        // from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whole or not at all: a temporary file renamed over the old one.
bool ReplaceFile(const std::string& path, const std::string& data) {
    // Beside the target, because a rename cannot cross file systems.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, data);
    ::close(fd);
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

EventQueue::EventQueue(std::string dir, size_t capBytes)
    : dir_(std::move(dir)), cap_(capBytes == 0 ? 1 : capBytes) {
    if (dir_.empty()) return;
    Load();
    FlushState();
}

EventQueue::~EventQueue() {
    FlushState();
    if (fd_ >= 0) ::close(fd_);
}

std::string EventQueue::Path(const char* name) const {
    return (std::filesystem::path(dir_) / name).string();
}

void EventQueue::Load() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const SavedState state = ReadState(Path(kStateFileName));
    int64_t fileEpoch = -1;
    uint64_t start = 0;
    size_t skipped = 0;
    bool first = true;
    ForEachLine(Path(kFileName), kMaxLineBytes, [&](const std::string& line, uint64_t end) {
        if (first) {
            first = false;
            const nlohmann::json header = nlohmann::json::parse(line, nullptr, false);
            if (header.is_object() && header.contains("queue") &&
                header["queue"].is_number_unsigned()) {
                fileEpoch =
                    static_cast<int64_t>(header["queue"].get<uint64_t>() & 0x7fffffffffffffffULL);
                // The saved head applies only to the file it was written for. The header of epoch
                // 5 takes 12 bytes: with a state of epoch 5 and head 80, lines ending at or before
                // 80 are skipped; with a state of epoch 4, start is 12 and the whole file is
                // loaded.
                start = fileEpoch == state.epoch && state.head >= end ? state.head : end;
                return;
            }
        }
        if (end <= start) return;
        if (!IsEventLine(line)) {
            ++skipped;
            return;
        }
        // The end offset stays 0 until Rewrite below lays the lines out anew.
        entries_.push_back({nextSeq_++, line, 0, {}});
        bytes_ += line.size() + 1;
    });
    dropped_ = state.dropped;
    if (skipped > 0)
        Log::Warning("Analytics queue: " + std::to_string(skipped) +
                     " unreadable line(s) left out of " + Path(kFileName));
    DropOverCap();
    // Has to pass both epochs, or an old head could be applied to the new file. With 5 in both
    // files this gives 6 and Rewrite writes 7.
    epoch_ = static_cast<uint64_t>(std::max(fileEpoch, state.epoch) + 1);
    Rewrite();
}

// A fresh file of the next epoch holding only the unacknowledged lines; the state follows it.
// Killed between the two, the old state names the old epoch and the whole new file is sent.
void EventQueue::Rewrite() {
    // Takes no lock itself: Remove calls it with mutex_ held, and Load runs inside the
    // constructor.
    if (dir_.empty() || closed_) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ++epoch_;
    std::string data = nlohmann::json{{"queue", epoch_}}.dump() + "\n";
    head_ = data.size();
    for (Entry& e : entries_) {
        data += e.line;
        data += '\n';
        // Lines have moved, so their offsets are renewed: after a 12-byte header, a line of 30
        // characters ends at 43.
        e.end = data.size();
    }
    fileSize_ = data.size();
    const std::string path = Path(kFileName);
    if (!ReplaceFile(path, data)) {
        Log::Warning("Analytics queue cannot write " + path + "; events are kept in memory only");
        // With no descriptor FlushState writes nothing either, so the old file and the old state
        // still match on disk.
        return;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    stateDirty_ = true;
}

std::string EventQueue::StateText() const {
    return nlohmann::json{{"epoch", epoch_}, {"head", head_}, {"dropped", dropped_}}.dump();
}

void EventQueue::FlushState() {
    // Held across the file write, so that two flushes cannot share the temporary file or put an
    // older state over a newer one. The inner mutex_ covers only the copy, so Append need not wait
    // for this write.
    std::lock_guard writing(stateMutex_);
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (!stateDirty_ || dir_.empty() || fd_ < 0) return;
        stateDirty_ = false;
        text = StateText();
    }
    if (!ReplaceFile(Path(kStateFileName), text))
        Log::Warning("Analytics queue cannot write " + Path(kStateFileName) +
                     "; acknowledged events may be sent again");
}

void EventQueue::DropOverCap() {
    bool any = false;
    // Each line counts with its newline: under a cap of 100, three lines of 39 characters make 120
    // and one is dropped, leaving 80. A line larger than the cap by itself goes too, even if just
    // appended.
    while (bytes_ > cap_ && !entries_.empty()) {
        bytes_ -= entries_.front().line.size() + 1;
        head_ = entries_.front().end;
        entries_.pop_front();
        ++dropped_;
        any = true;
        if (dropped_ == 1 || dropped_ % 100 == 0)
            Log::Warning("Analytics queue full: dropped the oldest event (" +
                         std::to_string(dropped_) + " dropped so far)");
    }
    if (any) stateDirty_ = true;
}

bool EventQueue::Append(const std::string& line) {
    // A newline inside would be read back as two lines, and anything above the limit would be
    // discarded on loading.
    if (line.size() > kMaxLineBytes || line.find('\n') != std::string::npos) {
        Log::Warning("Analytics queue: an event line of " + std::to_string(line.size()) +
                     " bytes is refused");
        return false;
    }
    std::lock_guard lock(mutex_);
    // Without a directory, memory is all that is asked for, so this counts as written. With one
    // but no open file the result is false, yet the event is still queued below.
    bool written = dir_.empty();
    if (fd_ >= 0) {
        written = WriteAll(fd_, line + "\n");
        if (written) {
            fileSize_ += line.size() + 1;
        } else {
            Log::Warning("Analytics queue cannot append to " + Path(kFileName) +
                         "; events are kept in memory only");
            ::close(fd_);
            // No more appends until a Rewrite replaces the file, so a half-written line stays
            // last, where the reader leaves it out for want of a newline.
            fd_ = -1;
        }
    }
    entries_.push_back({nextSeq_++, line, fileSize_, std::chrono::steady_clock::now()});
    bytes_ += line.size() + 1;
    DropOverCap();
    return written;
}

uint64_t EventQueue::Peek(size_t max, std::vector<std::string>& out) const {
    out.clear();
    std::lock_guard lock(mutex_);
    uint64_t last = 0;
    for (size_t i = 0; i < entries_.size() && i < max; ++i) {
        out.push_back(entries_[i].line);
        last = entries_[i].seq;
    }
    return last;
}

void EventQueue::Remove(uint64_t last) {
    std::lock_guard lock(mutex_);
    bool any = false;
    while (!entries_.empty() && entries_.front().seq <= last) {
        bytes_ -= entries_.front().line.size() + 1;
        head_ = entries_.front().end;
        entries_.pop_front();
        any = true;
    }
    if (!any) return;
    stateDirty_ = true;
    // The acknowledged prefix goes once it is worth a rewrite: at once when nothing is left
    // (only a header to write), else when it outgrows the cap.
    if ((entries_.empty() && fileSize_ > kRewriteAfterBytes) || head_ > cap_ + kRewriteAfterBytes)
        Rewrite();
}

void EventQueue::Close() {
    // Comes before the lock because FlushState takes mutex_ itself.
    FlushState();
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Keeps a later Remove from reopening the file through Rewrite.
    closed_ = true;
}

size_t EventQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t EventQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

uint64_t EventQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::chrono::steady_clock::time_point EventQueue::oldestTime() const {
    std::lock_guard lock(mutex_);
    // An empty queue reports the largest time point, which compares later than that of a real
    // event.
    return entries_.empty() ? std::chrono::steady_clock::time_point::max() : entries_.front().time;
}

}  // namespace ks
