// The monkey's actions and the invariants it checks after each frame and each action.
#include "Monkey.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace ks::soak {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr size_t kKeptBreaks = 20;
constexpr double kStuckGameSeconds = 200;
constexpr int kFrozenFrames = 5 * 60;  // time scale 0 with no ad up: a few seconds at most
constexpr int kCoinsPerWin = 1000;
constexpr int kRewardFrames = 30;    // the skip follows the reward a frame later
constexpr size_t kLoggedLines = 16;  // of the game's log, in a break's report

std::string Get(const char* field) {
    return Json{{"op", "get"},
                {"path", "World/GameManager"},
                {"component", "GameManager"},
                {"field", field}}
        .dump();
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

// ---- stats ----------------------------------------------------------------------------------

void SoakStats::Add(const SoakStats& other) {
    attempts += other.attempts;
    crashes += other.crashes;
    sanitizerReports += other.sanitizerReports;
    invariantBreaks += other.invariantBreaks;
    steps += other.steps;
    frames += other.frames;
    for (const std::string& b : other.breaks)
        if (breaks.size() < kKeptBreaks) breaks.push_back(b);
}

std::string SoakStats::Summary() const {
    std::ostringstream s;
    s << "attempts " << attempts << ", crashes " << crashes << ", sanitizer reports "
      << sanitizerReports << ", invariant breaks " << invariantBreaks << " (" << steps
      << " actions, " << frames << " frames)";
    for (const std::string& b : breaks) s << "\n  break: " << b;
    return s.str();
}

// ---- what the invariants remember -------------------------------------------------------------

struct Monkey::Watch {
    bool isWin = false;
    bool isGameOver = false;
    int coins = -1;  // -1: not read yet in this process
    int season = -1;
    long winsSinceTotals = 0;  // paid wins since the coins were last read
    double gameTime = 0;
    double lastProgress = 0;  // game time of the last outcome, reset, event or step
    int frozenFrames = 0;
    int rewardFrames = -1;  // frames since a watched video that has not paid yet; -1: none
    int framesSinceCheck = 0;
    bool autopilot = false;      // it may win, retry and go on by itself within one advance
    bool reloaded = false;       // the frames since the last check include a development reload
    bool oldSceneVideo = false;  // the rewarded video on screen was asked for before a reload
};

Monkey::Monkey(MonkeyOptions options)
    : options_(std::move(options)), rng_(options_.seed), watch_(std::make_unique<Watch>()) {}

Monkey::~Monkey() {
    Stop();
}

double Monkey::Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng_);
}

int Monkey::Int(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng_);
}

void Monkey::Break(const std::string& what) {
    ++stats_.invariantBreaks;
    if (stats_.breaks.size() >= kKeptBreaks) return;
    std::string recent;
    for (const std::string& line : recent_) recent += "\n      after " + line;
    // The game's own account of the last moments: what it logged most recently.
    Json log;
    std::string text;
    if (game_ && game_->Request(R"({"op":"log","level":"info"})", text)) {
        log = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (log.is_object() && log.contains("lines") && log["lines"].is_array()) {
            const Json& lines = log["lines"];
            const size_t from = lines.size() > kLoggedLines ? lines.size() - kLoggedLines : 0;
            for (size_t i = from; i < lines.size(); ++i)
                recent += "\n      game: " + lines[i].value("text", "").substr(0, 160);
        }
    }
    stats_.breaks.push_back("seed " + std::to_string(options_.seed) + ", action " +
                            std::to_string(stats_.steps) + ": " + what + recent);
}

// The development controls are cheats that win, reset or remove ads at a press; the monkey
// plays as a player does and keeps only the development reload key. Hidden, neither a click nor
// a random press reaches them.
bool Monkey::HideDevelopmentControls() {
    Json a;
    return Send(
        R"({"op":"set","path":"Canvas/DevelopModeToggle","field":"activeSelf","value":false})", a);
}

// ---- the process ------------------------------------------------------------------------------

std::vector<std::string> Monkey::GameArgs(const std::string& dataDir) const {
    std::vector<std::string> args = {
        "--seed",
        std::to_string(options_.seed),
        "--screen",
        std::to_string(options_.screenWidth) + "x" + std::to_string(options_.screenHeight),
        "--data-dir",
        dataDir};
    // The reload key is a development key: without the flag the game ignores it.
    if (options_.devReload) args.emplace_back("--dev");
    return args;
}

bool Monkey::Start() {
    const std::string data = options_.workDir + "/data";
    if (options_.record) fs::remove_all(data);
    errFile_ = options_.workDir + "/stderr-" + std::to_string(run_++) + ".txt";
    game_ = std::make_unique<SoakGame>(GameArgs(data), errFile_);
    *watch_ = Watch{};
    return game_->running() && (!options_.devReload || HideDevelopmentControls());
}

void Monkey::Stop() {
    if (!game_) return;
    game_->Kill();
    stats_.sanitizerReports += CountSanitizerReports(errFile_);
    game_.reset();
}

bool Monkey::Send(const std::string& line, Json& answer) {
    std::string text;
    if (!game_->Request(line, text)) return false;
    // The last few inputs (not the checks' own reads), for the break reports.
    if (line.find(R"("op":"get")") == std::string::npos &&
        line.find(R"("op":"events")") == std::string::npos &&
        line.find(R"("op":"clock")") == std::string::npos &&
        line.find(R"({"op":"advance","frames":1})") == std::string::npos) {
        recent_.push_back(line.substr(0, 120) + " -> " + text.substr(0, 120));
        if (recent_.size() > 6) recent_.erase(recent_.begin());
    }
    if (options_.record) {
        requests_.push_back(line);
        answers_.push_back(text);
    }
    answer = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("ok") ||
        !answer["ok"].is_boolean())
        Break("not a JSON answer line: " + text.substr(0, 200) + " (to " + line.substr(0, 200) +
              ")");
    return true;
}

SoakStats Monkey::Run(long attempts, long maxSteps, double seconds) {
    stats_ = SoakStats{};
    const auto start = std::chrono::steady_clock::now();
    const auto late = [&] {
        return seconds > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                   seconds;
    };
    if (!Start()) {
        ++stats_.crashes;
        return stats_;
    }
    while (stats_.attempts < attempts && stats_.steps < maxSteps) {
        if (stats_.steps % 64 == 0 && late()) {
            stats_.outOfTime = true;
            break;
        }
        ++stats_.steps;
        if (Act()) continue;
        ++stats_.crashes;
        Break("the game stopped answering (crash) after " + std::to_string(stats_.frames) +
              " frames; stderr in " + errFile_);
        Stop();
        if (options_.record || !Start()) return stats_;
    }
    Json answer;
    if (Send(R"({"op":"quit"})", answer)) {
        const int status = game_->Finish();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++stats_.crashes;
            Break("the game ended with status " + std::to_string(status));
        }
    }
    Stop();
    return stats_;
}

// ---- actions ----------------------------------------------------------------------------------

bool Monkey::Act() {
    const int pick = Int(0, 99);
    bool ok = true;
    if (pick < 30) {
        const int kind = Int(0, 9);
        ok = Advance(kind < 5 ? Int(1, 10) : (kind < 9 ? Int(10, 60) : Int(60, 300)));
    } else if (pick < 55) {
        ok = ClickSomething();
    } else if (pick < 61) {
        ok = Drag();
    } else if (pick < 71) {
        ok = Stick();
    } else if (pick < 77) {
        ok = PressKey();
    } else if (pick < 82) {
        ok = AdsAndNetwork();
    } else if (pick < 90) {
        Json a;
        const bool watch = Int(0, 1) == 0;
        ok = Send(Json{{"op", "ad"}, {"action", watch ? "watch" : "close"}}.dump(), a);
        // A rewarded video is only ever shown for a skip: watched, it must pay, unless the
        // scene that asked for it was reloaded meanwhile (the skip it owed went with it).
        if (ok && watch && a.value("ok", false) && !watch_->oldSceneVideo) watch_->rewardFrames = 0;
        if (ok && a.value("ok", false)) watch_->oldSceneVideo = false;
    } else if (pick < 94) {
        Json a;
        ok = Send(Json{{"op", "autopilot"}, {"on", Int(0, 2) == 0}}.dump(), a);
        watch_->autopilot = a.value("on", false);
    } else {
        // Lines a careless client sends: each must get an error line and change nothing.
        static const char* const kBad[] = {"not json",
                                           "{}",
                                           R"({"op":"nope"})",
                                           R"({"op":"get","component":"GameManager"})",
                                           R"({"op":"advance","frames":-3})",
                                           "[1,2]"};
        Json a;
        ok = Send(kBad[Int(0, 5)], a);
        if (ok && a.value("ok", true)) Break("a bad line was answered ok");
    }
    return ok && CheckFrame() && CheckTotals();
}

// Without the autopilot nothing but the monkey's own actions resets an attempt, so one check
// after the advance sees every outcome; with it, attempts can follow each other within an
// advance, and every frame is checked.
bool Monkey::Advance(int frames) {
    if (!watch_->autopilot) {
        Json a;
        if (!Send(Json{{"op", "advance"}, {"frames", frames}}.dump(), a)) return false;
        stats_.frames += frames;
        watch_->framesSinceCheck += frames;
        return true;
    }
    for (int i = 0; i < frames; ++i) {
        Json a;
        if (!Send(R"({"op":"advance","frames":1})", a)) return false;
        ++stats_.frames;
        ++watch_->framesSinceCheck;
        if (i + 1 < frames && !CheckFrame()) return false;
    }
    return true;
}

bool Monkey::ClickSomething() {
    Json found;
    const char* component = Int(0, 4) == 0 ? "Toggle" : "Button";
    if (!Send(Json{{"op", "find"}, {"component", component}}.dump(), found)) return false;
    std::vector<std::string> shown;
    if (found.contains("objects"))
        for (const Json& o : found["objects"])
            if (o.value("active", false)) shown.push_back(o.value("path", ""));
    if (shown.empty()) return true;
    Json a;
    return Send(
        Json{{"op", "click"},
             {"path", shown[static_cast<size_t>(Int(0, static_cast<int>(shown.size()) - 1))]}}
            .dump(),
        a);
}

bool Monkey::Drag() {
    const double w = options_.screenWidth, h = options_.screenHeight;
    Json a;
    if (!Send(Json{{"op", "pointer"}, {"phase", "down"}, {"x", Uniform(0, w)}, {"y", Uniform(0, h)}}
                  .dump(),
              a))
        return false;
    for (int i = Int(0, 4); i > 0; --i) {
        if (!Send(Json{{"op", "pointer"},
                       {"phase", "move"},
                       {"x", Uniform(0, w)},
                       {"y", Uniform(0, h)}}
                      .dump(),
                  a) ||
            !Advance(Int(1, 6)))
            return false;
    }
    return Send(
        Json{{"op", "pointer"}, {"phase", "up"}, {"x", Uniform(0, w)}, {"y", Uniform(0, h)}}.dump(),
        a);
}

bool Monkey::Stick() {
    Json a;
    const int kind = Int(0, 19);
    if (kind < 12)
        return Send(Json{{"op", "joystick"}, {"x", Uniform(-1, 1)}, {"y", Uniform(-1, 1)}}.dump(),
                    a);
    if (kind < 15) {
        static const double kHuge[] = {1e30, -1e30, 1e308, -1e308, 3.4e38};
        return Send(
            Json{{"op", "joystick"}, {"x", kHuge[Int(0, 4)]}, {"y", kHuge[Int(0, 4)]}}.dump(), a);
    }
    if (kind < 17) {
        // Not numbers JSON can carry: the line itself is refused.
        static const char* const kNot[] = {R"({"op":"joystick","x":NaN,"y":0})",
                                           R"({"op":"joystick","x":0,"y":Infinity})",
                                           R"({"op":"joystick","x":"NaN","y":0})"};
        if (!Send(kNot[Int(0, 2)], a)) return false;
        if (a.value("ok", true)) Break("a joystick value that is not a number was taken");
        return true;
    }
    return Send(R"({"op":"joystick","release":true})", a);
}

bool Monkey::PressKey() {
    static const char* const kKeys[] = {"Space", "Enter", "Escape", "Left", "Right", "Up",
                                        "Down",  "A",     "D",      "W",    "S",     "F"};
    static const char* const kPhases[] = {"press", "down", "up"};
    const bool reload = options_.devReload && Int(0, 9) == 0;
    Json a;
    if (reload) {
        watch_->rewardFrames = -1;  // the scene that would pay is going
        if (!Send(R"({"op":"ad"})", a)) return false;
        if (a.value("overlay", "None") == "Rewarded") watch_->oldSceneVideo = true;
    }
    if (!Send(Json{{"op", "key"},
                   {"key", reload ? "Q" : kKeys[Int(0, 11)]},
                   {"phase", reload ? "press" : kPhases[Int(0, 2)]}}
                  .dump(),
              a))
        return false;
    // The reload happens in the next frame and brings the development controls back.
    if (!reload) return true;
    watch_->reloaded = true;
    if (!Advance(1)) return false;
    // A press handled in that same frame, before the reload, may have asked for a video: one on
    // screen now was asked for by the old scene too.
    if (!Send(R"({"op":"ad"})", a)) return false;
    if (a.value("overlay", "None") == "Rewarded") watch_->oldSceneVideo = true;
    return HideDevelopmentControls();
}

bool Monkey::AdsAndNetwork() {
    Json a;
    if (Int(0, 2) == 0) return Send(Json{{"op", "network"}, {"online", Int(0, 3) != 0}}.dump(), a);
    static const double kFill[] = {0, 0.3, 1, 1};
    static const double kLoad[] = {0, 0.5, 2, 4};
    return Send(Json{{"op", "ads"},
                     {"fill", kFill[Int(0, 3)]},
                     {"loadSeconds", kLoad[Int(0, 3)]},
                     {"failDisplay", Int(0, 9) == 0}}
                    .dump(),
                a);
}

// ---- invariants -------------------------------------------------------------------------------

// After every frame: one outcome per attempt, the time scale back at 1 soon after an ad path,
// and no attempt without progress for long.
bool Monkey::CheckFrame() {
    Watch& w = *watch_;
    Json events, win, over, clock;
    if (!Send(R"({"op":"events"})", events) || !Send(Get("isWin"), win) ||
        !Send(Get("isGameOver"), over) || !Send(R"({"op":"clock"})", clock))
        return false;
    if (!win.contains("value") || !over.contains("value")) {
        Break("the outcome flags cannot be read: " + win.dump() + " " + over.dump());
        return true;
    }
    const bool isWin = win.value("value", false);
    const bool isGameOver = over.value("value", false);
    const std::vector<std::string> names = events.contains("events")
                                               ? events["events"].get<std::vector<std::string>>()
                                               : std::vector<std::string>{};
    int outcomes = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (StartsWith(names[i], "LOSE_")) ++outcomes;
        if (!StartsWith(names[i], "WIN_")) continue;
        const bool skip = i + 1 < names.size() && names[i + 1] == "BUTTON_NEXT_CLICKED";
        if (skip) continue;
        ++outcomes;
        ++w.winsSinceTotals;
    }
    const bool started = !w.isWin && !w.isGameOver && (isWin || isGameOver);
    if (isWin && isGameOver) Break("won and lost at once");
    // The old scene may end its attempt in the frame it is reloaded in: that outcome is real
    // (it was reported), but the flags read now are the new scene's.
    const bool lastOfOldScene = w.reloaded && !started && outcomes == 1;
    w.reloaded = false;
    if (outcomes != (started ? 1 : 0) && !lastOfOldScene)
        Break(std::to_string(outcomes) + " outcome events for " + (started ? "one" : "no") +
              " outcome of the flags (events:" + events["events"].dump() + ")");
    stats_.attempts += outcomes;
    if (w.rewardFrames >= 0) {
        // The ads manager's own report of the reward (the skip itself may be refused: a mode
        // won meanwhile under the video is not skipped).
        if (std::find(names.begin(), names.end(), "ADS_REWARD_COMPLETED") != names.end())
            w.rewardFrames = -1;
        else if ((w.rewardFrames += std::max(1, w.framesSinceCheck)) > kRewardFrames) {
            Break("a watched rewarded video paid no reward");
            w.rewardFrames = -1;
        }
    }

    w.gameTime = clock.value("gameTime", w.gameTime);
    if (!names.empty() || isWin != w.isWin || isGameOver != w.isGameOver)
        w.lastProgress = w.gameTime;
    w.isWin = isWin;
    w.isGameOver = isGameOver;
    if (w.gameTime - w.lastProgress > kStuckGameSeconds) {
        Break("no outcome and no progress for " + std::to_string(kStuckGameSeconds) +
              " s of game time");
        w.lastProgress = w.gameTime;
    }

    const int frames = w.framesSinceCheck;
    w.framesSinceCheck = 0;
    if (clock.value("timeScale", 1.0) != 0.0) {
        w.frozenFrames = 0;
        return true;
    }
    Json ad, paused;
    if (!Send(R"({"op":"ad"})", ad)) return false;
    // The pause panel holds the clock for as long as the player leaves it open.
    if (!Send(R"({"op":"get","component":"PausePanel","field":"isOpen"})", paused)) return false;
    if (ad.value("overlay", "None") != "None" || paused.value("value", false)) {
        w.frozenFrames = 0;
    } else if (w.frozenFrames == 0) {
        w.frozenFrames = 1;  // frozen from here on, as far as the checks can tell
    } else if (w.frozenFrames < kFrozenFrames && (w.frozenFrames += frames) >= kFrozenFrames) {
        Break("the time scale stayed 0 for 5 s with no ad on screen");
    }
    return true;
}

// After every action: coins never drop and rise by exactly 1000 a win; the season never goes
// back.
bool Monkey::CheckTotals() {
    Watch& w = *watch_;
    Json coins, season;
    if (!Send(Get("CurrentCoin"), coins) || !Send(Get("SeasonIndex"), season)) return false;
    if (!coins.contains("value") || !season.contains("value")) {
        Break("the coins or the season cannot be read: " + coins.dump() + " " + season.dump());
        return true;
    }
    const int c = coins.value("value", 0);
    const int s = season.value("value", 0);
    // Season 0 is the default before the game manager's start: the frame right after a
    // development reload, whose new managers start in the next frame.
    if (s == 0) return true;
    if (w.coins >= 0) {
        if (c < w.coins)
            Break("coins dropped from " + std::to_string(w.coins) + " to " + std::to_string(c));
        const long long expected = std::min<long long>(
            INT_MAX, w.coins + static_cast<long long>(kCoinsPerWin) * w.winsSinceTotals);
        if (c != expected)
            Break("coins went from " + std::to_string(w.coins) + " to " + std::to_string(c) +
                  " for " + std::to_string(w.winsSinceTotals) + " wins");
        if (s < w.season)
            Break("the season went back from " + std::to_string(w.season) + " to " +
                  std::to_string(s));
        if (s != w.season || c != w.coins) w.lastProgress = w.gameTime;
    }
    w.coins = c;
    w.season = s;
    w.winsSinceTotals = 0;
    // A recorded session also carries where the player stands, so that its replays compare the
    // simulation itself and not only the flow.
    Json where;
    return !options_.record ||
           Send(R"({"op":"get","path":"World/CharacterManager/Player","field":"position"})", where);
}

}  // namespace ks::soak
