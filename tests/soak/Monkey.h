// Monkey: seeded random input to the whole game through the control protocol (clicks on
// whatever buttons are shown, drags, joystick values with huge and non-numbers, keys, advances,
// ad settings, the viewer's ad actions, the autopilot, the development reload), with the game's
// invariants checked after every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SoakGame.h"

namespace ks::soak {

struct SoakStats {
    long attempts = 0;  // outcomes: wins and losses (a skip's win is not one)
    long crashes = 0;
    long sanitizerReports = 0;
    long invariantBreaks = 0;
    long steps = 0;
    long frames = 0;
    bool outOfTime = false;           // the run ended at its time limit
    std::vector<std::string> breaks;  // the first few, for the report

    void Add(const SoakStats& other);
    [[nodiscard]] std::string Summary() const;
};

struct MonkeyOptions {
    uint64_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
    std::string workDir;    // data folders and stderr files go here
    bool record = false;    // keep every request and answer (for replays); no restarts
    bool devReload = true;  // press Q now and then
};

class Monkey {
  public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();

    // Plays until `attempts` outcomes, `maxSteps` actions or `seconds` of real time (0: no
    // limit), restarting the game after a crash.
    SoakStats Run(long attempts, long maxSteps, double seconds = 0);

    // With `record`: the lines sent and the answers, in order, ending with quit.
    [[nodiscard]] const std::vector<std::string>& requests() const { return requests_; }
    [[nodiscard]] const std::vector<std::string>& answers() const { return answers_; }
    [[nodiscard]] std::vector<std::string> GameArgs(const std::string& dataDir) const;

  private:
    struct Watch;  // what the invariants remember between checks

    bool Start();
    void Stop();
    bool Send(const std::string& line, nlohmann::json& answer);
    bool Act();
    bool Advance(int frames);
    bool CheckFrame();
    bool CheckTotals();
    bool ClickSomething();
    bool Drag();
    bool Stick();
    bool PressKey();
    bool AdsAndNetwork();
    void Break(const std::string& what);
    bool HideDevelopmentControls();
    double Uniform(double low, double high);
    int Int(int low, int high);

    MonkeyOptions options_;
    std::mt19937_64 rng_;
    std::unique_ptr<SoakGame> game_;
    std::unique_ptr<Watch> watch_;
    SoakStats stats_;
    int run_ = 0;
    std::string errFile_;
    std::vector<std::string> recent_;  // the last inputs and their answers
    std::vector<std::string> requests_;
    std::vector<std::string> answers_;
};

}  // namespace ks::soak
