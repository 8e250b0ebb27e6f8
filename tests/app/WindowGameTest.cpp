/*
 * Runs the game as a child process for one test, passes requests to it and expects exit code 0 at
 * the end. Launch must come before Ok, which uses the process without checking that there is one.
 */
#include "WindowGameTest.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ks::test {

namespace fs = std::filesystem;

void WindowGameTest::Launch(const std::string& name, int seed) {
    if (!fs::exists(GameProcess::Binary()))
        GTEST_SKIP() << "knockout is not built: " << GameProcess::Binary();
    dir_ = fs::temp_directory_path() /
           ("ks-" + name + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    game_ = std::make_unique<GameProcess>(
        std::vector<std::string>{"--control", "--seed", std::to_string(seed), "--data-dir",
                                 dir_.string()},
        std::vector<std::string>{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                 "ASAN_OPTIONS=detect_leaks=0"},
        (dir_ / "log.txt").string());
    ASSERT_TRUE(game_->running());
}

void WindowGameTest::TearDown() {
    // A skipped Launch leaves no process and an empty dir_, so both steps are guarded.
    if (game_) {
        EXPECT_EQ(game_->Finish(), 0) << "see " << (dir_ / "log.txt");
    }
    if (!dir_.empty() && !HasFailure() && !std::getenv("KS_KEEP_SHOTS")) fs::remove_all(dir_);
}

WindowGameTest::Json WindowGameTest::Ok(const Json& request) {
    Json answer = game_->Request(request);
    // An answer without "ok" counts as a failure, but the test goes on and the caller still
    // receives it.
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
}

}  // namespace ks::test
