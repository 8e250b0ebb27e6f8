// A fixture that runs the windowed game under SDL's offscreen driver with the control protocol
// on its stdin, in a temporary data folder of its own; the folder is kept when a test fails (or
// with KS_KEEP_SHOTS set) so its screenshots and log can be looked at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"
#include "support/PngImage.h"

namespace ks::test {

class WindowGameTest : public ::testing::Test {
  protected:
    using Json = nlohmann::json;

    // Starts the game with `seed`; `name` tells the temporary folders of tests apart.
    void Launch(const std::string& name, int seed);
    void TearDown() override;

    // Sends one request and expects it to succeed; its answer.
    Json Ok(const Json& request);

    // The shared requests of the screenshot tests.
    void Frames(int n) { Ok({{"op", "advance"}, {"frames", n}}); }
    Json Get(const std::string& path, const std::string& field, const char* component = nullptr);
    // A screenshot written to the test's folder and read back.
    PngImage Shot(const std::string& name);
    // Where a world point lands in a screenshot the size of `image`, through the main camera;
    // false when it is behind the camera or off the picture.
    bool Project(const Json& world, const PngImage& image, int& x, int& y);

    // The game's logical screen, which the camera answers in.
    double screenWidth_ = 1080, screenHeight_ = 1920;

    std::filesystem::path dir_;
    std::unique_ptr<GameProcess> game_;
};

}  // namespace ks::test
