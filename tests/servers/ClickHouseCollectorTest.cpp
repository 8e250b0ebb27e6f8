// The game's analytics into a real ClickHouse (Debian's clickhouse-server) on a loopback port,
// through its HTTP interface with no adapter: a season played with the collector up leaves every
// event of analytics.jsonl as a row with its fields; a collector down for half a season, and a
// game killed mid-season and started again, still leave every event there exactly once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ServerProcess.h"
#include "platform/services/EventQueue.h"
#include "support/KnockoutBinary.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

// One server process with its configuration and data in a temporary folder of its own. Start has
// to succeed before CreateTable, and CreateTable before anything that reads `events`.
class ClickHouse {
  public:
    // False with `why` when the server package is not there or the server does not come up.
    bool Start(int port, std::string& why) {
        const std::string program = FindProgram({"clickhouse-server"});
        if (program.empty()) {
            why = "clickhouse-server is not installed (scripts/deps installs it)";
            return false;
        }
        // The folder is made once and kept, so a later Start on the same object finds the data of
        // the earlier one.
        if (dir_.empty()) dir_ = MakeTempFolder("clickhouse");
        // Set before WriteConfig, which writes this port into the server's configuration.
        port_ = port;
        WriteConfig();
        // A started process does not accept queries yet, so success also needs an answer on /ping
        // within 60 seconds.
        if (!server_.Start({program, "--config-file=" + (dir_ / "config.xml").string()},
                           dir_ / "stdout.log") ||
            !server_.WaitReady(port_, "/ping", std::chrono::seconds(60))) {
            why = "clickhouse-server did not answer on port " + std::to_string(port_);
            return false;
        }
        return true;
    }
    void Stop() { server_.Stop(); }
    // The server is stopped first because it still writes into the folder. The folder is empty as
    // a path when Start never ran or found no program.
    ~ClickHouse() {
        server_.Stop();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The shipped table definition, as an operator would run it.
    bool CreateTable() {
        std::ifstream in(kSourceRoot / "docs" / "analytics-events.sql");
        std::stringstream sql;
        // Comment lines are dropped and trailing comments cut at two spaces and dashes: `id
        // String,  -- key` becomes `id String,`. Without such a comment `find` gives npos and
        // `substr` keeps the whole line.
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("--")) sql << line.substr(0, line.find("  --")) << "\n";
        std::string answer;
        std::string statement = sql.str();
        // Cuts the last semicolon and what follows, leaving one bare statement for the HTTP
        // interface. The file must contain a semicolon, since `erase` throws when given npos.
        statement.erase(statement.find_last_of(';'));
        return Query(statement, answer);
    }
    // A refused statement is recorded as a test failure here, with the server's message from
    // `answer`, so callers need not report it again.
    bool Query(const std::string& sql, std::string& answer) {
        const int status = HttpExchange(port_, "POST", "/", sql, answer);
        EXPECT_EQ(status, 200) << sql << "\n" << answer;
        return status == 200;
    }
    // The server ends a result with a newline; "3\n" becomes "3" so that it compares equal to
    // `std::to_string(3)`. After a failed query the returned text is the server's error message.
    std::string Scalar(const std::string& sql) {
        std::string answer;
        Query(sql, answer);
        while (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }
    std::vector<Json> Rows() {
        std::string answer;
        // FINAL completes the table's merging while reading, so copies of an event that the
        // background merge has not folded yet do not come back as extra rows.
        Query(
            "SELECT id, install, session, seq, name, time, version, platform FROM events FINAL "
            "ORDER BY session, seq FORMAT JSONEachRow",
            answer);
        std::vector<Json> rows;
        std::istringstream in(answer);
        for (std::string line; std::getline(in, line);) rows.push_back(Json::parse(line));
        return rows;
    }
    [[nodiscard]] std::string Url() const { return UrlFor(port_); }
    // The collector URL the README gives, on a loopback port.
    static std::string UrlFor(int port) {
        // The INSERT statement travels percent-encoded in the URL, which leaves the POST body free
        // for nothing but the event rows, one JSON object per line.
        return "http://127.0.0.1:" + std::to_string(port) +
               "/?query=INSERT%20INTO%20events%20FORMAT%20JSONEachRow";
    }

  private:
    void WriteConfig() {
        const std::string d = dir_.string();
        // Every path lies under `dir_`, so removing that folder removes all the server wrote. The
        // TCP port is a free one too, to avoid a clash with another server on the machine. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // server reads it.
        std::ofstream(dir_ / "config.xml")
            << "<?xml version=\"1.0\"?>\n<yandex>\n"
            << "  <logger><level>warning</level><log>" << d << "/server.log</log><errorlog>" << d
            << "/error.log</errorlog><console>0</console></logger>\n"
            << "  <http_port>" << port_ << "</http_port>\n"
            << "  <tcp_port>" << FreeLoopbackPort() << "</tcp_port>\n"
            << "  <listen_host>127.0.0.1</listen_host>\n"
            << "  <path>" << d << "/data/</path>\n  <tmp_path>" << d << "/tmp/</tmp_path>\n"
            << "  <user_files_path>" << d << "/user_files/</user_files_path>\n"
            << "  <format_schema_path>" << d << "/format_schemas/</format_schema_path>\n"
            << "  <users_config>" << d << "/users.xml</users_config>\n"
            << "  <default_profile>default</default_profile>\n"
            << "  <default_database>default</default_database>\n"
            << "  <mark_cache_size>67108864</mark_cache_size>\n"
            << "  <uncompressed_cache_size>67108864</uncompressed_cache_size>\n"
            << "  <mlock_executable>false</mlock_executable>\n</yandex>\n";
        // config.xml points here through `users_config`; the profile name `default` must match its
        // `default_profile`.
        std::ofstream(dir_ / "users.xml")
            << "<?xml version=\"1.0\"?>\n<yandex>\n"
            << "  <profiles><default><max_memory_usage>1000000000</max_memory_usage></default>"
            << "</profiles>\n"
            << "  <users><default><password></password><networks><ip>127.0.0.1</ip></networks>"
            << "<profile>default</profile><quota>default</quota></default></users>\n"
            << "  <quotas><default><interval><duration>3600</duration><queries>0</queries>"
            << "<errors>0</errors><result_rows>0</result_rows><read_rows>0</read_rows>"
            << "<execution_time>0</execution_time></interval></default></quotas>\n</yandex>\n";
    }

    fs::path dir_;
    int port_ = 0;
    ServerProcess server_;
};

// A missing file gives an empty list, which callers must tell apart from success themselves. A
// line that is not complete JSON throws.
std::vector<Json> JsonLines(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// Every line of the player's own file is one row, field for field.
void ExpectRowsAreTheFile(ClickHouse& ch, const fs::path& dataDir) {
    const std::vector<Json> events = JsonLines(dataDir / "analytics.jsonl");
    // Without this an empty file and an empty table would agree and the comparison would prove
    // nothing.
    ASSERT_FALSE(events.empty());
    std::map<std::string, Json> rows;
    for (Json& row : ch.Rows()) rows[row["id"].get<std::string>()] = row;
    // The loop below finds events missing from the table; the equal sizes rule out rows whose id
    // is not in the file.
    EXPECT_EQ(rows.size(), events.size());
    for (const Json& e : events) {
        const auto it = rows.find(e["id"].get<std::string>());
        ASSERT_NE(it, rows.end()) << "missing in ClickHouse: " << e.dump();
        const Json& row = it->second;
        for (const char* field : {"install", "name", "version", "platform"})
            EXPECT_EQ(row[field], e[field]) << field;
        EXPECT_EQ(row["session"].get<int64_t>(), e["session"].get<int64_t>());
        // ClickHouse writes UInt64 as a JSON string.
        EXPECT_EQ(row["seq"].dump(), "\"" + std::to_string(e["seq"].get<int64_t>()) + "\"");
        // The time is a floating-point number that has been through text and back, so its last
        // digits may differ.
        EXPECT_NEAR(row["time"].get<double>(), e["time"].get<double>(), 1e-6);
    }
}

// Counted by id once the parts are merged: each event exactly once.
void ExpectEachEventOnce(ClickHouse& ch, const std::vector<Json>& events) {
    std::string ignored;
    // Merges for good, because the counts below read the table without FINAL and would otherwise
    // see copies still waiting to be merged.
    ASSERT_TRUE(ch.Query("OPTIMIZE TABLE events FINAL", ignored));
    const size_t n = events.size();
    // Both counts are needed. With five events, one lost and another stored twice still gives
    // count() = 5, but uniqExact(id) = 4.
    EXPECT_EQ(ch.Scalar("SELECT count() FROM events"), std::to_string(n));
    EXPECT_EQ(ch.Scalar("SELECT uniqExact(id) FROM events"), std::to_string(n));
    std::set<std::string> ids;
    for (const Json& e : events) ids.insert(e["id"].get<std::string>());
    EXPECT_EQ(ids.size(), n) << "two events of the file share an id";
}

class ClickHouseCollector : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip returns from SetUp before the folder is made. TearDown runs all the same, hence
        // its check for an empty path.
        if (KnockoutBinary::Path().empty()) GTEST_SKIP() << "KS_BINARY_DIR is not set";
        if (FindProgram({"clickhouse-server"}).empty())
            GTEST_SKIP() << "clickhouse-server is not installed (scripts/deps installs it); "
                            "the ClickHouse collector tests are skipped";
        data = MakeTempFolder("ch-game");
    }
    void TearDown() override {
        if (!data.empty()) fs::remove_all(data);
    }
    // Each run in a test gets the same data folder, so a later game finds the event file and the
    // unsent queue of the one before; the seed varies the play.
    bool StartGame(GameProcess& game, const std::string& url, uint64_t seed) {
        const bool ok = game.Start(KnockoutBinary::Path(),
                                   {"--headless", "--control", "--seed", std::to_string(seed),
                                    "--data-dir", data.string(), "--analytics-url", url},
                                   data / "stderr.log");
        EXPECT_NE(game.Send(R"({"op":"autopilot","on":true})").find("\"ok\":true"),
                  std::string::npos);
        return ok;
    }
    static void Advance(GameProcess& game, double seconds) {
        // Goes in steps of five seconds: 45 takes nine requests, and a length that is no multiple
        // of five is rounded up.
        for (double t = 0; t < seconds; t += 5)
            ASSERT_NE(game.Send(R"({"op":"advance","seconds":5})").find("\"ok\":true"),
                      std::string::npos);
    }
    // Plays on in steps of game time until ClickHouse holds at least `n` distinct ids (the
    // play goes on meanwhile and may add more), bounded.
    static bool DeliveredWithin(GameProcess& game, ClickHouse& ch, size_t n) {
        for (int i = 0; i < 300; ++i) {
            // The leading "0" turns an empty answer into 0 where `stoull` would throw, and leaves
            // a number as it is: "012" reads as 12.
            if (std::stoull("0" + ch.Scalar("SELECT uniqExact(id) FROM events")) >= n) return true;
            game.Send(R"({"op":"advance","seconds":1})");
            // Advancing moves game time, while the transfer and the server need real time. Over
            // 300 rounds the pauses alone allow a minute before giving up.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    fs::path data;
};

TEST_F(ClickHouseCollector, ASeasonWithTheCollectorUpIsEveryRowOfTheFile) {
    ClickHouse ch;
    std::string why;
    ASSERT_TRUE(ch.Start(FreeLoopbackPort(), why)) << why;
    ASSERT_TRUE(ch.CreateTable());
    const ProgramRun run =
        KnockoutBinary::Run("--headless --autopilot --play-by-play --seed 3 --data-dir '" +
                            data.string() + "' --analytics-url '" + ch.Url() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("The season is won"), std::string::npos) << run.out;
    // Checked without any waiting, so the game must have delivered its last events before it
    // exited.
    ExpectRowsAreTheFile(ch, data);
}

TEST_F(ClickHouseCollector, DownForHalfASeasonOrKilledMidSeasonLosesNothingAndCountsOnce) {
    // The port is chosen before a server exists, so the first game can be given the address of a
    // collector that comes up later.
    const int port = FreeLoopbackPort();
    ClickHouse ch;
    std::string why;
    {
        GameProcess game;
        ASSERT_TRUE(StartGame(game, ClickHouse::UrlFor(port), 4));
        Advance(game, 45);  // the collector is down: nothing listens on the port
        ASSERT_TRUE(ch.Start(port, why)) << why;
        ASSERT_TRUE(ch.CreateTable());
        Advance(game, 60);
        // A snapshot while the game is still running; events may follow, which is why delivery is
        // checked as at least `n`.
        const size_t n = JsonLines(data / "analytics.jsonl").size();
        ASSERT_GT(n, 2u);
        EXPECT_TRUE(DeliveredWithin(game, ch, n));
        const double quit = game.Quit();
        // Checked on its own because a negative result, meaning the game did not quit, would pass
        // the upper limit below.
        EXPECT_GE(quit, 0) << "the game did not quit";
        EXPECT_LT(quit, 5.0);
    }
    {
        GameProcess game;  // the next run is killed mid-season
        ASSERT_TRUE(StartGame(game, ch.Url(), 5));
        Advance(game, 45);
        // Killed straight after playing, with no Quit that could let it send what is still
        // waiting.
        game.Kill();
    }
    // What the killed run had not sent yet is still queued on disk.
    EXPECT_GT(EventQueue(data.string()).size(), 0u) << "nothing was left to send: no proof";
    {
        GameProcess game;  // and started again: it sends what the killed run left
        ASSERT_TRUE(StartGame(game, ch.Url(), 6));
        Advance(game, 90);
        // The file has grown over all three runs, so `n` includes the events the killed run left
        // behind.
        const size_t n = JsonLines(data / "analytics.jsonl").size();
        EXPECT_TRUE(DeliveredWithin(game, ch, n));
        game.Quit();
    }
    // Read again after the quit, when no game adds to it. It may be longer than `n`, and those
    // later events must have arrived as well.
    const std::vector<Json> events = JsonLines(data / "analytics.jsonl");
    ExpectEachEventOnce(ch, events);
    ExpectRowsAreTheFile(ch, data);
}

}  // namespace
}  // namespace ks::test
