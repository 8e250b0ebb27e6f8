// Real pointer input: the window host on an Xvfb display, a mouse drag made with xdotool in
// the lower half of the window after the tutorial, and the player's position read through the
// control protocol. Skipped where Xvfb or xdotool is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "GameProcess.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of its own on the first display number nobody holds.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        for (int n = 91; n < 160 && pid_ <= 0; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            Start(n);
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool ok() const { return pid_ > 0; }
    [[nodiscard]] const std::string& name() const { return name_; }

  private:
    void Start(int n) {
        const std::string display = ":" + std::to_string(n);
        const pid_t pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO), dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) return;
        // Ready once its socket is there; gone if another server won the number meanwhile.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && HoldsLock(n, pid)) {
                pid_ = pid;
                name_ = display;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    // The server writes its pid into the display's lock file; another test's server may have
    // won the same number in the meantime.
    static bool HoldsLock(int n, pid_t pid) {
        std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
        long holder = -1;
        return static_cast<bool>(lock >> holder) && holder == pid;
    }

    pid_t pid_ = -1;
    std::string name_;
};

class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
        if (!fs::exists(GameProcess::Binary()))
            GTEST_SKIP() << "knockout is not built: " << GameProcess::Binary();
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display_->ok()) << "Xvfb does not start";
        dir_ = fs::temp_directory_path() / ("ks-window-input-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (game_) {
            EXPECT_EQ(game_->Finish(), 0) << "see " << (dir_ / "log.txt");
        }
        game_.reset();
        display_.reset();
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }

    Json Ok(const Json& request) {
        Json answer = game_->Request(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    int Xdotool(const std::string& args) {
        const std::string cmd =
            "DISPLAY=" + display_->name() + " timeout 20 xdotool " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    Json PlayerPosition() {
        return Ok({{"op", "get"},
                   {"path", "World/CharacterManager/Player"},
                   {"component", "Transform"},
                   {"field", "position"}})
            .value("value", Json());
    }

    // The game in the window on the virtual display, its tutorial tapped away through the
    // protocol and the first green light on; `dev` offers the development tools.
    void StartPlaying(bool dev = false) {
        std::vector<std::string> args{"--control", "--seed", "7", "--data-dir", dir_.string()};
        if (dev) args.emplace_back("--dev");
        game_ = std::make_unique<GameProcess>(
            args,
            std::vector<std::string>{"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11",
                                     "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
            (dir_ / "log.txt").string());
        Ok({{"op", "advance"}, {"frames", 30}});
        Ok({{"op", "click"}, {"path", "Canvas/TutorialText/TutorialButton"}});
        Ok({{"op", "advance"}, {"frames", 12}});
        ASSERT_EQ(Xdotool("search --sync --name 'Knockout Season' windowmap --sync %@"), 0)
            << "no game window on " << display_->name();
    }

    // Drags upwards (forward) from window point (x, y) by 120 pixels; how far the player went
    // along the course meanwhile.
    double DragForward(int x, int y) {
        const Json before = PlayerPosition();
        const std::string at = std::to_string(x) + " ";
        EXPECT_EQ(Xdotool("search --name 'Knockout Season' mousemove --window %@ " + at +
                          std::to_string(y) + " mousedown 1"),
                  0);
        Ok({{"op", "advance"}, {"frames", 2}});
        EXPECT_EQ(Xdotool("search --name 'Knockout Season' mousemove --window %@ " + at +
                          std::to_string(y - 120)),
                  0);
        Ok({{"op", "advance"}, {"frames", 45}});
        const Json after = PlayerPosition();
        Xdotool("mouseup 1");
        Ok({{"op", "advance"}, {"frames", 2}});
        if (!before.is_array() || !after.is_array()) {
            ADD_FAILURE() << "no player position: " << before << ", " << after;
            return 0;
        }
        return after[2].get<double>() - before[2].get<double>();
    }

    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<GameProcess> game_;
    fs::path dir_;
};

TEST_F(WindowInput, DragInTheLowerScreenMovesThePlayer) {
    StartPlaying();
    EXPECT_GT(DragForward(270, 820), 1.0);
}

// F1 shows the inspector in the top-left corner (420x640 window points), over part of the
// joystick's lower half: a drag there belongs to the inspector, a drag beside it to the game.
TEST_F(WindowInput, TheShownInspectorKeepsThePointerOverItFromTheGame) {
    StartPlaying(true);
    ASSERT_EQ(Xdotool("search --name 'Knockout Season' windowfocus --sync %@ key F1"), 0);
    Ok({{"op", "advance"}, {"frames", 3}});
    EXPECT_LT(std::abs(DragForward(200, 620)), 0.2) << "the drag went through the inspector";
    EXPECT_GT(DragForward(480, 820), 1.0) << "a drag beside the inspector is the game's";
}

// Without --dev F1 shows nothing: the same drag over the inspector's corner is the game's.
TEST_F(WindowInput, WithoutDevF1ShowsNoInspector) {
    StartPlaying();
    ASSERT_EQ(Xdotool("search --name 'Knockout Season' windowfocus --sync %@ key F1"), 0);
    Ok({{"op", "advance"}, {"frames", 3}});
    EXPECT_GT(DragForward(200, 620), 1.0) << "an inspector took the drag";
}

// A real key press from the X server: Escape opens the pause panel and closes it again.
TEST_F(WindowInput, EscapeFromTheKeyboardOpensAndClosesThePausePanel) {
    StartPlaying();
    const Json isOpen = {{"op", "get"}, {"component", "PausePanel"}, {"field", "isOpen"}};
    for (const bool open : {true, false}) {
        ASSERT_EQ(Xdotool("search --name 'Knockout Season' windowfocus --sync %@ key Escape"), 0);
        Ok({{"op", "advance"}, {"frames", 3}});
        EXPECT_EQ(Ok(isOpen).value("value", Json()), open);
    }
}

}  // namespace
}  // namespace ks::test
