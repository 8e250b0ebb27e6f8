// The headless host's run loops.
#include "app/HeadlessHost.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

#include "autoplay/PlayByPlay.h"
#include "content/GameScene.h"
#include "content/GameStorage.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"

namespace {

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

HeadlessHost::HeadlessHost(const AppOptions& options, std::FILE* out)
    : options_(options),
      out_(out),
      world_(ks::WorldConfig{options.seed}),
      protocol_(world_, [this] { StepFrame(); }) {
    options_.launch.headless = true;
    options_.launch.services.headless = true;
    options_.launch.services.seed = options.seed;
    // A play-by-play is read by a person: keep the diagnostic chatter to warnings and errors.
    if (options_.launch.playByPlay && !options_.verbose)
        ks::Log::SetConsoleLevel(ks::LogLevel::Warning);
}

void HeadlessHost::LoadScene() {
    // Input and services are set up before the scene, whose components read them on Awake.
    world_.Service<ks::Input>().SetScreenSize(options_.launch.screenWidth,
                                              options_.launch.screenHeight);
    OpenGameStorage(world_, options_.launch);
    world_.Service<ks::Services>().Configure(options_.launch.services);
    screenshot_.Register(world_);
    LoadGameScene(world_, options_.launch);
}

void HeadlessHost::StepFrame() {
    world_.Step(ks::ControlProtocol::kFrameSeconds);
    TakeScheduledScreenshot();
}

void HeadlessHost::TakeScheduledScreenshot() {
    if (screenshotDone_ || options_.screenshotAfter < 0) return;
    if (world_.time().unscaledTime() + 1e-9 < options_.screenshotAfter) return;
    screenshotDone_ = true;
    const ks::Json request = {{"op", "screenshot"}, {"file", options_.screenshotFile}};
    const std::string answer = protocol_.HandleRequest(request);
    screenshotFailed_ = answer.rfind("{\"ok\":true", 0) != 0;
    if (!screenshotFailed_)
        ks::Log::Host(ks::LogLevel::Info, "screenshot written to " + options_.screenshotFile);
    else
        ks::Log::Host(ks::LogLevel::Warning, "screenshot not taken: " + answer);
}

bool HeadlessHost::WriteLine(const std::string& line) {
    // A reader that went away (EPIPE) ends the run quietly.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) return false;
    if (std::fputc('\n', out_) == EOF) return false;
    return std::fflush(out_) == 0;
}

int HeadlessHost::RunProtocol(std::istream& in, bool skipComments) {
    std::string line;
    while (!protocol_.quitRequested() && std::getline(in, line)) {
        if (IsBlank(line) || (skipComments && line[line.find_first_not_of(" \t")] == '#')) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!WriteLine(protocol_.Handle(line))) break;
    }
    return 0;
}

int HeadlessHost::RunFrames() {
    long long frames = std::llround(kDefaultRunSeconds / ks::ControlProtocol::kFrameSeconds);
    if (options_.frames >= 0) {
        frames = options_.frames;
    } else if (options_.seconds >= 0) {
        frames = static_cast<long long>(
            std::ceil(options_.seconds / ks::ControlProtocol::kFrameSeconds - 1e-6));
    }
    // A scheduled screenshot lengthens a run that would end before it.
    if (options_.screenshotAfter >= 0)
        frames = std::max(
            frames, static_cast<long long>(std::ceil(
                        options_.screenshotAfter / ks::ControlProtocol::kFrameSeconds - 1e-6)));
    // An autopiloted run with a play-by-play and no length of its own plays until its season
    // is won; the account tells when. A scheduled screenshot still comes first.
    const bool untilResult = options_.launch.autopilot && options_.launch.playByPlay &&
                             options_.frames < 0 && options_.seconds < 0;
    if (untilResult) {
        const long long limit =
            std::llround(kAutopilotLimitSeconds / ks::ControlProtocol::kFrameSeconds);
        long long i = 0;
        for (; i < limit && !PlayByPlay::AnyFinished(world_); ++i) StepFrame();
        frames -= i;
    }
    for (long long i = 0; i < frames; ++i) StepFrame();
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "knockout: ran %lld frames (%.3f s), seed %llu, scene '%s', %zu objects",
                  static_cast<long long>(world_.time().frameCount()), world_.time().unscaledTime(),
                  static_cast<unsigned long long>(options_.seed), world_.sceneName().c_str(),
                  world_.objectCount());
    WriteLine(summary);
    // A run asked for a picture fails without one, as the window host's does.
    return screenshotFailed_ ? 1 : 0;
}

int HeadlessHost::Run() {
    std::ifstream script;
    if (!options_.scriptFile.empty()) {
        script.open(options_.scriptFile);
        if (!script) {
            std::cerr << "knockout: cannot read script '" << options_.scriptFile << "'\n";
            return kMissingScript;
        }
    }
    LoadScene();
    if (script.is_open()) return RunProtocol(script, true);
    if (options_.control) return RunProtocol(std::cin, false);
    return RunFrames();
}

int RunHeadlessHost(const AppOptions& options) {
    HeadlessHost host(options);
    return host.Run();
}
