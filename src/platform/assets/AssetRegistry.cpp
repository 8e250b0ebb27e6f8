#include "platform/assets/AssetRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"

namespace ks {

GameObject* Template::Instantiate(World& world, const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
    world.BeginConstruction();
    GameObject* root = builder_ ? builder_(world) : nullptr;
    if (root) {
        if (parent) root->transform().SetParent(parent, false);
        root->transform().SetPositionAndRotation(position, rotation);
    } else {
        Log::Error("Template '" + key_ + "' built nothing");
    }
    world.EndConstruction();
    return root;
}

GameObject* Template::Instantiate(World& world) const {
    world.BeginConstruction();
    GameObject* root = builder_ ? builder_(world) : nullptr;
    world.EndConstruction();
    return root;
}

void AssetRegistry::Register(std::string key, Template::Builder builder) {
    templates_.insert_or_assign(key, Template(key, std::move(builder)));
}

bool AssetRegistry::Has(std::string_view key) const {
    return templates_.find(key) != templates_.end();
}

void AssetRegistry::Unregister(std::string_view key) {
    if (auto it = templates_.find(key); it != templates_.end()) templates_.erase(it);
    if (auto it = loaded_.find(key); it != loaded_.end()) loaded_.erase(it);
}

bool AssetRegistry::IsLoaded(std::string_view key) const {
    auto it = loaded_.find(key);
    return it != loaded_.end() && it->second;
}

void AssetRegistry::LoadAsync(std::string_view key, LoadDone done) {
    std::string k(key);
    int64_t frame = world_.time().frameCount() + loadFrames_;
    world_.mainThread().PostForFrame(
        [this, k, done = std::move(done)] {
            auto it = templates_.find(k);
            if (it == templates_.end()) {
                Log::Error("Assets: no template under the key '" + k + "'");
                if (done) done(nullptr);
                return;
            }
            loaded_[k] = true;
            if (done) done(&it->second);
        },
        frame);
}

}  // namespace ks
