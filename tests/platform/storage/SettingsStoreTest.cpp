// The settings store: persistence, validation of what is on disk, and fallbacks for bad folders.
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/storage/SettingsService.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // The log capture is shared by the whole process, so it is cleared here for the warning counts
    // to cover this test alone.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Log::ClearCapture();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name of a parameterized test contains a slash, which makes this a nested path; that
        // is why the folders are created with all their parents.
        dir_ = fs::temp_directory_path() /
               ("ks-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Dir() const { return dir_.string(); }
    std::string File() const { return (dir_ / SettingsStore::kFileName).string(); }
    // The stream is a temporary and closes at the end of the statement, so a store opened next
    // sees the full text.
    void WriteFile(const std::string& text) const { std::ofstream(File()) << text; }
    // Gives an empty string for a file that cannot be opened, so a test that cares must check that
    // the file exists first.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int Warnings() { return static_cast<int>(Log::Peek(LogLevel::Warning).size()); }

    fs::path dir_;
};

TEST_F(SettingsStoreTest, MissingFileIsEmptyAndSetsPersist) {
    {
        // The inner scope ends the first store before the second one opens, so the values can only
        // come from disk.
        SettingsStore store(Dir());
        EXPECT_FALSE(store.HasKey("Season"));
        EXPECT_EQ(store.GetInt("Season", 1), 1);
        EXPECT_TRUE(store.SetInt("Season", 4));
        EXPECT_TRUE(store.SetInt("CurrentCoin", -7));
        EXPECT_TRUE(store.SetInt("Season", 5));
    }
    SettingsStore again(Dir());
    EXPECT_EQ(again.GetInt("Season", 1), 5);
    EXPECT_EQ(again.GetInt("CurrentCoin", 0), -7);
    // "Season" was set twice but is one key, so two entries remain.
    EXPECT_EQ(again.size(), 2u);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_FALSE(fs::exists(File() + ".tmp")) << "the temporary file is renamed into place";
}

TEST_F(SettingsStoreTest, DeleteKeyPersists) {
    SettingsStore store(Dir());
    store.SetInt("MusicOn", 0);
    store.SetInt("VibrateOn", 0);
    EXPECT_TRUE(store.DeleteKey("MusicOn"));
    // Deleting a key that was never set counts as success.
    EXPECT_TRUE(store.DeleteKey("NeverSet"));
    // The first store is still alive here, so the deletion must have reached the disk during the
    // call and not on destruction.
    SettingsStore again(Dir());
    EXPECT_FALSE(again.HasKey("MusicOn"));
    // The stored value was 0, so reading 1 proves that the default was used.
    EXPECT_EQ(again.GetInt("MusicOn", 1), 1);
    EXPECT_EQ(again.GetInt("VibrateOn", 1), 0);
}

TEST_F(SettingsStoreTest, ExtremeValuesRoundTrip) {
    const int lo = std::numeric_limits<int32_t>::min();
    const int hi = std::numeric_limits<int32_t>::max();
    {
        SettingsStore store(Dir());
        store.SetInt("lo", lo);
        store.SetInt("hi", hi);
        store.SetInt("zero", 0);
    }
    SettingsStore again(Dir());
    EXPECT_EQ(again.GetInt("lo", 1), lo);
    EXPECT_EQ(again.GetInt("hi", 1), hi);
    // The default is 1, so this shows that a stored zero is not mistaken for an absent key.
    EXPECT_EQ(again.GetInt("zero", 1), 0);
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct CorruptCase {
    const char* name;
    const char* text;
};

class CorruptFileTest : public SettingsStoreTest,
                        public ::testing::WithParamInterface<CorruptCase> {};

// A file that cannot be used is renamed rather than deleted: its bytes stay in the copy, the
// original path becomes free, and the store starts empty with a single warning.
TEST_P(CorruptFileTest, IsKeptAsideAndReadsEmpty) {
    WriteFile(GetParam().text);
    SettingsStore store(Dir());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.GetInt("Season", 1), 1);
    EXPECT_EQ(Warnings(), 1);
    // Must come before the comparison, because for the empty case a missing copy would also read
    // as an empty string.
    ASSERT_TRUE(fs::exists(File() + ".corrupt"));
    EXPECT_EQ(Read(File() + ".corrupt"), GetParam().text);
    EXPECT_FALSE(fs::exists(File()));

    store.SetInt("Season", 2);  // a new file; the kept copy stays as it was
    EXPECT_EQ(Read(File() + ".corrupt"), GetParam().text);
    EXPECT_EQ(SettingsStore(Dir()).GetInt("Season", 1), 2);
}

// The last two are valid JSON but not an object at the top level, which is refused as well. An
// empty file counts as corrupt, whereas a missing one is simply a fresh start.
INSTANTIATE_TEST_SUITE_P(Files, CorruptFileTest,
                         ::testing::Values(CorruptCase{"truncated", "{\"Season\": 3, \"Curr"},
                                           CorruptCase{"garbage", "\x01\x02not json at all"},
                                           CorruptCase{"empty", ""},
                                           CorruptCase{"array", "[1, 2, 3]"},
                                           CorruptCase{"bare_number", "42"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ValuesThatAreNotInt32ReadAsAbsentAndSurviveWrites) {
    // The limits are tested from both sides: 2147483647 is accepted, while 2147483648 and
    // -2147483649 lie one step outside. The "huge" number is the largest unsigned 64-bit value,
    // which would turn into -1 if it were converted without a range check.
    WriteFile(R"({"ok": 12, "big": 2147483648, "small": -2147483649, "real": 1.5,
                 "text": "7", "flag": true, "nothing": null, "list": [1],
                 "edge": 2147483647, "huge": 18446744073709551615})");
    SettingsStore store(Dir());
    EXPECT_EQ(store.GetInt("ok", 0), 12);
    EXPECT_EQ(store.GetInt("edge", 0), 2147483647);
    for (const char* key : {"big", "small", "real", "text", "flag", "nothing", "list", "huge"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, -5), -5) << key;
    }
    // One warning for each of the eight odd values. The lookups in the loop above add none.
    EXPECT_EQ(Warnings(), 8);
    EXPECT_FALSE(fs::exists(File() + ".corrupt")) << "one bad value does not spoil the file";

    // Nothing stored is lost: the odd values go back to disk untouched until their key is set.
    store.SetInt("ok", 13);
    store.SetInt("real", 3);
    // The raw file is parsed because the store itself reports such values as absent.
    auto doc = nlohmann::json::parse(Read(File()));
    EXPECT_EQ(doc["ok"], 13);
    EXPECT_EQ(doc["real"], 3);
    EXPECT_EQ(doc["text"], "7");
    EXPECT_EQ(doc["big"], 2147483648LL);
}

TEST_F(SettingsStoreTest, MissingFolderIsCreatedOnFirstWrite) {
    const std::string nested = Dir() + "/a/b/knockout";
    SettingsStore store(nested);
    EXPECT_EQ(store.size(), 0u);
    // A folder that is not there yet is normal on a first start, so opening the store does not
    // warn; the write below creates the missing levels.
    EXPECT_EQ(Warnings(), 0);
    EXPECT_TRUE(store.SetInt("Season", 9));
    EXPECT_EQ(SettingsStore(nested).GetInt("Season", 1), 9);
}

TEST_F(SettingsStoreTest, UnusableFolderWarnsAndKeepsValuesInMemory) {
    // A plain file where the folder should be: neither readable nor creatable, even as root.
    const std::string blocked = Dir() + "/blocked";
    std::ofstream(blocked) << "x";
    SettingsStore store(blocked);
    EXPECT_EQ(store.size(), 0u);
    // The result tells whether the value was saved, not whether it was taken over in memory.
    EXPECT_FALSE(store.SetInt("Season", 3));
    EXPECT_EQ(store.GetInt("Season", 1), 3) << "the value holds for this run";
    // Only a lower bound, so the test does not depend on whether loading and saving each give a
    // warning.
    EXPECT_GE(Warnings(), 1);
    EXPECT_EQ(Read(blocked), "x");
}

TEST_F(SettingsStoreTest, SettingsPathThatIsAFolderReadsAsEmpty) {
    // Creates a folder at the very path where the settings file belongs.
    fs::create_directories(File());
    SettingsStore store(Dir());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_FALSE(store.SetInt("Season", 2));  // cannot rename over a folder
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(SettingsStoreTest, InMemoryStoreWritesNothing) {
    SettingsStore store;
    EXPECT_FALSE(store.persistent());
    // A store without a folder has nothing to save, so setting a value succeeds.
    EXPECT_TRUE(store.SetInt("Season", 2));
    EXPECT_EQ(store.GetInt("Season", 1), 2);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SettingsStoreTest, ServiceOpensThePersistedStore) {
    test::TestWorld tw;
    auto& service = tw->Service<SettingsService>();
    // Until it is opened, the service works with a store that lives in memory only.
    EXPECT_FALSE(service.store().persistent());
    service.Open(Dir());
    service.store().SetInt("CurrentCoin", 1000);
    service.store().SetInt("Season", 2);
    // The world hands out the same service again, so the opened store is the one other code gets.
    EXPECT_EQ(&tw->Service<SettingsService>(), &service);
    // The changes of a frame land together at its end.
    EXPECT_FALSE(fs::exists(File()));
    tw.Frame();
    SettingsStore reread(Dir());
    EXPECT_EQ(reread.GetInt("CurrentCoin", 0), 1000);
    EXPECT_EQ(reread.GetInt("Season", 0), 2);
}

TEST_F(SettingsStoreTest, DeferredChangesWaitForOneFlushAndLandOnDestruction) {
    {
        SettingsStore store(Dir());
        store.SetDeferred(true);
        EXPECT_TRUE(store.SetInt("CurrentCoin", 3000));
        EXPECT_TRUE(store.SetInt("Season", 5));
        EXPECT_FALSE(fs::exists(File()));
        // One flush writes both pending changes; until then the file did not even exist.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(nlohmann::json::parse(Read(File())),
                  nlohmann::json::parse(R"({"CurrentCoin":3000,"Season":5})"));
        // Not flushed by hand, so only the store's destruction at the end of the scope can save
        // it.
        store.SetInt("Season", 6);
    }
    EXPECT_EQ(SettingsStore(Dir()).GetInt("Season", 0), 6);
}

// However deep a file nests, it is read (the deep entry left out) or set aside; the start never
// overflows the stack.
TEST_F(SettingsStoreTest, DeepNestingIsReadOrSetAsideWithoutCrashing) {
    constexpr int kDepth = 50000;
    const std::string open(kDepth, '['), close(kDepth, ']');
    // Builds 50000 objects nested inside each other with the number 1 in the innermost.
    const std::string objects = [&] {
        std::string t;
        for (int i = 0; i < kDepth; ++i) t += "{\"a\":";
        t += "1";
        t += std::string(kDepth, '}');
        return t;
    }();
    struct Case {
        const char* name;
        std::string text;
        bool setAside;
    };
    // In the first two cases the file as a whole is a sound object, so only the deep entry is left
    // out and the keys on both sides of it survive. The third has an array at the top level and
    // the fourth never closes its brackets, so the whole file is set aside.
    const Case cases[] = {
        {"deep array entry", R"({"Season":4,"deep":)" + open + close + R"(,"CurrentCoin":2000})",
         false},
        {"deep object entry", R"({"Season":4,"deep":)" + objects + R"(,"CurrentCoin":2000})",
         false},
        {"deep top level", open + close, true},
        {"deep and broken", R"({"Season":4,"deep":)" + open, true},
    };
    for (const Case& c : cases) {
        // The copy set aside by an earlier case would otherwise be taken for this one's.
        fs::remove(File() + ".corrupt");
        WriteFile(c.text);
        SettingsStore store(Dir());
        EXPECT_EQ(fs::exists(File() + ".corrupt"), c.setAside) << c.name;
        if (c.setAside) continue;
        EXPECT_EQ(store.GetInt("Season", 1), 4) << c.name;
        EXPECT_EQ(store.GetInt("CurrentCoin", 0), 2000) << c.name;
        EXPECT_FALSE(store.HasKey("deep")) << c.name;
        store.SetInt("Season", 5);
        // Unlike a shallow value of the wrong type, the deep entry is not written back on the next
        // save.
        EXPECT_FALSE(nlohmann::json::parse(Read(File())).contains("deep")) << c.name;
    }
}

// A bloated file keeps the game's keys and a small budget of others; the next save is small.
TEST_F(SettingsStoreTest, OtherEntriesBeyondASmallBudgetAreDroppedWithAWarning) {
    // The game's keys come last, after 2000 small entries and a string of 1 MiB, so they survive
    // only if the budget for other entries does not apply to them.
    std::string text = "{";
    for (int i = 0; i < 2000; ++i)
        text += "\"junk" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"blob\":\"" + std::string(1 << 20, 'x') + "\",";
    text += "\"Season\":4,\"CurrentCoin\":2000}";
    WriteFile(text);
    SettingsStoreOptions options;
    // Keys named here are kept whatever else the file contains.
    options.knownKeys = {"Season", "CurrentCoin"};
    SettingsStore store(Dir(), options);
    EXPECT_EQ(store.GetInt("Season", 1), 4);
    EXPECT_EQ(store.GetInt("CurrentCoin", 0), 2000);
    // The default is -1, so the 0 must be the stored value of the first junk entry.
    EXPECT_EQ(store.GetInt("junk0", -1), 0) << "the first others fit the budget";
    EXPECT_FALSE(store.HasKey("junk1999"));
    EXPECT_FALSE(store.HasKey("blob"));
    bool warned = false;
    for (const auto& l : Log::Peek(LogLevel::Warning))
        warned = warned || l.text.find("are dropped") != std::string::npos;
    EXPECT_TRUE(warned);
    // Any change rewrites the file from what was kept, which brings it from over a million bytes
    // to under 20000.
    store.SetInt("MusicOn", 1);
    EXPECT_LT(fs::file_size(File()), 20000u);
    EXPECT_EQ(SettingsStore(Dir()).GetInt("Season", 1), 4);
}

// A file that is there but cannot be opened is never written over with defaults. Too many open
// files stands in for any transient failure (root ignores a mode of 000).
TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsNeverOverwritten) {
    const std::string kept = R"({"Season":4,"CurrentCoin":2000})";
    WriteFile(kept);
    // The limit applies to a whole process, so it is lowered in a child and the test process can
    // still open files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit none {
            3, 3
        };  // stdin, stdout, stderr: no descriptor left to open
        // Exit code 3 means that the limit could not be set, as opposed to 1 for a store that
        // behaved wrongly.
        if (::setrlimit(RLIMIT_NOFILE, &none) != 0) ::_exit(3);
        SettingsStore store(Dir());
        // The store must refuse the write and also report that it is not writable, although the
        // new value is readable in memory.
        const bool refused = !store.SetInt("Season", 1) && !store.writable();
        // The child leaves through _exit, which runs no destructors, so the attempt to save is
        // made explicitly.
        store.Flush();
        ::_exit(refused && store.GetInt("Season", 0) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(File()), kept);
    // A file that cannot be opened says nothing about its contents, so it must not be set aside as
    // corrupt.
    EXPECT_FALSE(fs::exists(File() + ".corrupt"));
    // Removing the permissions has no effect for root, so this part runs for other users only.
    if (::geteuid() != 0) {
        fs::permissions(File(), fs::perms::none);
        SettingsStore store(Dir());
        EXPECT_FALSE(store.SetInt("Season", 1));
        // The test needs the permission back to read the file itself.
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Read(File()), kept);
    }
}

// ---- where the data lives -------------------------------------------------------------------

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable for the scope. The old text is copied before the change,
    // because the pointer from getenv may not stay valid after it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // The flag tells a variable that was unset from one that was set to an empty string, so each
    // is put back as it was.
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after the scope has ended.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// An empty flag means that none was given, while the two environment values may also be null.
struct DirCase {
    const char* flag;
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* expected;
};

class ResolveDataDirTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(ResolveDataDirTest, PicksFlagThenXdgThenHome) {
    const DirCase& c = GetParam();
    // Both variables are set for every case, so the result does not depend on the environment the
    // tests run in.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    Log::SetConsoleEnabled(false);
    EXPECT_EQ(SettingsStore::ResolveDataDir(c.flag), c.expected);
}

// A flag is used exactly as given, while the environment folders get a "knockout" folder appended.
// An XDG value that is empty or relative is passed over in favour of HOME. With neither variable
// set, the result is a path relative to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveDataDirTest,
    ::testing::Values(DirCase{"/data/dir", "/xdg", "/home/p", "/data/dir"},
                      DirCase{"", "/xdg", "/home/p", "/xdg/knockout"},
                      DirCase{"", nullptr, "/home/p", "/home/p/.local/share/knockout"},
                      DirCase{"", "", "/home/p", "/home/p/.local/share/knockout"},
                      DirCase{"", "relative/xdg", "/home/p", "/home/p/.local/share/knockout"},
                      DirCase{"", nullptr, nullptr, "knockout-data"}));

}  // namespace
}  // namespace ks
