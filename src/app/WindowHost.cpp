// Stand-in for the window host until it exists: the game runs headless instead.
#include "app/WindowHost.h"

#include "app/HeadlessHost.h"
#include "platform/log/Log.h"

int RunWindowHost(const AppOptions& options) {
    ks::Log::Warning("window host not built yet; running headless");
    return RunHeadlessHost(options);
}
