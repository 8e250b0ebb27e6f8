/*
 * Drives the local analytics service inside a test world and checks what it writes to disk, keeps
 * as recent names and posts to a collector. The fixture puts the settings in place first. A test
 * then runs the dependency check, which completes on a later frame, before it logs anything. The
 * data file is the common reference: one test reads it back alone, another compares it with the
 * rows a real HTTP server received. The last test feeds the check a table of settings and looks
 * only at the status.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// The process id keeps parallel runs apart and the name keeps tests in one run apart. The folder
// is removed but not created, so a caller that needs it to exist must create it.
fs::path FreshDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("ks-analytics-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

using Names = std::vector<std::string>;
const Names kNames = {"PLAY_Light", "WIN_Light", "BUTTON_NEXT_CLICKED", "ADS_INTER_SHOWED",
                      "LOSE_Candy"};

// The world is a member, so it exists before the constructor body runs and configures the services
// through it.
struct AnalyticsFixture {
    AnalyticsFixture(std::string dataDir, std::string url) {
        ServiceSettings s;
        s.dataDir = std::move(dataDir);
        s.analyticsUrl = std::move(url);
        services().Configure(s);
    }
    Services& services() { return tw->Service<Services>(); }
    LocalAnalytics& analytics() { return services().localAnalytics(); }
    // Turns the callback into a return value by stepping frames until it has run. If it does not
    // come in time, the expectation has already failed and the fallback status only gives the
    // caller something to compare.
    DependencyStatus Check() {
        std::optional<DependencyStatus> status;
        analytics().CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
        EXPECT_FALSE(status) << "completed inside the call";
        EXPECT_TRUE(test::FramesUntil(tw, [&] { return status.has_value(); }));
        return status.value_or(DependencyStatus::UnavailableDataFolder);
    }
    test::TestWorld tw;
};

TEST(LocalAnalytics, WritesEventsAsJsonLinesInOrder) {
    const fs::path dir = FreshDir("lines");
    AnalyticsFixture f(dir.string(), "");
    ASSERT_EQ(f.Check(), DependencyStatus::Available);
    f.analytics().DefaultInstance();
    for (const std::string& n : kNames) {
        f.analytics().LogEvent(n);
        // Stepping a frame gives the next event a later time, which the strict comparison below
        // needs.
        f.tw.Frame();
    }
    std::ifstream in(dir / LocalAnalytics::kFileName);
    Names read;
    double lastTime = 0;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        read.push_back(j.at("name").get<std::string>());
        ASSERT_TRUE(j.at("time").is_number());
        EXPECT_GT(j.at("time").get<double>(), lastTime);  // one frame apart
        lastTime = j.at("time").get<double>();
    }
    EXPECT_EQ(read, kNames);
    EXPECT_EQ(f.analytics().TakeRecentNames(), kNames);
    // Taking the names also empties the list, so a second call has nothing to return.
    EXPECT_TRUE(f.analytics().TakeRecentNames().empty());
    fs::remove_all(dir);
}

TEST(LocalAnalytics, CollectorReceivesEventsInOrderWithTheirFields) {
    test::TestHttpServer server;
    // The handler runs on a server thread while the test thread reads the rows, so both take this
    // lock.
    std::mutex mutex;
    std::vector<nlohmann::json> received;
    server.server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // One request may carry several events, one per line, so the body is split before parsing.
        std::istringstream lines(req.body);
        for (std::string line; std::getline(lines, line);)
            received.push_back(nlohmann::json::parse(line));
        res.status = 204;
    });
    const fs::path dir = FreshDir("collect");
    AnalyticsFixture f(dir.string(), server.Url("/collect"));
    ASSERT_EQ(f.Check(), DependencyStatus::Available);
    // Set before the first event, because the event ids are built from the install id and the
    // session number.
    f.analytics().SetIdentity({"00000000000000ab", 7});
    Names sent;
    // Four rounds of five names make 20 events, logged without stepping a frame in between.
    for (int round = 0; round < 4; ++round)
        for (const std::string& n : kNames) {
            f.analytics().LogEvent(n);
            sent.push_back(n);
        }
    // The rows may be compared only after the uploads are through; the size check then guards the
    // indexing below.
    ASSERT_TRUE(f.analytics().WaitForUploads());
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), sent.size());
    // The collector's rows are the lines of the player's own file, field for field.
    std::ifstream in(dir / LocalAnalytics::kFileName);
    for (size_t i = 0; i < sent.size(); ++i) {
        const nlohmann::json& e = received[i];
        EXPECT_EQ(e.at("name"), sent[i]);
        // The sequence counts from 1, so i = 0 gives an id ending in "-7-1" and the twentieth
        // event one ending in "-7-20".
        EXPECT_EQ(e.at("id"), "00000000000000ab-7-" + std::to_string(i + 1));
        EXPECT_EQ(e.at("install"), "00000000000000ab");
        EXPECT_EQ(e.at("session"), 7);
        EXPECT_EQ(e.at("seq"), i + 1);
        EXPECT_EQ(e.at("version"), ClientInfo::kGameVersion);
        EXPECT_EQ(e.at("platform"), ClientInfo::Platform());
        EXPECT_TRUE(e.at("time").is_number());
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(nlohmann::json::parse(line), e);
    }
    fs::remove_all(dir);
}

TEST(LocalAnalytics, DependencyStatusNamesWhatIsMissing) {
    const fs::path dir = FreshDir("deps");
    fs::create_directories(dir);
    const fs::path file = dir / "not-a-folder";
    std::ofstream(file) << "x";
    struct Case {
        std::string dataDir;
        std::string url;
        DependencyStatus expected;
    };
    // The first folder does not exist yet and is created by the check. A plain file can neither be
    // the data folder nor contain it. An empty folder or address counts as not wanted, not as
    // missing. The refused addresses have another scheme, no host, a space in the host, user
    // details, and a port above 65535.
    const Case cases[] = {
        {(dir / "made").string(), "", DependencyStatus::Available},
        {"", "http://127.0.0.1:9/collect", DependencyStatus::Available},
        {file.string(), "", DependencyStatus::UnavailableDataFolder},
        {(file / "below").string(), "", DependencyStatus::UnavailableDataFolder},
        {"", "ftp://example.org/x", DependencyStatus::InvalidCollectorUrl},
        {"", "http://", DependencyStatus::InvalidCollectorUrl},
        {"", "http://host name/x", DependencyStatus::InvalidCollectorUrl},
        {"", "http://user:pw@example.org/", DependencyStatus::InvalidCollectorUrl},
        {"", "http://example.org:99999/", DependencyStatus::InvalidCollectorUrl},
    };
    for (const Case& c : cases) {
        AnalyticsFixture f(c.dataDir, c.url);
        EXPECT_EQ(f.Check(), c.expected) << c.dataDir << " " << c.url;
    }
    EXPECT_TRUE(fs::is_directory(dir / "made"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ks
