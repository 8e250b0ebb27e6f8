// Parsing of the command line with CLI11; the service flags share their meaning with the
// KNOCKOUT_* environment variables, which ServiceSettings reads first.
#include "app/CommandLine.h"
#include "app/DevCrowd.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr int kMaxScreenSide = 16384;

#ifndef KS_VERSION
#define KS_VERSION "unknown"
#endif

const char* kEnvironmentHelp =
    "The window opens at 540x960 points; the game's screen is 1080x1920 pixels, scaled to fit\n"
    "(full screen: F11 or Alt+Enter).\n"
    "\n"
    "Controls:\n"
    "  run (light race)     drag in the lower screen, WASD or the arrows, the left stick\n"
    "  tap (candy, buttons) click or tap, Space or Enter, gamepad A\n"
    "  jump (glass bridge)  the two buttons, Left / Right, the shoulder buttons\n"
    "  pause                Esc, gamepad Start (also when the window loses the focus)\n"
    "  move between buttons Up / Down, Tab, the d-pad\n"
    "\n"
    "Environment (flags override them):\n"
    "  KNOCKOUT_DEV=1                 as --dev\n"
    "  KNOCKOUT_DATA_DIR              as --data-dir\n"
    "  KNOCKOUT_REMOTE_CONFIG_URL     as --remote-config-url\n"
    "  KNOCKOUT_ANALYTICS_URL         as --analytics-url\n"
    "  KNOCKOUT_ADS_FILL              as --ads-fill\n"
    "  KNOCKOUT_ADS_LOAD_SECONDS      as --ads-load-seconds\n"
    "  KNOCKOUT_AD_SDK_KEY            the ad network's SDK key (environment only)\n"
    "  KNOCKOUT_AD_BANNER_UNIT        the banner unit id (environment only)\n"
    "  KNOCKOUT_AD_INTERSTITIAL_UNIT  the interstitial unit id (environment only)\n"
    "  KNOCKOUT_AD_REWARDED_UNIT      the rewarded unit id (environment only)\n";

// Help in plain words: each option's placeholder (N, FILE, SECONDS FILE) without the checks'
// type and range dumps, which the option's own description already says in words.
class PlainHelp : public CLI::Formatter {
  public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (opt->get_type_size() == 0) return {};
        std::string name = opt->get_type_name();
        name = name.substr(0, name.find(':'));
        return name.empty() ? std::string() : " " + name;
    }
};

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
    if (const char* dev = std::getenv("KNOCKOUT_DEV"))
        out.launch.dev = std::string_view(dev) == "1";

    CLI::App app{"Knockout Season: a season of three elimination mini-games.", "knockout"};
    app.footer(kEnvironmentHelp);
    app.formatter(std::make_shared<PlainHelp>());
    std::string screen = "1080x1920";
    std::vector<std::string> screenshot;
    float adsFill = services.adsFill;
    float adsLoadSeconds = services.adsLoadSeconds;

    app.set_version_flag("--version", std::string("knockout ") + KS_VERSION,
                         "Print the version and exit");
    app.add_flag("--dev", out.launch.dev,
                 "Development tools: the cheats panel, the F1 inspector, keys Q, F and A");
    app.add_flag("--verbose", out.verbose, "Every diagnostic line on standard error too");
    app.add_flag("--headless", out.headless, "No window: deterministic 1/60 s frames");
    app.add_flag("--control", out.control, "Read protocol lines on stdin, answer on stdout");
    app.add_option("--script", out.scriptFile, "Read protocol lines from FILE")->type_name("FILE");
    app.add_option("--seed", out.seed, "Seed of the world's random generator")->type_name("N");
    app.add_option("--data-dir", services.dataDir,
                   "Where settings, events and knockout.log are kept")
        ->type_name("DIR");
    app.add_option("--screen", screen, "Screen size in pixels (default 1080x1920)")
        ->type_name("WxH");
    app.add_option("--frames", out.frames, "Frames to run without --control or --script")
        ->type_name("N")
        ->check(CLI::Range(0LL, 1LL << 40));
    app.add_option("--seconds", out.seconds,
                   "Seconds to run without --control or --script (not with --frames)")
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
    if (out.control && !out.scriptFile.empty()) {
        std::cerr << "knockout: --control and --script cannot be used together\n";
        return kUsageError;
    }
    services.adsFill = adsFill;
    services.adsLoadSeconds = adsLoadSeconds;
    services.seed = out.seed;
    return kContinue;
}
