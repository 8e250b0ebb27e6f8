// Protocol lines into the whole game scene: every line gets exactly one JSON answer line and the
// game goes on. A scene costs far more than an input, so one scene takes kInputsPerScene inputs
// in a row (a crash input is then reproduced with the inputs before it, which libFuzzer keeps in
// its corpus); each input has up to 32 lines, and its advances together at most a few frames.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/GameLaunch.h"
#include "content/GameScene.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"

namespace {

constexpr int kMaxLines = 32;
constexpr long long kMaxFrames = 2;  // per input
constexpr int kInputsPerScene = 2000;

struct Game {
    ks::World world{ks::WorldConfig{1}};
    std::unique_ptr<ks::ControlProtocol> protocol;

    Game() {
        GameLaunch launch;
        launch.headless = true;
        launch.services.headless = true;
        world.Service<ks::Input>().SetScreenSize(launch.screenWidth, launch.screenHeight);
        world.Service<ks::Services>().Configure(launch.services);
        LoadGameScene(world, launch);
        protocol = std::make_unique<ks::ControlProtocol>(world);
    }
};

// The line as the game gets it: advances are shortened to what is left of the input's frames,
// quit is dropped.
bool Prepare(std::string_view line, long long& framesLeft, std::string& out) {
    ks::Json request = ks::Json::parse(line.begin(), line.end(), nullptr, false);
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string()) {
        out.assign(line);
        return true;
    }
    const std::string op = request["op"].get<std::string>();
    if (op == "quit") return false;
    if (op == "advance") {
        if (request.contains("frames") && request["frames"].is_number()) {
            const double asked = request["frames"].get<double>();
            if (asked > static_cast<double>(framesLeft)) request["frames"] = framesLeft;
            // Compared as doubles: an asked count beyond long long's range is no fault of the game.
            if (asked > 0)
                framesLeft -=
                    static_cast<long long>(std::min(asked, static_cast<double>(framesLeft)));
        }
        if (request.contains("seconds") && request["seconds"].is_number()) {
            const double asked = request["seconds"].get<double>();
            if (asked * 60.0 > static_cast<double>(framesLeft))
                request["seconds"] = static_cast<double>(framesLeft) / 60.0;
            if (asked > 0)
                framesLeft -= static_cast<long long>(
                    std::min(asked * 60.0 + 1, static_cast<double>(framesLeft)));
        }
    }
    out = request.dump();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ks::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed at exit: the engine's own statics may be gone by then.
    static Game* game = nullptr;
    static int inputs = 0;
    if (!game || ++inputs % kInputsPerScene == 0) {
        delete game;
        game = new Game();
    }
    ks::Log::ClearCapture();
    ks::ControlProtocol& protocol = *game->protocol;
    long long framesLeft = kMaxFrames;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    std::string line;
    for (int n = 0; n < kMaxLines && at <= text.size(); ++n) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        if (!Prepare(raw, framesLeft, line)) continue;
        const std::string answer = protocol.Handle(line);
        const ks::Json parsed = ks::Json::parse(answer, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean() ||
            answer.find('\n') != std::string::npos)
            __builtin_trap();  // every line gets one JSON answer line
    }
    return 0;
}
