// Kills the running game at random moments while it writes its settings for real (the sound and
// vibration toggles, the coins and the season step of a win): afterwards the file is always
// whole and holds the last state written or the one being written. KS_KILLS sets the number of
// kills (scripts/soak runs 1,000).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "SoakGame.h"

namespace ks::soak {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What the settings file holds of the game: the toggles, the season, the coins.
struct Saved {
    int music = 1;
    int vibrate = 1;
    int season = 1;
    int coins = 0;
    bool operator==(const Saved&) const = default;
    [[nodiscard]] std::string Text() const {
        return "music " + std::to_string(music) + ", vibrate " + std::to_string(vibrate) +
               ", season " + std::to_string(season) + ", coins " + std::to_string(coins);
    }
};

enum class Op { Sound, Vibrate, Win };

// The state after `op`, as the game writes it at the end of the next frame.
Saved After(Saved s, Op op, int modeIndex, int modeNum) {
    switch (op) {
        case Op::Sound:
            s.music = 1 - s.music;
            break;
        case Op::Vibrate:
            s.vibrate = 1 - s.vibrate;
            break;
        case Op::Win:
            s.coins = s.coins > INT_MAX - 1000 ? INT_MAX : s.coins + 1000;
            if (modeIndex == modeNum - 1 && s.season < INT_MAX) ++s.season;
            break;
    }
    return s;
}

// False when the file is missing, not whole JSON, or not an object of integers.
bool ReadSaved(const fs::path& file, Saved& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no settings file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const Json doc = Json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        why = "not a whole JSON object: " + text.str().substr(0, 200);
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_number_integer()) {
            why = "the value of " + it.key() + " is not an integer";
            return false;
        }
    }
    out.music = doc.value("MusicOn", 1);
    out.vibrate = doc.value("VibrateOn", 1);
    out.season = doc.value("Season", 1);
    out.coins = doc.value("CurrentCoin", 0);
    return true;
}

long Kills() {
    const char* v = std::getenv("KS_KILLS");
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    return n > 0 ? n : 25;
}

// One run: plays toggles and wins until killed; the state last written and the one pending.
struct RunResult {
    Saved last;
    Saved pending;
    int writes = 0;
};

int IntValue(SoakGame& game, const std::string& line, bool& ok) {
    std::string answer;
    ok = ok && game.Request(line, answer, 30);
    const Json a = Json::parse(answer, nullptr, false);
    if (!ok || !a.is_object() || !a.contains("value")) {
        ok = false;
        return 0;
    }
    return a["value"].is_boolean() ? (a["value"].get<bool>() ? 1 : 0) : a["value"].get<int>();
}

RunResult PlayUntilKilled(SoakGame& game, const Saved& start, std::mt19937& rng,
                          std::atomic<bool>& started) {
    RunResult r{start, start, 0};
    std::string answer;
    bool ok = game.Request(R"({"op":"advance","frames":2})", answer, 30);
    started = true;
    const int modeNum =
        IntValue(game, R"({"op":"get","component":"GameManager","field":"modeNum"})", ok);
    for (int step = 0; ok && step < 400; ++step) {
        const int modeIndex =
            IntValue(game, R"({"op":"get","component":"GameManager","field":"modeIndex"})", ok);
        if (!ok) break;
        const Op op = static_cast<Op>(std::uniform_int_distribution<int>(0, 2)(rng));
        r.pending = After(r.last, op, modeIndex, modeNum);
        switch (op) {
            case Op::Sound:
                ok = game.Request(R"({"op":"click","path":"Canvas/SettingsPanel/SoundButton"})",
                                  answer, 30);
                break;
            case Op::Vibrate:
                ok = game.Request(R"({"op":"click","path":"Canvas/SettingsPanel/VibrateButton"})",
                                  answer, 30);
                break;
            case Op::Win:
                ok =
                    game.Request(R"({"op":"call","component":"GameManager","method":"ShowWin"})",
                                 answer, 30) &&
                    game.Request(R"({"op":"call","component":"GameManager","method":"ResetState"})",
                                 answer, 30);
                break;
        }
        ok = ok && game.Request(R"({"op":"advance","frames":1})", answer, 30);
        if (!ok) break;
        r.last = r.pending;
        ++r.writes;
    }
    return r;
}

TEST(SettingsKill, EveryKillLeavesAWholeFileWithAStateTheGameWrote) {
    const std::string binary = SoakGame::Binary();
    ASSERT_TRUE(fs::exists(binary)) << "build knockout and set KS_BINARY_DIR";
    const fs::path dir = fs::temp_directory_path() / ("ks-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    const fs::path file = data / "settings.json";
    const long kills = Kills();
    std::mt19937 rng(20261224);
    Saved onDisk;
    long broken = 0, whole = 0, writes = 0;
    for (long k = 0; k < kills; ++k) {
        SoakGame game({"--seed", std::to_string(k), "--data-dir", data.string()},
                      (dir / "stderr.txt").string());
        ASSERT_TRUE(game.running());
        // The kill comes at a random moment of the play, from another thread: timed from the
        // first answer, so that a slow start on a busy machine does not eat the delay. One run
        // in eight is killed during its start instead.
        const int delayUs = std::uniform_int_distribution<int>(0, 150000)(rng);
        const bool duringStart = std::uniform_int_distribution<int>(0, 7)(rng) == 0;
        const pid_t pid = game.pid();
        std::atomic<bool> started{false};
        std::thread killer([pid, delayUs, duringStart, &started] {
            while (!duringStart && !started)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(
                std::chrono::microseconds(duringStart ? delayUs / 2 : delayUs));
            ::kill(pid, SIGKILL);
        });
        const RunResult r = PlayUntilKilled(game, onDisk, rng, started);
        killer.join();
        game.Kill();
        writes += r.writes;

        Saved found;
        std::string why;
        if (!ReadSaved(file, found, why)) {
            // Killed before its first write, a fresh install has no file yet.
            if (!fs::exists(file) && onDisk == Saved{}) continue;
            ++broken;
            ADD_FAILURE() << "kill " << k << ": " << why;
            continue;
        }
        if (!(found == r.last) && !(found == r.pending)) {
            ++broken;
            ADD_FAILURE() << "kill " << k << ": the file holds " << found.Text()
                          << "; the game last wrote " << r.last.Text() << " and was writing "
                          << r.pending.Text();
        }
        ++whole;
        onDisk = found;
        if (broken > 5) break;
    }
    std::cout << "KILLS kills=" << kills << " whole=" << whole << " broken=" << broken
              << " writes=" << writes << " coins=" << onDisk.coins << " season=" << onDisk.season
              << std::endl;
    EXPECT_EQ(broken, 0);
    EXPECT_GT(writes, kills) << "the kills came before the game wrote anything";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace ks::soak
