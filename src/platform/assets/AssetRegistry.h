// Templates registered under exact string keys ("Assets/Prefabs/Mode/Mode0.prefab") and loaded
// asynchronously: a load completes on the main thread in a later frame, delivering the template
// or, for an unknown key, a failure with a logged line. Loaded templates are kept.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace ks {

class GameObject;
class Transform;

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
    [[nodiscard]] bool Has(std::string_view key) const;
    // Forgets a key: later loads of it fail. Templates handed to earlier completions go with it.
    void Unregister(std::string_view key);

    // `done` runs in a later frame with the template, or with null when the key is unknown.
    using LoadDone = std::function<void(const Template*)>;
    void LoadAsync(std::string_view key, LoadDone done);
    // Frames a load takes (at least 1).
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    [[nodiscard]] bool IsLoaded(std::string_view key) const;

  private:
    World& world_;
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, bool, std::less<>> loaded_;
    int loadFrames_ = 1;
};

}  // namespace ks
