// The window opens at the size the player left it (a stored size that makes no sense is
// ignored), and F11 and Alt+Enter turn full screen on and off, which the next run remembers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the real game process against a data directory of its own and checks which window settings
// survive from one run to the next. A test starts the game, drives it with protocol requests,
// stops it, then reads or replaces settings.json before starting it again on the same directory.
// The stored file is therefore what links the runs, and it is touched only while no game is
// running. The window's size is read from a screenshot, and the full screen state from a caption
// on the settings screen.
class WindowPlace : public ::testing::Test {
  protected:
    void SetUp() override {
        // TearDown still runs after a skip, which is one reason it checks game_ for null.
        if (!fs::exists(GameProcess::Binary()))
            GTEST_SKIP() << "knockout is not built: " << GameProcess::Binary();
        // The process id and the test's name keep tests that run side by side out of each other's
        // settings.
        dir_ = fs::temp_directory_path() /
               ("ks-window-place-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Ends a game the test left running; after Stop the pointer is null and there is nothing
        // to finish.
        if (game_) {
            EXPECT_EQ(game_->Finish(), 0);
        }
        game_.reset();
        // A failed test keeps its directory, with the log, the last frame and the settings.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    void Start() {
        game_ = std::make_unique<GameProcess>(
            std::vector<std::string>{"--control", "--seed", "3", "--data-dir", dir_.string()},
            std::vector<std::string>{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                     "ASAN_OPTIONS=detect_leaks=0"},
            (dir_ / "log.txt").string());
        // A fatal failure here leaves Start only; the test that called it carries on.
        ASSERT_TRUE(game_->running());
        Ok({{"op", "advance"}, {"frames", 2}});
    }
    void Stop() {
        EXPECT_EQ(game_->Finish(), 0);
        game_.reset();
    }
    // A missing "ok" counts as a refusal. The failure is not fatal, so the answer comes back
    // either way.
    Json Ok(const Json& request) {
        Json answer = game_->Request(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    // The size of the frame the window shows.
    std::pair<int, int> FrameSize() {
        const std::string png = (dir_ / "frame.png").string();
        Ok({{"op", "screenshot"}, {"file", png}});
        PngImage image;
        std::string error;
        EXPECT_TRUE(image.Load(png, error)) << error;
        return {image.width(), image.height()};
    }
    Json Stored() {
        std::ifstream in(dir_ / "settings.json");
        return Json::parse(in, nullptr, false);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next Start. It replaces the whole file, so keys left out are gone.
    void Store(const Json& values) { std::ofstream(dir_ / "settings.json") << values.dump(); }
    std::string FullscreenCaption() {
        return Ok({{"op", "get"},
                   {"path", "Canvas/SettingsScreen/FullscreenRow/Label"},
                   {"component", "Text"},
                   {"field", "text"}})
            .value("value", "");
    }

    fs::path dir_;
    std::unique_ptr<GameProcess> game_;
};

TEST_F(WindowPlace, TheWindowOpensAtTheStoredSizeAndKeepsItForTheNextRun) {
    Start();
    EXPECT_EQ(FrameSize(), std::make_pair(540, 960)) << "the first run's window";
    Stop();
    EXPECT_EQ(Stored().value("WindowWidth", 0), 540);
    EXPECT_EQ(Stored().value("WindowHeight", 0), 960);

    // 720x1280 is 9:16 like the default 540x960, so the game's viewport fills the window and the
    // frame has the window's size.
    Store({{"WindowX", 40}, {"WindowY", 30}, {"WindowWidth", 720}, {"WindowHeight", 1280}});
    Start();
    EXPECT_EQ(FrameSize(), std::make_pair(720, 1280));
    Stop();

    // Too small to play in: the default size instead.
    Store({{"WindowX", 0}, {"WindowY", 0}, {"WindowWidth", 20}, {"WindowHeight", 5000000}});
    Start();
    EXPECT_EQ(FrameSize(), std::make_pair(540, 960));
}

TEST_F(WindowPlace, F11AndAltEnterToggleFullScreenAndTheNextRunRemembers) {
    Start();
    Ok({{"op", "click"}, {"path", "Canvas/SettingsButton"}});
    EXPECT_EQ(FullscreenCaption(), "FULL SCREEN: OFF");
    for (const Json& key : {Json{{"event", "key"}, {"key", "F11"}},
                            Json{{"event", "key"}, {"key", "Return"}, {"alt", true}}}) {
        Json request = key;
        request["op"] = "windowEvent";
        Ok(request);
        Ok({{"op", "advance"}, {"frames", 3}});
        // Refresh comes before the caption is read, so the check does not depend on the open panel
        // noticing the change by itself.
        Ok({{"op", "call"},
            {"component", "SettingsPanel"},
            {"method", "Refresh"},
            {"args", Json::array()}});
        EXPECT_EQ(FullscreenCaption(), "FULL SCREEN: ON") << key.dump();
        // Alt+Enter is the window's alone: the settings panel's focused row was not pressed.
        EXPECT_EQ(Ok({{"op", "get"}, {"component", "SoundManager"}, {"field", "isSoundFxTurnOn"}})
                      .value("value", false),
                  true);
        // The same key again switches back, so the second key also starts from OFF.
        Ok(request);
        Ok({{"op", "advance"}, {"frames", 3}});
    }
    // The loop ended with full screen off; this third F11 press leaves it on for Stop to store.
    Ok({{"op", "windowEvent"}, {"event", "key"}, {"key", "F11"}});
    Ok({{"op", "advance"}, {"frames", 3}});
    Stop();
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Stored().value("Fullscreen", -1), 1) << Stored().dump();
    Start();
    Ok({{"op", "click"}, {"path", "Canvas/SettingsButton"}});
    EXPECT_EQ(FullscreenCaption(), "FULL SCREEN: ON");
}

}  // namespace
}  // namespace ks::test
