// Remote configuration from a real nginx (Debian's package) serving the tunables as a static
// file on a loopback port: a changed file is picked up once max-age has passed, an unchanged one
// answers 304 and changes nothing, a gzip answer is read, and a 404 keeps the values in force.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "ServerProcess.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/Services.h"
#include "platform/services/TestHttpServer.h"
#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own nginx, folder, port and game world. gtest runs TearDown even when SetUp
// skips or fails, so TearDown has to cope with a server that never started and an empty dir.
class Nginx : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string program = FindProgram({"nginx"});
        if (program.empty())
            GTEST_SKIP() << "nginx is not installed (scripts/deps installs it); the nginx "
                            "remote-configuration tests are skipped";
        dir = MakeTempFolder("nginx");
        port = FreeLoopbackPort();
        fs::create_directories(dir / "www");
        // The temp paths in the configuration lie one level below this folder, and nginx creates
        // only that last level itself, so the parent must exist before it starts.
        fs::create_directories(dir / "temp");
        WriteConfig();
        Serve(R"({"MaxLoseNumber":"5","MaxTimeBetweenTwoLose":"30"})");
        // "daemon off;" keeps nginx in the foreground. Otherwise the process started here would
        // fork and exit, WaitReady would take that for a death, and Stop would have no process to
        // signal.
        ASSERT_TRUE(server.Start(
            {program, "-p", dir.string(), "-c", (dir / "nginx.conf").string(), "-g", "daemon off;"},
            dir / "stdout.log"));
        ASSERT_TRUE(server.WaitReady(port, "/ready.txt", std::chrono::seconds(30)))
            << "nginx did not answer on port " << port;
        ServiceSettings s;
        s.remoteConfigUrl = Url("/tunables.json");
        tw->Service<Services>().Configure(s);
    }
    void TearDown() override {
        // The server goes first, since it keeps its logs and pid file in the folder that is
        // removed next.
        server.Stop();
        if (!dir.empty()) fs::remove_all(dir);
    }
    void WriteConfig() {
        const std::string d = dir.string();
        std::ofstream(dir / "www" / "ready.txt") << "ok\n";
        // All the paths nginx writes to are moved into the test's folder, so it needs no rights
        // elsewhere. The json type matters because gzip_types matches on it, and the max-age of 60
        // is what the waits of 30, 31 and 61 seconds in the tests are measured against.
        std::ofstream(dir / "nginx.conf")
            << "worker_processes 1;\npid " << d << "/nginx.pid;\nerror_log " << d
            << "/error.log warn;\nevents { worker_connections 64; }\nhttp {\n"
            << "  types { application/json json; text/plain txt; }\n"
            << "  default_type application/octet-stream;\n"
            << "  log_format probe '$request_uri $status $sent_http_content_encoding';\n"
            << "  access_log " << d << "/access.log probe;\n"
            << "  client_body_temp_path " << d << "/temp/body;\n  proxy_temp_path " << d
            << "/temp/proxy;\n  fastcgi_temp_path " << d << "/temp/fastcgi;\n  uwsgi_temp_path "
            << d << "/temp/uwsgi;\n  scgi_temp_path " << d << "/temp/scgi;\n"
            << "  gzip on;\n  gzip_types application/json;\n  gzip_min_length 1;\n"
            << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << d << "/www;\n"
            << "    location / { add_header Cache-Control \"max-age=60\"; }\n  }\n}\n";
    }
    // Writes the file anew with a later modification time, so that its ETag changes.
    void Serve(const std::string& body) {
        const fs::path file = dir / "www" / "tunables.json";
        // The temporary stream closes at the end of this statement, so the contents are on file
        // before the time is set below; a later flush would overwrite that time.
        std::ofstream(file) << body;
        static int bump = 0;
        // nginx builds the ETag from the modification time in whole seconds and the size. The
        // bodies with "5" and "8" are equally long, so only the time tells them apart. With the
        // growing bump, two calls within the same second still differ: now+1 and then now+2.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
    }
    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // The access log's lines for the tunables: "uri status encoding".
    std::vector<std::string> Requests() {
        std::vector<std::string> lines;
        // Read from the start on each call, so the result covers every tunables request since
        // nginx started, not just those since the last call.
        std::ifstream in(dir / "access.log");
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("/ready.txt")) lines.push_back(line);
        return lines;
    }
    RemoteConfigService& remote() { return tw->Service<Services>().remoteConfig(); }
    // Turns a callback into a plain return value by running frames until the outcome arrives. If
    // it never does, the expectation fails and Cancelled is returned, so the caller can go on.
    AsyncOutcome Run(const std::function<void(RemoteConfigService::Done)>& start) {
        std::optional<AsyncOutcome> outcome;
        start([&](AsyncOutcome o) { outcome = o; });
        EXPECT_TRUE(FramesUntil(tw, [&] { return outcome.has_value(); }));
        return outcome.value_or(AsyncOutcome::Cancelled);
    }
    // The game's fetch (cache expiration 0) and activation; the value of MaxLoseNumber.
    std::string FetchAndRead(AsyncOutcome expected = AsyncOutcome::Completed) {
        // The activation follows even when the fetch is expected to fail, so the value read
        // afterwards shows what a failed fetch leaves in force.
        EXPECT_EQ(Run([&](auto d) { remote().FetchAsync(0, std::move(d)); }), expected);
        Run([&](auto d) { remote().ActivateAsync(std::move(d)); });
        return remote().GetValue("MaxLoseNumber");
    }

    fs::path dir;
    int port = 0;
    ServerProcess server;
    TestWorld tw;
};

TEST_F(Nginx, AChangedFileIsPickedUpAfterMaxAgeAndAnUnchangedOneAnswers304) {
    EXPECT_EQ(FetchAndRead(), "5");
    EXPECT_EQ(remote().GetValue("MaxTimeBetweenTwoLose"), "30");
    Serve(R"({"MaxLoseNumber":"8","MaxTimeBetweenTwoLose":"30"})");
    // 30 s is within the max-age of 60, so the new file must stay unseen and the log must still
    // hold a single request.
    tw.Seconds(30);
    EXPECT_EQ(FetchAndRead(), "5") << "fetched again within max-age";
    EXPECT_EQ(Requests().size(), 1u);
    // 30 + 31 = 61 s since the first answer. The fetch in between was answered without the server
    // and did not extend the period.
    tw.Seconds(31);
    EXPECT_EQ(FetchAndRead(), "8");
    tw.Seconds(61);
    Log::ClearCapture();
    EXPECT_EQ(FetchAndRead(), "8");  // unchanged: 304, the values stay
    EXPECT_TRUE(TestWorld::Logged("Remote configuration unchanged on the server (304)"));
    // Four fetches but three requests: the one made within max-age never reached nginx.
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].starts_with("/tunables.json 200")) << requests[0];
    EXPECT_TRUE(requests[1].starts_with("/tunables.json 200")) << requests[1];
    EXPECT_TRUE(requests[2].starts_with("/tunables.json 304")) << requests[2];
}

TEST_F(Nginx, AGzipAnswerIsRead) {
    EXPECT_EQ(FetchAndRead(), "5");
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The whole line is compared, so the last field proves that the body went out compressed; the
    // value 5 above proves that it was unpacked before parsing.
    EXPECT_EQ(requests[0], "/tunables.json 200 gzip");
}

TEST_F(Nginx, A404KeepsTheValuesInForce) {
    EXPECT_EQ(FetchAndRead(), "5");
    ServiceSettings s;
    s.remoteConfigUrl = Url("/missing.json");
    tw->Service<Services>().httpRemoteConfig().SetUrl(s.remoteConfigUrl);
    // Puts the first answer past its max-age, so the fetch below has to go to the server.
    tw.Seconds(61);
    Log::ClearCapture();
    EXPECT_EQ(FetchAndRead(AsyncOutcome::Failed), "5");
    EXPECT_EQ(remote().Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_TRUE(TestWorld::Logged(
        "Remote configuration fetch failed: HTTP status 404; the values in force stay"));
}

// The game itself, pointed at nginx: the served tunables reach the ads manager and are stored.
TEST_F(Nginx, TheGameTakesItsTunablesFromNginx) {
    if (KnockoutBinary::Path().empty()) GTEST_SKIP() << "KS_BINARY_DIR is not set";
    const fs::path data = dir / "game";
    // Declared inside the test, so its destructor kills the game before TearDown removes the
    // folder holding its data, even when an assertion ends the test early.
    GameProcess game;
    ASSERT_TRUE(game.Start(KnockoutBinary::Path(),
                           {"--headless", "--control", "--data-dir", data.string(),
                            "--remote-config-url", Url("/tunables.json")},
                           dir / "game.log"));
    std::string lose;
    // The fetch finishes at some unknown step, so the game is advanced by half a second at a time,
    // up to 100 times or 50 s. Get returns JSON text: a number 5 reads as 5 without quotes.
    for (int i = 0; i < 100 && lose != "5"; ++i) {
        game.Send(R"({"op":"advance","seconds":0.5})");
        lose = game.Get("AdsManager", "maxLoseNumber");
    }
    EXPECT_EQ(lose, "5");
    EXPECT_EQ(game.Get("AdsManager", "maxTimeBetweenTwoLose"), "30");
    // The exit has to come before settings.json is read, so that the game has finished writing it.
    // A negative result means that it hung.
    EXPECT_GE(game.Quit(), 0);
    std::ifstream settings(data / "settings.json");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(text.str().find("\"LastMaxLoseNumber\": 5"), std::string::npos) << text.str();
    ASSERT_EQ(Requests().size(), 1u);
}

}  // namespace
}  // namespace ks::test
