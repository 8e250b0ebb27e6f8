// knockout: parses the command line and hands the run to the window or the headless host.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/CommandLine.h"
#include "app/HeadlessHost.h"
#include "app/SceneDump.h"
#include "app/WindowHost.h"
#include "content/GameScene.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"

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

// The log file keeps this size at most, and the run before it one more.
constexpr size_t kLogCapBytes = 2 * 1024 * 1024;

// The diagnostic lines go to knockout.log in the data folder, as a player's bug report needs
// them. Standard error keeps them only where it is the log of a run driven by the protocol
// (tests and tools read it there) or with --verbose; otherwise it carries the host's own
// messages, so a play-by-play or a player's terminal shows no diagnostic chatter.
void OpenLog(const AppOptions& options) {
    const bool protocol = options.control || !options.scriptFile.empty();
    ks::Log::SetConsoleEnabled(protocol || options.verbose);
    if (options.verbose) ks::Log::SetConsoleLevel(ks::LogLevel::Debug);
    const std::string dir = ks::SettingsStore::ResolveDataDir(options.launch.services.dataDir);
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    if (!ks::Log::OpenFile((std::filesystem::path(dir) / "knockout.log").string(), kLogCapBytes,
                           error))
        std::fprintf(stderr, "knockout: no log file in %s: %s\n", dir.c_str(), error.c_str());
}

// Where the scene and template files are: --assets; else an installed game's own
// (<prefix>/share/knockout/assets beside <prefix>/bin/knockout); else the source tree's, which
// the build names. False, with a message, when the folder holds no game scene.
bool FindAssets(const AppOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!options.assetsDir.empty()) {
        ks::AssetRegistry::SetDefaultDirectory(options.assetsDir);
    } else {
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        const fs::path installed = exe.parent_path().parent_path() / "share/knockout/assets";
        if (!ec && fs::is_regular_file(installed / "Scenes/Game.scene", ec))
            ks::AssetRegistry::SetDefaultDirectory(installed.string());
    }
    const std::string scene =
        ks::AssetRegistry::FileIn(ks::AssetRegistry::DefaultDirectory(), kGameSceneKey);
    if (fs::is_regular_file(scene, ec)) return true;
    std::fprintf(stderr, "knockout: no game scene at %s (--assets DIR names the asset folder)\n",
                 scene.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A protocol reader that closes its end must not kill the game mid-answer.
    std::signal(SIGPIPE, SIG_IGN);
    AppOptions options;
    if (int code = CommandLine::Parse(argc, argv, options); code != CommandLine::kContinue)
        return code;
    OpenLog(options);
    if (!FindAssets(options)) return 1;
    if (!options.dumpSceneFile.empty()) return DumpScene(options);
    int result = 0;
    if (options.headless || !DisplayAvailable()) {
        if (options.crowd > 0)
            std::fprintf(stderr, "knockout: --crowd is a window-host option; ignored here\n");
        result = RunHeadlessHost(options);
    } else {
        options.launch.headless = false;
        options.launch.services.headless = false;
        result = RunWindowHost(options);
    }
    ks::Log::CloseFile();
    return result;
}
