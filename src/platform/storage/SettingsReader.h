// Reads settings.json as a stream of parse events, so that no file, however deep or large, is
// ever held as a whole document: only 32-bit integer entries and small odd values are kept.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ks {

struct SettingsReadLimits {
    // Entries of keys the game does not name are kept only while they fit this budget, so that
    // a bloated file is not rewritten whole at every change.
    size_t maxOtherEntries = 64;
    size_t maxOtherBytes = 16 * 1024;
    // A kept value that is not an integer may nest this deep; deeper ones are dropped.
    int maxDepth = 16;
};

struct SettingsContents {
    std::map<std::string, int32_t, std::less<>> values;
    nlohmann::json unreadable = nlohmann::json::object();  // non-integer entries kept as found
    std::vector<std::string> notInt32;                     // keys whose value reads as absent
    size_t dropped = 0;                                    // entries left out by the limits
};

enum class SettingsReadResult {
    Ok,
    NotJson,      // the text does not parse
    NotAnObject,  // it parses, but the top level is not an object
    CannotRead,   // the file could not be opened or read to its end
};

class SettingsReader {
  public:
    // `knownKeys` are always kept (when they hold an integer), whatever the budget.
    SettingsReader(std::vector<std::string> knownKeys, SettingsReadLimits limits);

    // Reads the file at `path`; `error` says why when the result is CannotRead.
    SettingsReadResult Read(const std::string& path, SettingsContents& out, std::string& error);
    // Reads `text` (for tests and tools).
    SettingsReadResult ReadText(const std::string& text, SettingsContents& out);

  private:
    std::vector<std::string> knownKeys_;
    SettingsReadLimits limits_;
};

}  // namespace ks
