// The window host under SDL's offscreen driver: it opens, draws the scene and writes a PNG of
// the game viewport, letterboxed to the logical screen's aspect.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PngImage.h"

namespace {

namespace fs = std::filesystem;
using ks::test::PngImage;

std::string Knockout() {
    const char* bin = std::getenv("KS_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/src/knockout";
}

// Runs the game in a window until it writes `png`; the exit status.
int RunWindowed(const std::string& extra, const fs::path& png, const fs::path& dataDir) {
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 timeout 120 '" +
        Knockout() + "' --data-dir '" + dataDir.string() + "' --screenshot-after 1 '" +
        png.string() + "' " + extra + " > '" + dataDir.string() + "/log.txt' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(Knockout())) GTEST_SKIP() << "knockout is not built: " << Knockout();
        dir_ = fs::temp_directory_path() /
               ("ks-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

// A window run given a length ends there and exits 0, as a headless run does; one that ignored
// it would run until the timeout kills it (status 124).
TEST_F(WindowScreenshot, AWindowRunGivenALengthEndsThere) {
    for (const char* length : {"--frames 20", "--seconds 0.4"}) {
        SCOPED_TRACE(length);
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
            "ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
            Knockout() + "' --data-dir '" + dir_.string() + "' " + length + " > '" + dir_.string() +
            "/log.txt' 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << (dir_ / "log.txt");
    }
}

TEST_F(WindowScreenshot, PortraitWindowDrawsTheGame) {
    const fs::path png = dir_ / "shot.png";
    ASSERT_EQ(RunWindowed("", png, dir_), 0) << "see " << (dir_ / "log.txt");
    ASSERT_TRUE(fs::exists(png));
    PngImage d;
    std::string error;
    ASSERT_TRUE(d.Load(png.string(), error)) << error;
    // The 540x960 window holds a 9:16 screen exactly.
    EXPECT_EQ(d.width(), 540);
    EXPECT_EQ(d.height(), 960);
    // The scene and its canvas, not a cleared frame: many colours (text is antialiased).
    EXPECT_GT(d.DistinctColours(), 50u);
}

TEST_F(WindowScreenshot, SquareScreenIsLetterboxedInThePortraitWindow) {
    const fs::path png = dir_ / "square.png";
    ASSERT_EQ(RunWindowed("--screen 1080x1080", png, dir_), 0) << "see " << (dir_ / "log.txt");
    PngImage d;
    std::string error;
    ASSERT_TRUE(d.Load(png.string(), error)) << error;
    // Only the game's viewport is captured, not the bars around it.
    EXPECT_EQ(d.width(), 540);
    EXPECT_EQ(d.height(), 540);
    EXPECT_GT(d.DistinctColours(), 10u);
}

TEST_F(WindowScreenshot, UnwritableFileFailsTheRun) {
    const fs::path png = dir_ / "missing-dir" / "shot.png";
    EXPECT_NE(RunWindowed("", png, dir_), 0);
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
