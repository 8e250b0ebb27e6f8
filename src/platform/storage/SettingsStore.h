// The key/value store of 32-bit integers the game keeps between runs (sound settings, season,
// coins, remote tunables), persisted as settings.json in the data directory.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ks {

// Every SetInt and DeleteKey rewrites the whole file atomically (temporary file, fsync, rename,
// fsync of the folder), so a crash at any moment leaves either the state before the call or the
// state after it. Bad data never stops the game: a file that does not parse is moved aside to
// settings.json.corrupt and the store starts empty; a value that is not a 32-bit integer reads as
// absent (and is written back untouched until that key is set); an unreadable folder reads as
// empty. Each of these logs a warning. A store made with an empty data directory lives in memory
// only.
class SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.json";

    explicit SettingsStore(std::string dataDir = {});

    // The data directory the host uses: `flagValue` (the --data-dir flag) when given, else
    // $XDG_DATA_HOME/knockout, else ~/.local/share/knockout.
    [[nodiscard]] static std::string ResolveDataDir(const std::string& flagValue);

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    // Stores the value and writes the file; false (with a warning) when the write failed, in which
    // case the value is still held for this run.
    bool SetInt(std::string_view key, int value);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

    [[nodiscard]] bool persistent() const { return !dir_.empty(); }
    [[nodiscard]] const std::string& dataDir() const { return dir_; }
    [[nodiscard]] std::string filePath() const;
    [[nodiscard]] size_t size() const { return values_.size(); }

  private:
    void Load();
    void Adopt(const nlohmann::json& doc);
    void SetAside(const std::string& reason);
    bool Save();

    std::string dir_;
    std::map<std::string, int32_t, std::less<>> values_;
    nlohmann::json unreadable_ = nlohmann::json::object();  // entries kept as found
    bool writable_ = true;
};

}  // namespace ks
