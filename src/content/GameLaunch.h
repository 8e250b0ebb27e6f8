// What the host tells the game when it starts it: service settings and run options.
#pragma once

#include "platform/services/ServiceSettings.h"

struct GameLaunch {
    ks::ServiceSettings services;
    bool testBuild = false;  // --test-build: analytics events are logged locally, not sent
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool headless = true;     // the headless host runs the game (no window, 1/60 s frames)
    bool autopilot = false;   // --autopilot: the autopilot plays the player's part
    bool playByPlay = false;  // --play-by-play: a readable account of the season in the log
    bool dev = false;         // --dev or KNOCKOUT_DEV=1: the development tools are offered
    // --scene ragdoll: the ragdoll race on the light course
    bool ragdollRace = false;
};
