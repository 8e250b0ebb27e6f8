#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "platform/services/EventUploader.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("ks-analytics-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

using Names = std::vector<std::string>;
const Names kNames = {"PLAY_Light", "WIN_Light", "BUTTON_NEXT_CLICKED", "ADS_INTER_SHOWED",
                      "LOSE_Candy"};

struct AnalyticsFixture {
    AnalyticsFixture(std::string dataDir, std::string url) {
        ServiceSettings s;
        s.dataDir = std::move(dataDir);
        s.analyticsUrl = std::move(url);
        services().Configure(s);
    }
    Services& services() { return tw->Service<Services>(); }
    LocalAnalytics& analytics() { return services().localAnalytics(); }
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
    EXPECT_TRUE(f.analytics().TakeRecentNames().empty());
    fs::remove_all(dir);
}

TEST(LocalAnalytics, CollectorReceivesEventsInOrder) {
    test::TestHttpServer server;
    std::mutex mutex;
    Names received;
    server.server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received.push_back(nlohmann::json::parse(req.body).at("name").get<std::string>());
        res.status = 204;
    });
    AnalyticsFixture f("", server.Url("/collect"));
    ASSERT_EQ(f.Check(), DependencyStatus::Available);
    Names sent;
    for (int round = 0; round < 4; ++round)
        for (const std::string& n : kNames) {
            f.analytics().LogEvent(n);
            sent.push_back(n);
        }
    f.analytics().WaitForUploads();
    std::lock_guard lock(mutex);
    EXPECT_EQ(received, sent);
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

TEST(EventUploader, FullQueueDropsTheOldestAndCountsThem) {
    test::TestHttpServer server;
    std::mutex mutex;
    std::condition_variable cv;
    bool firstArrived = false;
    bool release = false;
    Names received;
    server.server().Post("/c", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        received.push_back(req.body);
        firstArrived = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });  // holds the worker on the first line
        res.status = 200;
    });
    HttpUrl url;
    std::string error;
    ASSERT_TRUE(HttpUrl::Parse(server.Url("/c"), url, error));
    Log::ClearCapture();
    {
        EventUploader uploader(url);
        uploader.Enqueue("0");
        {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return firstArrived; });
        }
        const size_t extra = 3;
        for (size_t i = 1; i <= EventUploader::kQueueCapacity + extra; ++i)
            uploader.Enqueue(std::to_string(i));
        EXPECT_EQ(uploader.dropped(), extra);
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        cv.notify_all();
        uploader.WaitIdle();
        EXPECT_EQ(uploader.failed(), 0u);
    }
    Names expected{"0"};
    for (size_t i = 4; i <= EventUploader::kQueueCapacity + 3; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(test::TestWorld::Logged(
        "Analytics upload queue full: dropped the oldest event (3 dropped so far)"));
}

}  // namespace
}  // namespace ks
