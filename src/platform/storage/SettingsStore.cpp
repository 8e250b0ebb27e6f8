// Reading, validating and atomically rewriting settings.json.
#include "platform/storage/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/log/Log.h"

namespace ks {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// Loops because write may take fewer bytes than asked: of 10,000 bytes it might accept 4,096, and
// the next call then starts at offset 4,096 with 5,904 left. A signal that interrupts the call is
// retried; another error returns false and may leave a partial file, which Save removes.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A rename is durable only once the folder entry itself reaches the disk.
bool SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

constexpr size_t kMaxValueWarnings = 16;  // one line each; a summary line after them

}  // namespace

SettingsStore::SettingsStore(std::string dataDir, SettingsStoreOptions options)
    : dir_(std::move(dataDir)), options_(std::move(options)) {
    // Runs before a caller can turn deferral on, and writes nothing itself; the most it does to
    // the disk is rename a damaged file.
    if (persistent()) Load();
}

SettingsStore::~SettingsStore() {
    Flush();
}

std::string SettingsStore::ResolveDataDir(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    // Relative XDG paths are to be ignored, as the base-directory convention asks.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Testing the first character also passes over a variable that is set but empty.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/knockout";
    const char* home = std::getenv("HOME");
    // The last fallback below is a relative path, so it depends on the working directory of the
    // process.
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/knockout";
    Log::Warning("Settings: neither XDG_DATA_HOME nor HOME is set; using ./knockout-data");
    return "knockout-data";
}

std::string SettingsStore::filePath() const {
    return dir_ + "/" + options_.fileName;
}

// ---- reading ------------------------------------------------------------------------------

void SettingsStore::Load() {
    const std::string path = filePath();
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // Tested before ec, because a missing path can set ec too, and a first run would then count as
    // unreadable. writable_ stays true here, so the first save creates the file.
    if (st.type() == fs::file_type::not_found) return;  // a fresh install
    if (ec) {
        Unreadable(ec.message());
        return;
    }
    // Checked before opening, since reading a pipe of this name, for example, could block the
    // start of the game.
    if (st.type() != fs::file_type::regular) {
        Unreadable("it is not a regular file");
        return;
    }
    SettingsReader reader(options_.knownKeys, options_.limits);
    SettingsContents contents;
    std::string error;
    // Only Ok takes over what was parsed; the other results discard contents and leave values_
    // empty. Damaged text is moved aside and saving goes on, while a file that could not be read
    // stays in place and saving stops.
    switch (reader.Read(path, contents, error)) {
        case SettingsReadResult::Ok:
            Adopt(std::move(contents));
            return;
        case SettingsReadResult::NotJson:
            SetAside("it is not valid JSON");
            return;
        case SettingsReadResult::NotAnObject:
            SetAside("it does not hold a JSON object");
            return;
        case SettingsReadResult::CannotRead:
            Unreadable(error);
            return;
    }
}

// Replaces both maps without marking a change, so entries over the limits stay in the file on disk
// until some later change causes a save.
void SettingsStore::Adopt(SettingsContents contents) {
    values_ = std::move(contents.values);
    unreadable_ = std::move(contents.unreadable);
    const size_t odd = contents.notInt32.size();
    // With 20 odd values, the loop names the first 16 and the summary line counts the remaining 4.
    for (size_t i = 0; i < odd && i < kMaxValueWarnings; ++i)
        Log::Warning("Settings: the value of '" + contents.notInt32[i] +
                     "' is not a 32-bit integer; it reads as absent");
    if (odd > kMaxValueWarnings)
        Log::Warning("Settings: " + std::to_string(odd - kMaxValueWarnings) +
                     " more values are not 32-bit integers; they read as absent");
    if (contents.dropped > 0)
        Log::Warning("Settings: " + std::to_string(contents.dropped) + " entries of " + filePath() +
                     " beyond the kept size (" + std::to_string(options_.limits.maxOtherEntries) +
                     " other entries, " + std::to_string(options_.limits.maxOtherBytes / 1024) +
                     " KB, nesting " + std::to_string(options_.limits.maxDepth) +
                     ") are dropped; the next save leaves them out");
}

// A file that is there but cannot be read (no permission, an I/O error, too many open files)
// may hold a season and coins worth keeping: it is never written over in this run.
void SettingsStore::Unreadable(const std::string& reason) {
    Log::Warning("Settings: cannot read " + filePath() + ": " + reason +
                 "; running on defaults without saving");
    // Nothing sets this back to true, so the stop lasts as long as this store. SetInt still
    // changes values in memory, but returns false.
    writable_ = false;
}

// The damaged file is kept for inspection before the next write replaces it.
void SettingsStore::SetAside(const std::string& reason) {
    const std::string path = filePath();
    const std::string kept = path + ".corrupt";
    // The rename replaces an earlier .corrupt file, so only the latest damaged one is kept.
    if (::rename(path.c_str(), kept.c_str()) == 0) {
        Log::Warning("Settings: " + path + " is unreadable because " + reason + "; kept as " +
                     kept + ", starting empty");
    } else {
        Log::Warning("Settings: " + path + " is unreadable because " + reason +
                     " and could not be kept (" + ErrnoText() +
                     "); starting empty, changes are kept for this run only");
        writable_ = false;  // never write over the only copy of what was there
    }
}

// ---- access -------------------------------------------------------------------------------

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

// Setting a key to the value it already has still counts as a change and leads to a write.
bool SettingsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    // The integer takes the place of a value kept as found, so the key no longer belongs among the
    // entries that are written back untouched.
    unreadable_.erase(std::string(key));
    return Changed();
}

bool SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    size_t dropped = unreadable_.erase(std::string(key));
    // A key that HasKey reports as absent may still sit in unreadable_, and so in the file. Only
    // when neither map held it is there nothing to write.
    if (it == values_.end() && dropped == 0) return true;
    if (it != values_.end()) values_.erase(it);
    return Changed();
}

bool SettingsStore::Changed() {
    if (!deferred_) return Save();
    dirty_ = true;
    // For a deferred store this says whether the change can be saved, not that it has been. A
    // memory-only store has nothing to save and reports success.
    return !persistent() || writable_;
}

void SettingsStore::SetDeferred(bool deferred) {
    deferred_ = deferred;
    if (!deferred_) Flush();
}

bool SettingsStore::Flush() {
    if (!dirty_) return true;
    dirty_ = false;  // a failed write warns once; the next change tries again
    return Save();
}

// ---- writing ------------------------------------------------------------------------------

bool SettingsStore::Save() {
    if (!persistent()) return true;
    if (!writable_) return false;
    std::error_code ec;
    // Folders that already exist are not an error, so this can run at each save and also restores
    // a folder removed while the game runs.
    fs::create_directories(dir_, ec);
    if (ec) {
        Log::Warning("Settings: cannot create " + dir_ + ": " + ec.message() +
                     "; the change is kept for this run only");
        return false;
    }
    // Each save builds the whole document from both maps, so it also carries earlier changes whose
    // own write failed. Integers go in last and win over a kept entry of the same key.
    nlohmann::json doc = unreadable_;
    for (const auto& [k, v] : values_) doc[k] = v;
    const std::string text = doc.dump(2) + "\n";

    const std::string path = filePath();
    // The temporary file sits in the same folder because rename can replace a file atomically only
    // within one file system. O_TRUNC below clears what a crash may have left in it.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("Settings: cannot write " + temp + ": " + ErrnoText() +
                     "; the change is kept for this run only");
        return false;
    }
    // The data must reach the disk before the rename does; otherwise a power loss could leave the
    // new name pointing at an empty or partial file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when the write
    // has failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Warning("Settings: cannot replace " + path + ": " + ErrnoText() +
                     "; the change is kept for this run only");
        ::unlink(temp.c_str());
        return false;
    }
    // By now the new file is in place and readable, so a failed folder sync only warns and the
    // save still counts as done.
    if (!SyncFolder(dir_)) Log::Warning("Settings: cannot flush the folder " + dir_);
    return true;
}

}  // namespace ks
