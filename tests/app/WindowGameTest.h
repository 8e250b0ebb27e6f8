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

namespace ks::test {

class WindowGameTest : public ::testing::Test {
  protected:
    using Json = nlohmann::json;

    // Starts the game with `seed`; `name` tells the temporary folders of tests apart.
    void Launch(const std::string& name, int seed);
    void TearDown() override;

    // Sends one request and expects it to succeed; its answer.
    Json Ok(const Json& request);

    std::filesystem::path dir_;
    std::unique_ptr<GameProcess> game_;
};

}  // namespace ks::test
