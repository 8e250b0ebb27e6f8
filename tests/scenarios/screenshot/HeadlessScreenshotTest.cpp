// The headless host's screenshot: the real program draws the frame offscreen on request (the
// protocol op and --screenshot-after), the picture is of the game's size and shows the light
// course, bad file names get clear answers, and a run without OpenGL says so and goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/KnockoutBinary.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> Answers(const std::string& out) {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) answers.push_back(nlohmann::json::parse(line));
    return answers;
}

std::string ShotLine(const std::string& file) {
    return nlohmann::json{{"op", "screenshot"}, {"file", file}}.dump() + "\n";
}

size_t CountLines(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Sets an environment variable for the programs this test starts, and puts it back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class HeadlessScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(KnockoutBinary::Path()))
            << "build the knockout target and set KS_BINARY_DIR";
        dir_ = fs::temp_directory_path() /
               ("ks-headless-shot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    // The GL driver keeps allocations to the end of the process; the game's own leaks are
    // checked by every other test.
    ScopedEnv leaks_{"ASAN_OPTIONS", "detect_leaks=0"};
    // The host picks the offscreen driver itself when nothing is chosen.
    ScopedEnv driver_{"SDL_VIDEODRIVER", nullptr};
};

// The sand's colour as the game holds it, from its renderer's material.
const char* kSandColour =
    R"({"op":"get","path":"Mode0/Sand","component":"MeshRenderer","field":"sharedMaterial"})"
    "\n";

Color ColourOf(const nlohmann::json& material) {
    const auto& c = material.at("value").at("color");
    return Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                 c.at(3).get<float>());
}

TEST_F(HeadlessScreenshot, ControlScreenshotIsTheGamesFrameWithTheSand) {
    struct Case {
        const char* screen;
        int width, height;
    };
    for (const Case& c : {Case{"", 1080, 1920}, Case{"--screen 720x1280", 720, 1280}}) {
        SCOPED_TRACE(c.screen);
        const std::string png = File(std::string("shot") + std::to_string(c.width) + ".png");
        const ProgramRun run =
            KnockoutBinary::Run(std::string("--headless --control --seed 3 ") + c.screen,
                                "{\"op\":\"advance\",\"frames\":30}\n" + std::string(kSandColour) +
                                    ShotLine(png) + "{\"op\":\"quit\"}\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto answers = Answers(run.out);
        ASSERT_EQ(answers.size(), 4u) << run.out;
        ASSERT_TRUE(answers[1]["ok"].get<bool>()) << answers[1];
        ASSERT_TRUE(answers[2]["ok"].get<bool>()) << answers[2] << run.err;
        EXPECT_EQ(answers[2]["file"], png);

        PngImage shot;
        std::string error;
        ASSERT_TRUE(shot.Load(png, error)) << error;
        EXPECT_EQ(shot.width(), c.width);
        EXPECT_EQ(shot.height(), c.height);
        // A lit scene with its canvas, not a cleared frame.
        EXPECT_GT(shot.DistinctColours(), 100u);
        // The course fills a good part of the portrait frame.
        const size_t pixels =
            static_cast<size_t>(shot.width()) * static_cast<size_t>(shot.height());
        EXPECT_GT(shot.CountShaded(ColourOf(answers[1])), pixels / 10);
    }
}

TEST_F(HeadlessScreenshot, BadFileNamesAreAnsweredAndTheGameGoesOn) {
    const std::string good = File("after.png");
    const std::string input = ShotLine(File("missing-folder/shot.png")) + ShotLine(dir_.string()) +
                              ShotLine("") + "{\"op\":\"screenshot\",\"file\":7}\n" +
                              "{\"op\":\"screenshot\"}\n" + "{\"op\":\"advance\",\"frames\":2}\n" +
                              ShotLine(good) + "{\"op\":\"advance\",\"frames\":2}\n" +
                              ShotLine(good);
    const ProgramRun run = KnockoutBinary::Run("--headless --control --screen 360x640", input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto answers = Answers(run.out);
    ASSERT_EQ(answers.size(), 9u) << run.out;
    const struct {
        size_t index;
        const char* error;
    } refusals[] = {{0, "does not exist"},
                    {1, "is a folder"},
                    {2, "is empty"},
                    {3, "\"file\" string"},
                    {4, "\"file\" string"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(answers[r.index].dump());
        EXPECT_FALSE(answers[r.index]["ok"].get<bool>());
        EXPECT_NE(answers[r.index].value("error", "").find(r.error), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(File("missing-folder")));
    // The refusals changed nothing: the clock runs on and later shots are written, the second
    // over the first.
    EXPECT_EQ(answers[5]["frame"], 2);
    EXPECT_TRUE(answers[6]["ok"].get<bool>()) << answers[6] << run.err;
    EXPECT_EQ(answers[7]["frame"], 4);
    EXPECT_TRUE(answers[8]["ok"].get<bool>()) << answers[8];
    PngImage shot;
    std::string error;
    ASSERT_TRUE(shot.Load(good, error)) << error;
    EXPECT_EQ(shot.width(), 360);
    EXPECT_EQ(shot.height(), 640);
}

// Only a plain file is written, through a rename: a FIFO would block the game for good, a link
// would have its target overwritten, /dev/stdout would put the PNG into the answers.
TEST_F(HeadlessScreenshot, LinksDevicesAndFifosAreRefusedAndTheirTargetsUntouched) {
    const std::string fifo = File("pipe.png"), link = File("link.png"), target = File("kept");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream(target) << "precious";
    fs::create_symlink(target, link);
    const ProgramRun run = KnockoutBinary::Run(
        "--headless --control --screen 360x640",
        ShotLine(fifo) + ShotLine(link) + ShotLine("/dev/stdout") + ShotLine("/dev/null"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto answers = Answers(run.out);  // every line of stdout is an answer
    ASSERT_EQ(answers.size(), 4u) << run.out;
    const char* reasons[] = {"not a regular file", "symbolic link", "symbolic link",
                             "not a regular file"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(answers[i]["ok"].get<bool>()) << answers[i];
        EXPECT_NE(answers[i].value("error", "").find(reasons[i]), std::string::npos) << answers[i];
    }
    std::ifstream in(target);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "precious");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A write that fails (here the file-size limit, as a full disk would) is an error, and neither
// the picture nor its temporary file is left behind. A screen beyond 4096 on a side is refused
// before anything is drawn.
TEST_F(HeadlessScreenshot, WriteErrorsAndHugeScreensAreAnsweredAsErrors) {
    const std::string png = File("big.png");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // the child inherits the disposition
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ProgramRun run =
        KnockoutBinary::Run("--headless --control --screen 360x640", ShotLine(png));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    const auto answers = Answers(run.out);
    ASSERT_EQ(answers.size(), 1u) << run.out;
    EXPECT_FALSE(answers[0]["ok"].get<bool>()) << answers[0];
    EXPECT_NE(answers[0].value("error", "").find("cannot write"), std::string::npos) << answers[0];
    EXPECT_TRUE(fs::is_empty(dir_)) << "nothing left behind";

    const ProgramRun huge =
        KnockoutBinary::Run("--headless --control --screen 5000x300", ShotLine(png));
    const auto refused = Answers(huge.out);
    ASSERT_EQ(refused.size(), 1u) << huge.out;
    EXPECT_NE(refused[0].value("error", "").find("larger than a screenshot may be"),
              std::string::npos)
        << refused[0];
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(HeadlessScreenshot, WithoutOpenGlTheAnswerSaysSoWithOneLogLine) {
    ScopedEnv noVideo("SDL_VIDEODRIVER", "no-such-driver");
    const std::string png = File("never.png");
    const ProgramRun run =
        KnockoutBinary::Run("--headless --control",
                            ShotLine(png) + ShotLine(png) + "{\"op\":\"advance\",\"frames\":3}\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto answers = Answers(run.out);
    ASSERT_EQ(answers.size(), 3u) << run.out;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(answers[i]["ok"].get<bool>());
        EXPECT_NE(answers[i].value("error", "").find("no video driver"), std::string::npos)
            << answers[i];
    }
    EXPECT_EQ(CountLines(run.err, "offscreen screenshots are off"), 1u) << run.err;
    EXPECT_EQ(answers[2]["frame"], 3);
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(HeadlessScreenshot, ScreenshotAfterWritesDuringAPlainRun) {
    const std::string png = File("timed.png");
    const ProgramRun run = KnockoutBinary::Run(
        "--headless --frames 10 --screen 360x640 "
        "--screenshot-after 0.5 '" +
        png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The run is lengthened to reach the moment of the shot.
    EXPECT_NE(run.out.find("ran 30 frames"), std::string::npos) << run.out;
    PngImage shot;
    std::string error;
    ASSERT_TRUE(shot.Load(png, error)) << error;
    EXPECT_EQ(shot.width(), 360);
    EXPECT_EQ(shot.height(), 640);
    EXPECT_GT(shot.DistinctColours(), 50u);

    const ProgramRun bad = KnockoutBinary::Run("--headless --frames 10 --screenshot-after 0.1 '" +
                                               File("no/such/folder.png") + "'");
    EXPECT_EQ(bad.exitCode, 1) << bad.err;
    EXPECT_NE(bad.err.find("screenshot not taken"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace ks::test
