/*
 * Drives one game process by requests and answers: Launch creates the folder and starts the
 * process, the helpers below all send through Ok, and TearDown ends the process before its folder
 * goes. Launch has to come first, since Ok uses game_ without a null check. A refused request
 * fails the test but does not stop it, so callers still receive the answer.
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
    // The same test may launch twice under one name, so whatever an earlier run left here goes
    // first.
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
    if (game_) {
        EXPECT_EQ(game_->Finish(), 0) << "see " << (dir_ / "log.txt");
    }
    // dir_ is still empty when Launch skipped, and then there is nothing to remove.
    if (!dir_.empty() && !HasFailure() && !std::getenv("KS_KEEP_SHOTS")) fs::remove_all(dir_);
}

WindowGameTest::Json WindowGameTest::Ok(const Json& request) {
    Json answer = game_->Request(request);
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
}

WindowGameTest::Json WindowGameTest::Get(const std::string& path, const std::string& field,
                                         const char* component) {
    Json request = {{"op", "get"}, {"field", field}};
    if (!path.empty()) request["path"] = path;  // no path: the world's own fields
    if (component) request["component"] = component;
    // An answer without a value gives a null Json, so callers can check the type before
    // converting.
    return Ok(request).value("value", Json());
}

PngImage WindowGameTest::Shot(const std::string& name) {
    const fs::path file = dir_ / (name + ".png");
    Ok({{"op", "screenshot"}, {"file", file.string()}});
    PngImage image;
    std::string error;
    EXPECT_TRUE(image.Load(file.string(), error)) << error;
    return image;
}

bool WindowGameTest::Project(const Json& world, const PngImage& image, int& x, int& y) {
    const Json answer = Ok({{"op", "call"},
                            {"path", "World/Main Camera"},
                            {"component", "Camera"},
                            {"method", "WorldToScreenPoint"},
                            {"args", Json::array({world})}});
    const Json p = answer.value("result", Json());
    // The third component is the depth; at zero or less the point is not in front of the camera,
    // and x and y stay untouched.
    if (!p.is_array() || p.size() != 3 || p[2].get<double>() <= 0) return false;
    // One factor serves both axes, so the picture must have the logical screen's aspect: at 540
    // pixels wide the scale is 540 / 1080 = 0.5, and (800, 600) lands on (400, 300).
    const double scale = image.width() / screenWidth_;
    x = static_cast<int>(p[0].get<double>() * scale);
    y = static_cast<int>(p[1].get<double>() * scale);
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

}  // namespace ks::test
