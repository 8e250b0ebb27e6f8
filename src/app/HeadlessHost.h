// The headless host: one seeded world, frames of exactly 1/60 s, no window and no GPU (a
// screenshot draws offscreen when asked for); the control protocol on stdin/stdout (--control)
// or from a file (--script), or a plain run of some frames that ends with a one-line summary.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <memory>

#include "app/AppOptions.h"
#include "app/headless/HeadlessScreenshot.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/World.h"

class HeadlessHost {
  public:
    static constexpr double kDefaultRunSeconds = 3.0;
    // An autopiloted run without a length stops when its season is won, or after this long.
    static constexpr double kAutopilotLimitSeconds = 900.0;
    static constexpr int kMissingScript = 2;

    // Answers go to `out` (stdout in the game).
    explicit HeadlessHost(const AppOptions& options, std::FILE* out = stdout);

    // Loads the scene and runs to the end; the process exit code.
    int Run();
    // Answers every line of `in` (blank lines and, in scripts, lines starting with '#' are
    // skipped) until it ends or a quit is answered.
    int RunProtocol(std::istream& in, bool skipComments);

    ks::World& world() { return world_; }

  private:
    void LoadScene();
    void StepFrame();
    int RunFrames();
    void TakeScheduledScreenshot();
    bool WriteLine(const std::string& line);

    AppOptions options_;
    std::FILE* out_;
    ks::World world_;
    ks::ControlProtocol protocol_;
    // After the world, so it goes first and takes its op with it.
    HeadlessScreenshot screenshot_;
    bool screenshotDone_ = false;
    bool screenshotFailed_ = false;
};

// The whole headless run for `main`.
int RunHeadlessHost(const AppOptions& options);
