// The diagnostic log: information, warning and error lines (and debug), kept by a capture that
// tests and the automation protocol read, written to stderr while the console is on, and to a
// log file once the host opens one. Texts are written as given.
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
// A line of the host itself (a screenshot not taken, a window setting refused): written as any
// line is, and a warning or error of it reaches stderr even while the console is off.
void Host(LogLevel level, std::string_view text);

// Lines at or above `minimum` written since the last call (the capture keeps the newest 10,000).
std::vector<LogLine> Drain(LogLevel minimum = LogLevel::Debug);
// Lines still held, without taking them.
std::vector<LogLine> Peek(LogLevel minimum = LogLevel::Debug);
void ClearCapture();
// Lines below this level are not written to stderr (they are still captured).
void SetConsoleLevel(LogLevel level);
void SetConsoleEnabled(bool enabled);
// From now on lines at information level and above also go to `path`. The file found there is
// first kept as `path`.1 (the previous run); when the file reaches `capBytes` it is moved to
// `path`.1 in turn and a new one begun, so the two never hold more than about twice the cap. A
// line repeated back to back is written once, with a count when the run of it ends. False (with
// the reason in `error`) when the file cannot be opened; the log then goes on without it.
bool OpenFile(const std::string& path, size_t capBytes, std::string& error);
// Writes what is pending and closes the file.
void CloseFile();
const char* LevelName(LogLevel level);
bool ParseLevel(std::string_view name, LogLevel& out);

}  // namespace Log
}  // namespace ks
