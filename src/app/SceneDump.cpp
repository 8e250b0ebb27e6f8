/*
 * Builds the game scene in a seeded world that is never stepped, turns it into JSON and saves it,
 * then does the same for the templates if a directory was given. The first failed save ends the
 * run with 1.
 */
#include "app/SceneDump.h"

#include <iostream>

#include "content/GameScene.h"
#include "content/GameStorage.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"

namespace {

// The summary goes to stdout and the left-out values to stderr, one per line; each entry of
// `notWritten` must be a string.
void Tell(const std::string& file, const ks::Json& notWritten, int objects) {
    std::cout << "knockout: wrote " << file << " (" << objects << " objects, " << notWritten.size()
              << " values not written)\n";
    for (const auto& line : notWritten)
        std::cerr << "  not written: " << line.get<std::string>() << "\n";
}

}  // namespace

int DumpScene(const AppOptions& options) {
    AppOptions o = options;
    o.launch.headless = true;
    o.launch.services.headless = true;
    ks::World world(ks::WorldConfig{o.seed});
    world.Service<ks::Input>().SetScreenSize(o.launch.screenWidth, o.launch.screenHeight);
    OpenGameStorage(world, o.launch);
    world.Service<ks::Services>().Configure(o.launch.services);
    // Held under construction: the file gets the designer values as built, before any Awake.
    world.BeginConstruction();
    LoadGameScene(world, o.launch);

    ks::SaveReport report;
    const ks::Json scene = ks::WriteWholeScene(world, report);
    std::string error;
    // Values left out do not fail the dump; only a failed save does.
    if (!ks::SaveSceneFile(o.dumpSceneFile, scene, error)) {
        std::cerr << "knockout: " << error << "\n";
        return 1;
    }
    Tell(o.dumpSceneFile, report.notWritten, report.objects);
    if (o.dumpTemplatesDir.empty()) return 0;
    ks::Json written;
    // The scene file is already written here and stays if the templates fail.
    if (!ks::SaveTemplates(world, o.dumpTemplatesDir, written, error)) {
        std::cerr << "knockout: " << error << "\n";
        return 1;
    }
    for (const auto& t : written) Tell(t["file"], t["notWritten"], t["objects"]);
    return 0;
}
