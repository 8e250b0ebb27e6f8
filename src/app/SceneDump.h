// `knockout --dump-scene FILE [--dump-templates DIR]`: the game scene as the game loads it (from
// its file, with what the launch adds), written as a scene file before anything in it wakes, and
// beside it every template registered in code.
#pragma once

#include "app/AppOptions.h"

// 0 when everything was written; 1 when a file could not be written.
int DumpScene(const AppOptions& options);
