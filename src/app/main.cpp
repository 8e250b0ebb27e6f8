// knockout: parses the command line and hands the run to the window or the headless host.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/CommandLine.h"
#include "app/HeadlessHost.h"
#include "app/SceneDump.h"
#include "app/WindowHost.h"
#include "platform/assets/AssetRegistry.h"

namespace {

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    // SDL's offscreen driver draws with no display server at all.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string_view(driver) == "offscreen";
}

}  // namespace

int main(int argc, char** argv) {
    // A protocol reader that closes its end must not kill the game mid-answer.
    std::signal(SIGPIPE, SIG_IGN);
    AppOptions options;
    if (int code = CommandLine::Parse(argc, argv, options); code != CommandLine::kContinue)
        return code;
    if (!options.assetsDir.empty()) ks::AssetRegistry::SetDefaultDirectory(options.assetsDir);
    if (!options.dumpSceneFile.empty()) return DumpScene(options);
    if (options.headless || !DisplayAvailable()) {
        if (options.crowd > 0)
            std::fprintf(stderr, "knockout: --crowd is a window-host option; ignored here\n");
        return RunHeadlessHost(options);
    }
    options.launch.headless = false;
    options.launch.services.headless = false;
    return RunWindowHost(options);
}
