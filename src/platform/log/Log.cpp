#include "platform/log/Log.h"

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ks::Log {

namespace {

constexpr size_t kCaptureLimit = 10000;
// Room each captured line is given up front, so that writing a line copies into storage it
// already has instead of allocating (a longer line grows its slot once).
constexpr size_t kLineRoom = 96;

// The newest kCaptureLimit lines in a ring of slots made once: a frame that logs allocates
// nothing for its capture.
struct Capture {
    std::mutex mutex;
    std::vector<LogLine> slots;
    size_t head = 0;   // the oldest line
    size_t count = 0;  // lines held

    void Push(LogLevel level, std::string_view text) {
        if (slots.empty()) {
            slots.resize(kCaptureLimit);
            for (LogLine& slot : slots) slot.text.reserve(kLineRoom);
        }
        LogLine* slot = nullptr;
        if (count < slots.size()) {
            slot = &slots[(head + count) % slots.size()];
            ++count;
        } else {
            slot = &slots[head];
            head = (head + 1) % slots.size();
        }
        slot->level = level;
        slot->text.assign(text);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < count; ++i) fn(slots[(head + i) % slots.size()]);
    }
    void Clear() {
        head = 0;
        count = 0;
    }
};

Capture& TheCapture() {
    static Capture c;
    return c;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct Console {
    std::shared_ptr<spdlog::logger> logger;
    bool enabled = true;
    Console() {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        logger = std::make_shared<spdlog::logger>("knockout", sink);
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
    }
};

Console& TheConsole() {
    static Console c;
    return c;
}

// A file that is moved to `path`.1 when it is opened and each time it reaches its cap, so the
// last run (or the start of this one) stays beside it. Named as players and engines expect:
// knockout.log and knockout.log.1.
class CappedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    CappedFileSink(std::string path, size_t cap) : path_(std::move(path)), cap_(cap) { Rotate(); }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        if (size_ > 0 && size_ + line.size() > cap_) Rotate();
        file_.write(line);
        size_ += line.size();
    }
    void flush_() override { file_.flush(); }

  private:
    void Rotate() {
        file_.close();
        // A failed move (no file yet) leaves nothing to keep; opening truncates either way.
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        file_.open(path_, true);
        size_ = 0;
    }
    std::string path_;
    size_t cap_;
    size_t size_ = 0;
    spdlog::details::file_helper file_;
};

// The log file, with back-to-back repeats of one line folded into a count.
struct LogFile {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::string last;
    LogLevel lastLevel = LogLevel::Info;
    long long repeats = 0;

    void FlushRepeats() {
        if (repeats > 0)
            logger->log(ToSpd(lastLevel), "(the line above {} more time{})", repeats,
                        repeats == 1 ? "" : "s");
        repeats = 0;
    }
    void Write(LogLevel level, std::string_view text) {
        if (!logger || level < LogLevel::Info) return;
        if (level == lastLevel && text == last) {
            ++repeats;
            return;
        }
        FlushRepeats();
        last.assign(text);
        lastLevel = level;
        logger->log(ToSpd(level), "{}", text);
    }
};

LogFile& TheFile() {
    static LogFile f;
    return f;
}

}  // namespace

namespace {

void WriteLine(LogLevel level, std::string_view text, bool toConsole) {
    {
        Capture& c = TheCapture();
        std::lock_guard lock(c.mutex);
        c.Push(level, text);
    }
    if (toConsole) TheConsole().logger->log(ToSpd(level), "{}", text);
    LogFile& file = TheFile();
    std::lock_guard lock(file.mutex);
    file.Write(level, text);
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    WriteLine(level, text, TheConsole().enabled);
}

void Host(LogLevel level, std::string_view text) {
    WriteLine(level, text, TheConsole().enabled || level >= LogLevel::Warning);
}

bool OpenFile(const std::string& path, size_t capBytes, std::string& error) {
    LogFile& file = TheFile();
    std::lock_guard lock(file.mutex);
    try {
        // One file kept beside the current one; the previous run's moves there on opening.
        auto sink = std::make_shared<CappedFileSink>(path, capBytes);
        file.logger = std::make_shared<spdlog::logger>("knockout-file", sink);
        file.logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        file.logger->set_level(spdlog::level::info);
        file.logger->flush_on(spdlog::level::info);
        file.last.clear();
        file.repeats = 0;
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        file.logger.reset();
        error = e.what();
        return false;
    }
}

void CloseFile() {
    LogFile& file = TheFile();
    std::lock_guard lock(file.mutex);
    if (!file.logger) return;
    file.FlushRepeats();
    file.logger->flush();
    file.logger.reset();
}

void Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

std::vector<LogLine> Drain(LogLevel minimum) {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    std::vector<LogLine> out;
    c.ForEach([&](const LogLine& l) {
        if (l.level >= minimum) out.push_back(l);
    });
    c.Clear();
    return out;
}

std::vector<LogLine> Peek(LogLevel minimum) {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    std::vector<LogLine> out;
    c.ForEach([&](const LogLine& l) {
        if (l.level >= minimum) out.push_back(l);
    });
    return out;
}

void ClearCapture() {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.Clear();
}

void SetConsoleLevel(LogLevel level) {
    TheConsole().logger->set_level(ToSpd(level));
}
void SetConsoleEnabled(bool enabled) {
    TheConsole().enabled = enabled;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

bool ParseLevel(std::string_view name, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (name == LevelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

}  // namespace ks::Log
