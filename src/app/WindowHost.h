// The window host's entry point: an SDL2 window with the OpenGL renderer, real input and audio.
#pragma once

#include "app/AppOptions.h"

// Runs the game in a window until it is closed; the process exit code.
int RunWindowHost(const AppOptions& options);
