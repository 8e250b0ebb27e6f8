// The command line of `knockout`: flags, their environment variables, validation and --help.
#pragma once

#include "app/AppOptions.h"

class CommandLine {
  public:
    static constexpr int kContinue = -1;
    static constexpr int kUsageError = 2;

    // Fills `out` from the environment, then the flags (flags win). kContinue to run the
    // game, otherwise the exit code (0 after --help, 2 after a bad flag, with a message).
    static int Parse(int argc, char** argv, AppOptions& out);

    // "WxH" with both sides whole numbers in 1..16384; false with `error` otherwise.
    static bool ParseScreen(const std::string& text, int& width, int& height, std::string& error);
};
