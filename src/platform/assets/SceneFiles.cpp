/*
 * Saves scenes, single objects and templates to files, and loads a scene file into a world. Saving
 * goes through JSON built in memory: SaveOp picks the source from the request, SaveTemplates walks
 * the registered keys, and both build templates in a scratch world through WriteTemplate. Loading
 * reads the file once as a check, then hands World::LoadScene a function that reads and builds it.
 */
#include "platform/assets/SceneFiles.h"

#include <filesystem>

#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/SceneScratch.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

namespace {

Json Answer(const SaveReport& report) {
    return {{"objects", report.objects}, {"notWritten", report.notWritten}};
}

// The template built into a world that never comes to life, written, and gone with that world.
bool WriteTemplate(World& world, const std::string& key, Json& out, SaveReport& report,
                   std::string& error) {
    const Template* t = world.Service<AssetRegistry>().LoadNow(key, error);
    if (!t) return false;
    // The scratch world lasts until this function returns, so the JSON has to be written before
    // then, and no object pointer may leave with it.
    SceneScratch scratch;
    GameObject* root = t->Instantiate(scratch.world());
    if (!root) {
        error = "the template '" + key + "' built nothing";
        return false;
    }
    out = WriteScene(scratch.world(), {root}, report);
    return true;
}

}  // namespace

bool SaveOp(World& world, const Json& request, Json& answer, std::string& error) {
    if (!request.contains("file") || !request["file"].is_string() ||
        request["file"].get<std::string>().empty()) {
        error = "save needs \"file\"";
        return false;
    }
    // With neither "path" nor "key" the whole scene is saved, so giving both is refused rather
    // than ranked.
    if (request.contains("path") && request.contains("key")) {
        error = "save takes \"path\" or \"key\", not both";
        return false;
    }
    SaveReport report;
    Json scene;
    if (request.contains("key")) {
        if (!request["key"].is_string()) {
            error = "\"key\" must be a string";
            return false;
        }
        if (!WriteTemplate(world, request["key"], scene, report, error)) return false;
    } else if (request.contains("path")) {
        if (!request["path"].is_string()) {
            error = "\"path\" must be a string";
            return false;
        }
        std::vector<GameObject*> found;
        world.FindAll(request["path"].get<std::string>(), found);
        // A path may match several objects or none, and a file is written only for exactly one.
        // Three matches give "names 3 objects, not one".
        if (found.size() != 1) {
            error = "the path '" + request["path"].get<std::string>() + "' names " +
                    std::to_string(found.size()) + " objects, not one";
            return false;
        }
        scene = WriteScene(world, found, report);
    } else {
        scene = WriteWholeScene(world, report);
    }
    // The answer is filled in only once the file is saved; on failure the caller's value is left
    // as it was.
    if (!SaveSceneFile(request["file"], scene, error)) return false;
    answer = Answer(report);
    return true;
}

bool SaveTemplates(World& world, const std::string& folder, Json& written, std::string& error) {
    written = Json::array();
    for (const std::string& key : world.Service<AssetRegistry>().RegisteredKeys()) {
        SaveReport report;
        Json scene;
        // The first failure ends the run. Files saved before it stay on disk, and written lists
        // them.
        if (!WriteTemplate(world, key, scene, report, error)) return false;
        const std::string file = AssetRegistry::FileIn(folder, key);
        if (!SaveSceneFile(file, scene, error)) return false;
        Json entry = Answer(report);
        entry["file"] = file;
        entry["key"] = key;
        written.push_back(std::move(entry));
    }
    return true;
}

bool LoadSceneFile(World& world, const std::string& key, std::string& error) {
    const std::string file = world.Service<AssetRegistry>().FileOf(key);
    // This first read lets a bad file fail before LoadScene is called; its data is not used for
    // building.
    std::shared_ptr<const SceneData> data = ReadSceneFile(file, error);
    if (!data) return false;
    // The key is captured by value because the function may run again on a reload, after the
    // caller's string has gone. A failure inside it is logged, not returned, so true from
    // LoadSceneFile means the first read passed and the load was handed over.
    world.LoadScene(key, [key](World& w) {
        // A reload reads the file again, so that an edit shows.
        std::string why;
        std::shared_ptr<const SceneData> fresh =
            ReadSceneFile(w.Service<AssetRegistry>().FileOf(key), why);
        std::vector<GameObject*> roots;
        if (!fresh || !BuildScene(w, *fresh, SceneBuildMode::kLive, roots, why))
            Log::Error("Scene: " + why);
    });
    return true;
}

}  // namespace ks
