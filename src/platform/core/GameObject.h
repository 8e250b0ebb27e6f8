// GameObject: a named scene object with a tag, a layer, an active flag, a transform and a list
// of components. Objects are made and destroyed through their World.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace ks {

class Component;
class Transform;
class World;

class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_ = tag; }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);
    // By name; an unknown name is refused with a warning.
    void SetLayer(std::string_view layerName);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    [[nodiscard]] Transform& transform() { return *transform_; }
    [[nodiscard]] const Transform& transform() const { return *transform_; }
    [[nodiscard]] World& world() const { return *world_; }

    // ---- components -------------------------------------------------------------------
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Takes a ready-made component (a copy made by Clone, say).
    Component* AddComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object and its descendants, depth first; inactive ones too when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }

    // Hierarchy walks without needing Transform here.
    [[nodiscard]] size_t ChildCount() const;
    [[nodiscard]] GameObject& ChildAt(size_t index) const;
    [[nodiscard]] GameObject* ParentObject() const;

  private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the world once the object is live
    bool live_ = false;               // construction has ended for this object
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    size_t ownerIndex_ = 0;  // position in the world's object list
};

}  // namespace ks

#include "platform/core/Transform.h"

namespace ks {

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return &transform();
    } else {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0; i < ChildCount(); ++i)
        if (T* t = ChildAt(i).template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (size_t i = 0; i < ChildCount(); ++i)
        ChildAt(i).template GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->ParentObject())
        if (T* c = o->template GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace ks
