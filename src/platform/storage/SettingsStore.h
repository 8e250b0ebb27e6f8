// The key/value store of 32-bit integers the game keeps between runs (sound settings, season,
// coins, remote tunables), persisted as settings.json in the data directory.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/SettingsReader.h"

namespace ks {

// Every SetInt and DeleteKey rewrites the whole file atomically (temporary file, fsync, rename,
// fsync of the folder), so a crash at any moment leaves either the state before the call or the
// state after it. A deferred store (the game's) holds its changes until Flush, which the world
// calls once a frame, so that the changes of one frame land in one write: a win's coins never
// without its season step. Bad data never stops the game: a file that does not parse is moved
// aside to settings.json.corrupt and the store starts empty; a value that is not a 32-bit integer
// reads as absent (and is written back untouched until that key is set); entries of other keys
// beyond a small budget are dropped; a file that exists but cannot be read is never written
// over: the store runs on defaults without saving. Each of these logs a warning. A store made
// with an empty data directory lives in memory only.
struct SettingsStoreOptions {
    std::string fileName = "settings.json";
    // Keys the game uses: kept whatever the size budget for other entries.
    std::vector<std::string> knownKeys;
    SettingsReadLimits limits;
};

class SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.json";

    explicit SettingsStore(std::string dataDir = {}, SettingsStoreOptions options = {});
    ~SettingsStore();  // writes what a deferred store still holds
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The data directory the host uses: `flagValue` (the --data-dir flag) when given, else
    // $XDG_DATA_HOME/knockout, else ~/.local/share/knockout.
    [[nodiscard]] static std::string ResolveDataDir(const std::string& flagValue);

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    // Stores the value and writes the file (a deferred store: at the next Flush); false (with a
    // warning) when the write failed or the store cannot save, in which case the value is still
    // held for this run.
    bool SetInt(std::string_view key, int value);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

    // Deferred: changes wait for Flush. Turning it off writes what is pending.
    void SetDeferred(bool deferred);
    // Writes the pending changes in one atomic write; true when there was nothing to write.
    bool Flush();

    [[nodiscard]] bool persistent() const { return !dir_.empty(); }
    // False when the file on disk could not be read: nothing is ever written over it.
    [[nodiscard]] bool writable() const { return writable_; }
    [[nodiscard]] const std::string& dataDir() const { return dir_; }
    [[nodiscard]] std::string filePath() const;
    [[nodiscard]] size_t size() const { return values_.size(); }

  private:
    void Load();
    void Adopt(SettingsContents contents);
    void SetAside(const std::string& reason);
    void Unreadable(const std::string& reason);
    bool Changed();
    bool Save();

    std::string dir_;
    SettingsStoreOptions options_;
    std::map<std::string, int32_t, std::less<>> values_;
    nlohmann::json unreadable_ = nlohmann::json::object();  // entries kept as found
    bool writable_ = true;
    bool deferred_ = false;
    bool dirty_ = false;
};

}  // namespace ks
