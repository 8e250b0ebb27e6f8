/*
 * Keeps templates under string keys and builds objects from them in a world. A template comes
 * either from a builder registered in code or from a scene file in the asset directory, which is
 * parsed on first use and then cached. LoadNow tries them in that order, after checking that the
 * key is not withheld. LoadAsync runs the same lookup later from the main thread queue and marks
 * the key as loaded.
 */
#include "platform/assets/AssetRegistry.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"

namespace ks {

// Parent and placement are set before EndConstruction, which also runs when the builder gives
// null, so that Begin and End stay paired.
GameObject* Template::Instantiate(World& world, const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
    world.BeginConstruction();
    GameObject* root = builder_ ? builder_(world) : nullptr;
    if (root) {
        // The parent comes first, so that attaching to it cannot disturb the placement written
        // after it.
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPositionAndRotation(position, rotation);
    } else {
        Log::Error("Template '" + key_ + "' built nothing");
    }
    world.EndConstruction();
    return root;
}

// Leaves the root where the builder put it and logs nothing on failure, so the caller must check
// for null.
GameObject* Template::Instantiate(World& world) const {
    world.BeginConstruction();
    GameObject* root = builder_ ? builder_(world) : nullptr;
    world.EndConstruction();
    return root;
}

void AssetRegistry::Register(std::string key, Template::Builder builder) {
    // Registering a key again lifts an earlier Unregister.
    if (auto it = withheld_.find(key); it != withheld_.end()) withheld_.erase(it);
    templates_.insert_or_assign(key, Template(key, std::move(builder)));
}

// For a file this tests only that it exists; LoadNow may still refuse its contents.
bool AssetRegistry::Has(std::string_view key) const {
    if (withheld_.find(key) != withheld_.end()) return false;
    if (templates_.find(key) != templates_.end() ||
        fileTemplates_.find(key) != fileTemplates_.end())
        return true;
    std::error_code ec;
    return !directory_.empty() && std::filesystem::is_regular_file(FileOf(key), ec);
}

// Withholding the key also hides a scene file of that name, cached or on disk, which erasing the
// registered template alone would not do.
void AssetRegistry::Unregister(std::string_view key) {
    if (auto it = templates_.find(key); it != templates_.end()) templates_.erase(it);
    if (auto it = loaded_.find(key); it != loaded_.end()) loaded_.erase(it);
    withheld_.emplace(key);
}

bool AssetRegistry::IsLoaded(std::string_view key) const {
    auto it = loaded_.find(key);
    return it != loaded_.end() && it->second;
}

void AssetRegistry::LoadAsync(std::string_view key, LoadDone done) {
    // The task runs after this call returns, so it needs its own copy of the key. It also holds
    // this, so the registry must still exist by then.
    std::string k(key);
    // With loadFrames_ at 2, a request in frame 100 is answered in frame 102, even for a key that
    // is already loaded.
    int64_t frame = world_.time().frameCount() + loadFrames_;
    world_.mainThread().PostForFrame(
        [this, k, done = std::move(done)] {
            std::string error;
            // The lookup happens when the task runs, so a Register or Unregister made in the
            // meantime counts.
            const Template* t = LoadNow(k, error);
            if (!t) {
                Log::Error("Assets: " + error);
                if (done) done(nullptr);
                return;
            }
            loaded_[k] = true;
            if (done) done(t);
        },
        frame);
}

const Template* AssetRegistry::LoadNow(std::string_view key, std::string& error) {
    const std::string k(key);
    if (withheld_.find(k) == withheld_.end()) {
        if (auto it = templates_.find(k); it != templates_.end()) return &it->second;
        // Tells a file that exists but was refused, which has a reason, from no file at all, which
        // falls through to the general message.
        std::string refused;
        if (const Template* fromFile = FileTemplate(k, refused)) return fromFile;
        if (!refused.empty()) {
            error = refused;
            return nullptr;
        }
    }
    error = "no template under the key '" + k + "'";
    return nullptr;
}

// Lists the templates registered in code; those that come from files are not among them.
std::vector<std::string> AssetRegistry::RegisteredKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, t] : templates_) keys.push_back(key);
    return keys;
}

namespace {

std::string& ProcessAssetDirectory() {
    static std::string directory = KS_DEFAULT_ASSETS_DIR;
    return directory;
}

}  // namespace

void AssetRegistry::SetDefaultDirectory(std::string directory) {
    ProcessAssetDirectory() = std::move(directory);
}

const std::string& AssetRegistry::DefaultDirectory() {
    return ProcessAssetDirectory();
}

std::string AssetRegistry::FileIn(const std::string& directory, std::string_view key) {
    constexpr std::string_view kPrefix = "Assets/";
    // In the directory "data", both "Assets/ui/a.json" and "ui/a.json" lead to "data/ui/a.json".
    if (key.substr(0, kPrefix.size()) == kPrefix) key.remove_prefix(kPrefix.size());
    return (std::filesystem::path(directory) / std::string(key)).string();
}

const Template* AssetRegistry::FileTemplate(const std::string& key, std::string& error) {
    // A cached template is returned without looking at the disk, so later edits to its file are
    // not picked up.
    if (auto it = fileTemplates_.find(key); it != fileTemplates_.end()) return &it->second;
    const std::string file = FileOf(key);
    std::error_code ec;
    // Null with error left untouched means that there is no such file.
    if (directory_.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::shared_ptr<const SceneData> data = ReadSceneFile(file, error);
    if (!data) return nullptr;
    // An object with a negative parent is a root. The builder below returns roots.front(), so it
    // depends on there being exactly one.
    if (data->objects.empty() || std::count_if(data->objects.begin(), data->objects.end(),
                                               [](const auto& o) { return o.parent < 0; }) != 1) {
        error = file + ": a template file has exactly one root object";
        return nullptr;
    }
    // The builder shares ownership of the parsed data, so each instance is built from memory
    // without reading the file again.
    Template::Builder build = [data](World& w) -> GameObject* {
        std::vector<GameObject*> roots;
        std::string why;
        if (!BuildScene(w, *data, SceneBuildMode::kLive, roots, why)) {
            Log::Error("Assets: " + why);
            return nullptr;
        }
        return roots.front();
    };
    return &fileTemplates_.insert_or_assign(key, Template(key, std::move(build))).first->second;
}

}  // namespace ks
