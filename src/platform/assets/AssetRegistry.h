// Templates registered under exact string keys ("Assets/Prefabs/Mode/Mode0.prefab") and loaded
// asynchronously: a load completes on the main thread in a later frame, delivering the template
// or, for an unknown key, a failure with a logged line. Loaded templates are kept.
//
// A key names a file in the asset folder: "Assets/Prefabs/Mode/Mode0.prefab" is
// <folder>/Prefabs/Mode/Mode0.prefab, and that file is the template (read once, built any
// number of times); a file that cannot be read whole is refused like an unknown key. Files are
// read again after a scene reload, so an edit shows at the next reload. A builder registered
// in code under a key stands in for its file (a test's stand-in, content not yet in a file).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace ks {

class GameObject;
class Transform;
struct SceneData;

// A template builds its object tree; the world brings the tree to life once it is built.
class Template {
  public:
    using Builder = std::function<GameObject*(World&)>;
    Template(std::string key, Builder builder)
        : key_(std::move(key)), builder_(std::move(builder)) {}
    [[nodiscard]] const std::string& key() const { return key_; }
    // A new instance at `position` and `rotation`, under `parent` (world pose kept).
    GameObject* Instantiate(World& world, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) const;
    GameObject* Instantiate(World& world) const;

  private:
    std::string key_;
    Builder builder_;
};

class AssetRegistry final : public WorldService {
  public:
    explicit AssetRegistry(World& world) : world_(world) {}

    // Registering a key again replaces the earlier template.
    void Register(std::string key, Template::Builder builder);
    // A key is known when it is registered or its file is in the asset folder.
    [[nodiscard]] bool Has(std::string_view key) const;
    // Forgets a key, its file too: later loads of it fail until it is registered again.
    // Templates handed to earlier completions go with it.
    void Unregister(std::string_view key);

    // `done` runs in a later frame with the template, or with null when the key is unknown.
    using LoadDone = std::function<void(const Template*)>;
    void LoadAsync(std::string_view key, LoadDone done);
    // Frames a load takes (at least 1).
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    [[nodiscard]] bool IsLoaded(std::string_view key) const;

    // The template of `key` now, from its file or its builder; null with `error` otherwise.
    const Template* LoadNow(std::string_view key, std::string& error);
    // Keys of the templates registered in code, in order.
    [[nodiscard]] std::vector<std::string> RegisteredKeys() const;

    // The asset folder of this registry; new registries take the process default, which the
    // command line's --assets sets.
    void SetDirectory(std::string directory) { directory_ = std::move(directory); }
    [[nodiscard]] const std::string& directory() const { return directory_; }
    static void SetDefaultDirectory(std::string directory);
    [[nodiscard]] static const std::string& DefaultDirectory();
    // Where the file of `key` is (a key without the "Assets/" prefix is taken as it stands).
    [[nodiscard]] std::string FileOf(std::string_view key) const { return FileIn(directory_, key); }
    [[nodiscard]] static std::string FileIn(const std::string& directory, std::string_view key);

    // Files are read again after a reload.
    void OnSceneUnload(World&) override { fileTemplates_.clear(); }

  private:
    // The file's template, read now if it is not yet; null when there is no such file, and
    // null with `error` when the file is refused.
    const Template* FileTemplate(const std::string& key, std::string& error);

    World& world_;
    std::string directory_ = DefaultDirectory();
    std::map<std::string, Template, std::less<>> fileTemplates_;
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, bool, std::less<>> loaded_;
    std::set<std::string, std::less<>> withheld_;  // unregistered: not served from a file either
    int loadFrames_ = 1;
};

}  // namespace ks
