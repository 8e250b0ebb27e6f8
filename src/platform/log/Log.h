// The diagnostic log: information, warning and error lines (and debug), written to stderr and
// kept by a capture that tests and the automation protocol read. Texts are written as given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {

void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Lines at or above `minimum` written since the last call (the capture keeps the newest 10,000).
std::vector<LogLine> Drain(LogLevel minimum = LogLevel::Debug);
// Lines still held, without taking them.
std::vector<LogLine> Peek(LogLevel minimum = LogLevel::Debug);
void ClearCapture();
// Lines below this level are not written to stderr (they are still captured).
void SetConsoleLevel(LogLevel level);
void SetConsoleEnabled(bool enabled);
const char* LevelName(LogLevel level);
bool ParseLevel(std::string_view name, LogLevel& out);

}  // namespace Log
}  // namespace ks
