/*
 * Implements a scene object's state changes and hierarchy steps. The object updates its own flags
 * and component list first, then tells the World, which acts on them. Parent and child links live
 * in the transforms, so each walk goes through a transform and back to its owner.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(std::make_unique<Transform>()) {
    // The transform bypasses Attach and stays out of components_, so its owner and awake flag are
    // set by hand.
    transform_->gameObject_ = this;
    transform_->awoken_ = true;
}

// Defaulted here, where the types held by unique_ptr are complete.
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kMaxLayers) {
        Log::Warning("GameObject '" + name_ + "': layer index " + std::to_string(layer) +
                     " is out of range");
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayer(std::string_view layerName) {
    int l = Layers::NameToLayer(layerName);
    if (l < 0) {
        Log::Warning("GameObject '" + name_ + "': no layer named '" + std::string(layerName) + "'");
        return;
    }
    layer_ = l;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    world_->OnObjectActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    // Taken before the move, which leaves `component` null.
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(c);
}

size_t GameObject::ChildCount() const {
    return transform_->children().size();
}

GameObject& GameObject::ChildAt(size_t index) const {
    // `index` must be below ChildCount().
    return transform_->children()[index]->gameObject();
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

}  // namespace ks
