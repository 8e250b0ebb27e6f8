// Everything the command line and the environment decide about a run of the game.
#pragma once

#include <cstdint>
#include <string>

#include "content/GameLaunch.h"

struct AppOptions {
    bool headless = false;   // --headless, or no display
    bool control = false;    // --control: the protocol on stdin/stdout
    bool verbose = false;    // --verbose: every diagnostic line on stderr as well as the log file
    std::string scriptFile;  // --script: the protocol from a file
    uint64_t seed = 0;
    long long frames = -1;        // --frames; -1: not given
    double seconds = -1;          // --seconds; -1: not given
    double screenshotAfter = -1;  // --screenshot-after SECONDS FILE; -1: none
    std::string screenshotFile;
    int crowd = 0;  // --crowd N: a development crowd of N contestants (window host); 0: the scene's
    std::string assetsDir;         // --assets DIR: where scene and template files are read
    std::string dumpSceneFile;     // --dump-scene FILE: write the scene as built and exit
    std::string dumpTemplatesDir;  // --dump-templates DIR: with it, every template too

    // Services, screen and run options, as the game receives them.
    GameLaunch launch;
};
