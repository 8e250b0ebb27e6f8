// Parsing of the command line with CLI11; the service flags share their meaning with the
// KNOCKOUT_* environment variables, which ServiceSettings reads first.
#include "app/CommandLine.h"
#include "app/DevCrowd.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

// The largest width or height --screen takes, inclusive: 16384 passes and 16385 is refused.
// ParseScreen also prints it in its message, so the check and the text change together.
constexpr int kMaxScreenSide = 16384;
// Upper end for both --seconds and --screenshot-after. At 60 frames a second it comes to 600
// million frames.
constexpr double kMaxRunSeconds = 1e7;
constexpr double kMaxAdLoadSeconds = 3600;

#ifndef KS_VERSION
// Must be a string literal or something else that can be appended to a std::string, because
// --version joins it to the program's name.
#define KS_VERSION "unknown"
#endif

// Printed below the options by --help. The text is kept by hand: a variable renamed in Parse or a
// changed default screen size has to be changed here too.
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

// A value as an error message quotes it: long ones are cut.
std::string Shown(const std::string& text) {
    constexpr size_t kMax = 64;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// A finite decimal number in low..high, the whole text; otherwise `error` names `what` (a flag or
// its environment variable, which share one rule) and the range.
bool ParseNumber(const std::string& what, const std::string& text, double low, double high,
                 double& out, std::string& error) {
    // Stays null for empty text, where strtod is not called; the test below checks for empty text
    // before it looks at this pointer.
    char* end = nullptr;
    const double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    // For "5s" strtod stops at the "s", short of the end, so the text is refused. "nan" is read in
    // full and compares false with both bounds, so only isfinite stops it; "1e999" overflows to
    // infinity and ends there too.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < low ||
        v > high) {
        std::ostringstream range;
        // Default stream formatting keeps the bounds short: 0 and 1 print as "0..1", while the run
        // limit prints as "0..1e+07".
        range << low << ".." << high;
        error = what + " must be a number in " + range.str() + ", got '" + Shown(text) + "'";
        return false;
    }
    out = v;
    return true;
}

// Decimal digits only: strtoull would take "-1" as 2^64-1 and "" as 0.
bool ParseSeed(const std::string& text, uint64_t& out, std::string& error) {
    const char* end = text.data() + text.size();
    uint64_t v = 0;
    // Reading stops at the first character that is not a digit, so "12x" leaves ptr short of the
    // end. 18446744073709551616, one past the largest seed, sets ec instead of wrapping to 0.
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end) {
        error =
            "--seed must be a whole number in 0..18446744073709551615, got '" + Shown(text) + "'";
        return false;
    }
    out = v;
    return true;
}

// The flag's value when given, else the environment variable's when set; both checked alike.
bool NumberSetting(const std::string& flag, const std::string* flagText, const char* variable,
                   double low, double high, float& out, std::string& error) {
    // Looked up even when the flag is given, but then its text is not parsed, so a bad variable
    // cannot fail a run whose flag is good. A variable set to nothing still counts as set, and
    // ParseNumber refuses it.
    const char* env = std::getenv(variable);
    // With neither source, `out` keeps the value it came with.
    if (!flagText && !env) return true;
    double v = 0;
    if (!ParseNumber(flagText ? flag : std::string(variable), flagText ? *flagText : env, low, high,
                     v, error))
        return false;
    // Narrowed only after the range check. The bounds in use, 0, 1 and 3600, are exact as floats,
    // so rounding cannot carry an accepted value outside them.
    out = static_cast<float>(v);
    return true;
}

// A script must be something to read lines from: a folder opens but reads as nothing at all.
bool CheckScript(const std::string& file, std::string& error) {
    if (file.empty()) return true;
    std::error_code ec;
    // The overload with an error code reports a missing file or a barred path through ec rather
    // than by throwing, so it becomes an ordinary usage message. Links are followed, so a link to
    // a folder is caught below.
    const auto status = std::filesystem::status(file, ec);
    if (ec) {
        error = "cannot read script '" + Shown(file) + "': " + ec.message();
        return false;
    }
    // Only folders are refused; pipes and devices pass, since lines can be read from them.
    if (status.type() == std::filesystem::file_type::directory) {
        error = "cannot read script '" + Shown(file) + "': it is a folder";
        return false;
    }
    return true;
}
// Help in plain words: each option's placeholder (N, FILE, SECONDS FILE) without the checks'
// type and range dumps, which the option's own description already says in words.
class PlainHelp : public CLI::Formatter {
  public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        // A flag takes no value and so has no placeholder.
        if (opt->get_type_size() == 0) return {};
        std::string name = opt->get_type_name();
        // CLI11 appends each check's description after a colon, so "NAME:{season,ragdoll}" is cut
        // to "NAME". Without a colon, find gives npos and the whole name stays.
        name = name.substr(0, name.find(':'));
        return name.empty() ? std::string() : " " + name;
    }
};

bool ParseSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign. It does take a minus, which the lower bound
    // refuses. `out` may be written even when the result is false: "20000" stores 20000 and then
    // fails the range, so callers pass a scratch variable.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 1 && out <= kMaxScreenSide;
}

}  // namespace

bool CommandLine::ParseScreen(const std::string& text, int& width, int& height,
                              std::string& error) {
    // Splits at the first "x". In "1080x1920x2" the second part is "1920x2", which ParseSide
    // refuses, and "1080x" leaves an empty second part, refused as well.
    const size_t x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string::npos || !ParseSide(std::string_view(text).substr(0, x), w) ||
        !ParseSide(std::string_view(text).substr(x + 1), h)) {
        error = "--screen must be WIDTHxHEIGHT with whole numbers in 1.." +
                std::to_string(kMaxScreenSide) + " (for example 1080x1920), got '" + text + "'";
        return false;
    }
    // Written only once both sides have passed, so a refused text leaves the caller's size alone.
    width = w;
    height = h;
    return true;
}

// Fills `out` in layers: environment first, then flags over it, then the checks CLI11 does not
// make. Returns kContinue when the game should run, 0 after --help or --version, and kUsageError
// otherwise. `out` may be partly filled when the result is not kContinue.
int CommandLine::Parse(int argc, char** argv, AppOptions& out) {
    ks::ServiceSettings& services = out.launch.services;
    // Has to come before app.parse: CLI11 writes a bound field only when its option is given, so
    // what is read here stays unless a flag replaces it.
    services.ReadEnvironment();
    // Only the exact text "1" turns the tools on; "true" or "0" turns them off, and an unset
    // variable changes nothing.
    if (const char* dev = std::getenv("KNOCKOUT_DEV"))
        out.launch.dev = std::string_view(dev) == "1";

    CLI::App app{"Knockout Season: a season of three elimination mini-games.", "knockout"};
    app.footer(kEnvironmentHelp);
    app.formatter(std::make_shared<PlainHelp>());
    // Goes through ParseScreen even when --screen is absent, so the launch size is set from this
    // text either way.
    std::string screen = "1080x1920";
    std::vector<std::string> screenshot;
    // Numbers are taken as text and checked here: CLI11 would take "-1" as 2^64-1 and let "nan"
    // through its ranges.
    std::string seedText, secondsText, adsFillText, adsLoadText;

    app.set_version_flag("--version", std::string("knockout ") + KS_VERSION,
                         "Print the version and exit");
    app.add_flag("--dev", out.launch.dev,
                 "Development tools: the cheats panel, the F1 inspector, keys Q, F and A");
    app.add_flag("--verbose", out.verbose, "Every diagnostic line on standard error too");
    app.add_flag("--headless", out.headless, "No window: deterministic 1/60 s frames");
    app.add_flag("--control", out.control, "Read protocol lines on stdin, answer on stdout");
    app.add_option("--script", out.scriptFile, "Read protocol lines from FILE")->type_name("FILE");
    app.add_option("--seed", seedText, "Seed of the world's random generator")->type_name("N");
    app.add_option("--data-dir", services.dataDir,
                   "Where settings, events and knockout.log are kept")
        ->type_name("DIR");
    app.add_option("--screen", screen, "Screen size in pixels (default 1080x1920)")
        ->type_name("WxH");
    // The lower bound of 0 keeps -1 free to mean "not given" in AppOptions.
    app.add_option("--frames", out.frames, "Frames to run without --control or --script")
        ->type_name("N")
        ->check(CLI::Range(0LL, 1LL << 40));
    // excludes looks up --frames by name and throws if it is not registered yet, so --frames must
    // be added first. The refusal works both ways round.
    app.add_option("--seconds", secondsText,
                   "Seconds to run without --control or --script (not with --frames)")
        ->type_name("S")
        ->excludes("--frames");
    app.add_flag("--autopilot", out.launch.autopilot, "The autopilot plays the player's part");
    app.add_flag("--play-by-play", out.launch.playByPlay, "A readable account of the season");
    std::string scene = "season";
    app.add_option("--scene", scene,
                   "What to play: season (the default) or ragdoll (the ragdoll race: ragdoll "
                   "contestants on the light course; key D knocks the player out)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"season", "ragdoll"}));
    app.add_option("--remote-config-url", services.remoteConfigUrl,
                   "Where remote configuration is fetched")
        ->type_name("URL");
    app.add_option("--analytics-url", services.analyticsUrl, "Where analytics events are posted")
        ->type_name("URL");
    app.add_flag("--test-build", out.launch.testBuild, "Analytics events stay local");
    app.add_option("--ads-fill", adsFillText, "Chance in 0..1 that an ad load finds an ad")
        ->type_name("F");
    app.add_option("--ads-load-seconds", adsLoadText, "Seconds an ad load takes (0..3600)")
        ->type_name("S");
    // Starts at 1, so 0 in AppOptions can only mean that the flag was absent.
    app.add_option("--crowd", out.crowd,
                   "Development: grow the light mode's crowd to N contestants (window host)")
        ->type_name("N")
        ->check(CLI::Range(1, DevCrowd::kMaxContestants));
    // Exactly two values are expected, so a vector that is not empty holds both SECONDS and FILE
    // and can be indexed below.
    app.add_option("--screenshot-after", screenshot, "Write a PNG of the frame at SECONDS")
        ->type_name("SECONDS FILE")
        ->expected(2);
    app.add_option("--assets", out.assetsDir, "Read the scene and template files from DIR")
        ->type_name("DIR");
    app.add_option("--dump-scene", out.dumpSceneFile,
                   "Write the scene as built, as a scene file, to FILE and exit")
        ->type_name("FILE");
    app.add_option(
           "--dump-templates", out.dumpTemplatesDir,
           "With --dump-scene: write every template registered in code too, at its key's path "
           "under DIR")
        ->type_name("DIR");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version as well as for bad input. exit prints the fitting
        // text and gives 0 for those two; its various error codes all become kUsageError.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }

    out.launch.ragdollRace = scene == "ragdoll";
    std::string error;
    // Tells an absent flag from one given empty text: --seed "" counts as given and is refused by
    // ParseSeed.
    const auto given = [&app](const char* flag) { return app.count(flag) > 0; };
    // The chain stops at the first failure, so `error` describes that one and later settings are
    // not applied. Without their flags, the seed and seconds keep their AppOptions defaults.
    const bool numbersOk =
        (!given("--seed") || ParseSeed(seedText, out.seed, error)) &&
        (!given("--seconds") ||
         ParseNumber("--seconds", secondsText, 0, kMaxRunSeconds, out.seconds, error)) &&
        NumberSetting("--ads-fill", given("--ads-fill") ? &adsFillText : nullptr,
                      "KNOCKOUT_ADS_FILL", 0, 1, services.adsFill, error) &&
        NumberSetting("--ads-load-seconds", given("--ads-load-seconds") ? &adsLoadText : nullptr,
                      "KNOCKOUT_ADS_LOAD_SECONDS", 0, kMaxAdLoadSeconds, services.adsLoadSeconds,
                      error) &&
        ParseScreen(screen, out.launch.screenWidth, out.launch.screenHeight, error) &&
        CheckScript(out.scriptFile, error);
    if (!numbersOk) {
        std::cerr << "knockout: " << error << "\n";
        return kUsageError;
    }
    if (!screenshot.empty()) {
        double after = -1;
        if (!ParseNumber("--screenshot-after SECONDS", screenshot[0], 0, kMaxRunSeconds, after,
                         error) ||
            screenshot[1].empty()) {
            // One message covers a bad number and an empty file name, in place of the text
            // ParseNumber left in `error`.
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
    // Each names a different source of protocol lines, standard input or a file, and a run reads
    // from one.
    if (out.control && !out.scriptFile.empty()) {
        std::cerr << "knockout: --control and --script cannot be used together\n";
        return kUsageError;
    }
    // Copied after ParseSeed has run, so the services get the same seed as the world, the default
    // included.
    services.seed = out.seed;
    return kContinue;
}
