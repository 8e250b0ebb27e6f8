// `knockout --dump-scene FILE [--dump-templates DIR]`: the game scene as its builders make it,
// written as a scene file before anything in it wakes, and every template beside it.
#pragma once

#include "app/AppOptions.h"

// 0 when everything was written; 1 when a file could not be written.
int DumpScene(const AppOptions& options);
