#include "platform/log/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <mutex>

namespace ks::Log {

namespace {

constexpr size_t kCaptureLimit = 10000;

struct Capture {
    std::mutex mutex;
    std::deque<LogLine> lines;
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

}  // namespace

void Write(LogLevel level, std::string_view text) {
    {
        Capture& c = TheCapture();
        std::lock_guard lock(c.mutex);
        c.lines.push_back({level, std::string(text)});
        if (c.lines.size() > kCaptureLimit) c.lines.pop_front();
    }
    Console& console = TheConsole();
    if (console.enabled) console.logger->log(ToSpd(level), "{}", text);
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
    for (auto& l : c.lines)
        if (l.level >= minimum) out.push_back(std::move(l));
    c.lines.clear();
    return out;
}

std::vector<LogLine> Peek(LogLevel minimum) {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    std::vector<LogLine> out;
    for (const auto& l : c.lines)
        if (l.level >= minimum) out.push_back(l);
    return out;
}

void ClearCapture() {
    Capture& c = TheCapture();
    std::lock_guard lock(c.mutex);
    c.lines.clear();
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
