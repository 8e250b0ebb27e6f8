// Parsing of the command line with CLI11; the service flags share their meaning with the
// KNOCKOUT_* environment variables, which ServiceSettings reads first.
#include "app/CommandLine.h"
#include "app/DevCrowd.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>

namespace {

constexpr int kMaxScreenSide = 16384;

const char* kEnvironmentHelp =
    "Environment (flags override them):\n"
    "  KNOCKOUT_DATA_DIR              as --data-dir\n"
    "  KNOCKOUT_REMOTE_CONFIG_URL     as --remote-config-url\n"
    "  KNOCKOUT_ANALYTICS_URL         as --analytics-url\n"
    "  KNOCKOUT_ADS_FILL              as --ads-fill\n"
    "  KNOCKOUT_ADS_LOAD_SECONDS      as --ads-load-seconds\n"
    "  KNOCKOUT_AD_SDK_KEY            the ad network's SDK key (environment only)\n"
    "  KNOCKOUT_AD_BANNER_UNIT        the banner unit id (environment only)\n"
    "  KNOCKOUT_AD_INTERSTITIAL_UNIT  the interstitial unit id (environment only)\n"
    "  KNOCKOUT_AD_REWARDED_UNIT      the rewarded unit id (environment only)\n";

bool ParseSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 1 && out <= kMaxScreenSide;
}

}  // namespace

bool CommandLine::ParseScreen(const std::string& text, int& width, int& height,
                              std::string& error) {
    const size_t x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string::npos || !ParseSide(std::string_view(text).substr(0, x), w) ||
        !ParseSide(std::string_view(text).substr(x + 1), h)) {
        error = "--screen must be WIDTHxHEIGHT with whole numbers in 1.." +
                std::to_string(kMaxScreenSide) + " (for example 1080x1920), got '" + text + "'";
        return false;
    }
    width = w;
    height = h;
    return true;
}

int CommandLine::Parse(int argc, char** argv, AppOptions& out) {
    ks::ServiceSettings& services = out.launch.services;
    services.ReadEnvironment();

    CLI::App app{"Knockout Season: a season of three elimination mini-games.", "knockout"};
    app.footer(kEnvironmentHelp);
    std::string screen = "1080x1920";
    std::vector<std::string> screenshot;
    float adsFill = services.adsFill;
    float adsLoadSeconds = services.adsLoadSeconds;

    app.add_flag("--headless", out.headless, "No window: deterministic 1/60 s frames");
    app.add_flag("--control", out.control, "Read protocol lines on stdin, answer on stdout");
    app.add_option("--script", out.scriptFile, "Read protocol lines from FILE")->type_name("FILE");
    app.add_option("--seed", out.seed, "Seed of the world's random generator")->type_name("N");
    app.add_option("--data-dir", services.dataDir, "Where settings and events are kept")
        ->type_name("DIR");
    app.add_option("--screen", screen, "Screen size in pixels (default 1080x1920)")
        ->type_name("WxH");
    app.add_option("--frames", out.frames, "Frames to run without --control or --script")
        ->type_name("N")
        ->check(CLI::Range(0LL, 1LL << 40));
    app.add_option("--seconds", out.seconds, "Seconds to run without --control or --script")
        ->type_name("S")
        ->check(CLI::Range(0.0, 1e7))
        ->excludes("--frames");
    app.add_flag("--autopilot", out.launch.autopilot, "The autopilot plays the player's part");
    app.add_flag("--play-by-play", out.launch.playByPlay, "A readable account of the season");
    app.add_option("--remote-config-url", services.remoteConfigUrl,
                   "Where remote configuration is fetched")
        ->type_name("URL");
    app.add_option("--analytics-url", services.analyticsUrl, "Where analytics events are posted")
        ->type_name("URL");
    app.add_flag("--test-build", out.launch.testBuild, "Analytics events stay local");
    app.add_option("--ads-fill", adsFill, "Chance in 0..1 that an ad load finds an ad")
        ->type_name("F")
        ->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--ads-load-seconds", adsLoadSeconds, "Seconds an ad load takes (>= 0)")
        ->type_name("S")
        ->check(CLI::Range(0.0f, 3600.0f));
    app.add_option("--crowd", out.crowd,
                   "Development: grow the light mode's crowd to N contestants (window host)")
        ->type_name("N")
        ->check(CLI::Range(1, DevCrowd::kMaxContestants));
    app.add_option("--screenshot-after", screenshot, "Write a PNG of the frame at SECONDS")
        ->type_name("SECONDS FILE")
        ->expected(2);
    app.add_option("--assets", out.assetsDir, "Read the scene and template files from DIR")
        ->type_name("DIR");
    app.add_option("--dump-scene", out.dumpSceneFile,
                   "Write the scene as built, as a scene file, to FILE and exit")
        ->type_name("FILE");
    app.add_option("--dump-templates", out.dumpTemplatesDir,
                   "With --dump-scene: write every template too, at its key's path under DIR")
        ->type_name("DIR");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kUsageError;
    }

    std::string error;
    if (!ParseScreen(screen, out.launch.screenWidth, out.launch.screenHeight, error)) {
        std::cerr << "knockout: " << error << "\n";
        return kUsageError;
    }
    if (!screenshot.empty()) {
        double after = -1;
        try {
            size_t used = 0;
            after = std::stod(screenshot[0], &used);
            if (used != screenshot[0].size()) after = -1;
        } catch (const std::exception&) {
            after = -1;
        }
        if (!(after >= 0) || screenshot[1].empty()) {
            std::cerr << "knockout: --screenshot-after needs SECONDS (>= 0) and a FILE\n";
            return kUsageError;
        }
        out.screenshotAfter = after;
        out.screenshotFile = screenshot[1];
    }
    if (!out.assetsDir.empty() && !std::filesystem::is_directory(out.assetsDir)) {
        std::cerr << "knockout: --assets: no folder '" << out.assetsDir << "'\n";
        return kUsageError;
    }
    if (!out.dumpTemplatesDir.empty() && out.dumpSceneFile.empty()) {
        std::cerr << "knockout: --dump-templates goes with --dump-scene\n";
        return kUsageError;
    }
    if (out.control && !out.scriptFile.empty()) {
        std::cerr << "knockout: --control and --script cannot be used together\n";
        return kUsageError;
    }
    services.adsFill = adsFill;
    services.adsLoadSeconds = adsLoadSeconds;
    services.seed = out.seed;
    return kContinue;
}
