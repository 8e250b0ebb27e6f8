/*
 * Runs the life cycle of scene objects: creation, waking, enabling, deferred destruction, copying
 * and scene changes, plus name lookup and the order of services. CreateObject and
 * OnComponentAttached either wake things at once or, during construction, queue them for
 * EndConstruction, and both ways lead to Activate. Destroy only marks and queues; FlushDestroyed
 * later runs the hooks and frees the memory. Flags on each component record which hooks it has
 * had, so hooks that call back into the world do not make it repeat or skip a step. Raw pointers
 * in the lists stay valid only because entries are removed before their owners are freed.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/time/FrameLoop.h"
#include "platform/tween/TweenRegistry.h"

namespace ks {

// routines_ and tweens_ are built from time_, so time_ must stay declared before them; members are
// initialised in declaration order.
World::World(WorldConfig config)
    : random_(config.seed),
      routines_(time_),
      tweens_(std::make_unique<TweenRegistry>(time_)),
      mainThread_(std::make_unique<MainThreadQueue>()) {}

// The first pass runs even without objects, so services still hear OnSceneUnload. The limit of
// four keeps an OnDestroy that makes new objects each time from holding this up for ever.
World::~World() {
    // OnDestroy may make new objects; they must go while the services they lean on still exist.
    for (int pass = 0; pass < 4 && (!objects_.empty() || pass == 0); ++pass) UnloadScene();
    objects_.clear();
    // Services go last-made first: later services may lean on earlier ones.
    services_.clear();
    // These hold raw pointers to services that serviceOrder_ owns, so they are emptied before the
    // first service is freed.
    frameOrder_.clear();
    newServices_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

// ---- objects ------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    if (parent && parent->IsDestroyed()) {
        // Its parent's memory goes at the end of this frame; a child would be left hanging.
        Log::Warning("World: '" + name + "' cannot be made under the destroyed '" + parent->name() +
                     "'; it is made as a root and destroyed with it");
        // Passing no parent makes this recurse only once. The caller still gets a non-null object,
        // which lives until the next FlushDestroyed.
        GameObject* orphan = CreateObject(std::move(name));
        MarkDestroyed(*orphan);
        return orphan;
    }
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* object = owned.get();
    // Must match the object's position in objects_; FlushDestroyed uses it to remove the object
    // without a search.
    object->ownerIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        object->transform_->parent_ = parent->transform_.get();
        parent->transform_->children_.push_back(object->transform_.get());
    } else {
        roots_.push_back(object->transform_.get());
    }
    // While construction is open the object is only queued and stays not live, so components can
    // be added and fields set before any Awake runs.
    if (constructionDepth_ > 0) {
        constructed_.push_back(object);
    } else {
        bool parentActive = !parent || parent->activeInHierarchy_;
        Activate(*object, parentActive);
    }
    return object;
}

void World::OnComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (o.IsDestroyed()) {
        // Added to an object on its way out (from OnDestroy, say): it goes with the object.
        c.destroyed_ = true;
        c.ReleaseHandle();
        return;
    }
    if (!o.live_) return;  // construction brings it to life
    // A live object may gain a component during construction. Queuing the object again does no
    // harm, as Activate skips components that are already awake and enabled.
    if (constructionDepth_ > 0) {
        constructed_.push_back(&o);
        return;
    }
    // On a hidden object the component stays asleep until Activate reaches it.
    if (!o.activeInHierarchy_) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.IsDestroyed() && o.activeInHierarchy_) EnableComponent(c);
}

// Wakes components first and children after them, so a parent's Awake comes before its children's.
// live_ is set even when the object stays hidden, since OnObjectActiveChanged ignores objects that
// are not live. Calling it again is fine: awoken_ and enabledCalled_ hold back hooks that already
// ran.
void World::Activate(GameObject& object, bool parentActive) {
    object.live_ = true;
    bool active = parentActive && object.activeSelf_ && !object.IsDestroyed();
    if (!active) {
        object.activeInHierarchy_ = false;
        return;  // its components wake when it is shown
    }
    object.activeInHierarchy_ = true;
    // By index: Awake and OnEnable may add components.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;  // a hook hid the object again
        // Refers to the component, not to its slot in the vector, so it stays valid when a hook
        // adds a component and the vector reallocates.
        Component& c = *object.components_[i];
        if (c.IsDestroyed()) continue;
        if (!c.awoken_) {
            // Set before the call, so an Awake that hides and shows its own object does not get
            // run a second time.
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.enabledCalled_ && !c.IsDestroyed() && object.activeInHierarchy_)
            EnableComponent(c);
    }
    auto& children = object.transform_->children_;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        Activate(children[i]->gameObject(), true);
    }
}

void World::Deactivate(GameObject& object) {
    if (!object.activeInHierarchy_) return;
    // Cleared before any hook runs, so OnDisable sees the object as hidden and an Activate walk
    // still in progress on it stops.
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.enabledCalled_) DisableComponent(c);
        routines_.StopAll(&c);  // hiding an object ends its routines
    }
    auto& children = object.transform_->children_;
    for (size_t i = 0; i < children.size(); ++i) Deactivate(children[i]->gameObject());
}

// Expects activeSelf_ to hold the new value already. Showing an object under a hidden parent does
// nothing yet; the parent's own Activate reaches it later.
void World::OnObjectActiveChanged(GameObject& object) {
    if (!object.live_) return;
    GameObject* parent = object.ParentObject();
    bool parentActive = !parent || parent->activeInHierarchy_;
    if (object.activeSelf_) {
        if (parentActive && !object.activeInHierarchy_) Activate(object, true);
    } else {
        Deactivate(object);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    GameObject& o = c.gameObject();
    // A component that has not woken needs nothing here, because Activate reads enabled_ when its
    // turn comes.
    if (!o.live_ || !o.activeInHierarchy_ || !c.awoken_ || c.IsDestroyed()) return;
    if (c.enabled_ && !c.enabledCalled_)
        EnableComponent(c);
    else if (!c.enabled_ && c.enabledCalled_)
        DisableComponent(c);
}

void World::EnableComponent(Component& c) {
    // Set before OnEnable, so a component that disables itself inside the hook is seen as enabled
    // and gets its OnDisable. The check after the hook then keeps it out of the frame lists.
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.enabledCalled_ || c.IsDestroyed()) return;
    Enlist(c);
    // startQueued_ keeps a component that is switched off and on before its Start from being
    // queued twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

void World::DisableComponent(Component& c) {
    c.enabledCalled_ = false;
    Delist(c);
    c.OnDisable();
}

// Bit l of FrameHooks() stands for lists_[l]: 1 is Update, 2 LateUpdate, 4 FixedUpdate. A value of
// 5 therefore enters the first and third lists. A slot below 0 means not listed, which prevents
// double entries.
void World::Enlist(Component& c) {
    const uint8_t hooks = c.FrameHooks();
    for (int l = 0; l < 3; ++l) {
        uint8_t bit = static_cast<uint8_t>(1u << l);
        if ((hooks & bit) && c.listSlot_[l] < 0) {
            c.listSlot_[l] = static_cast<int>(lists_[l].size());
            lists_[l].push_back(&c);
        }
    }
}

void World::Delist(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.listSlot_[l] >= 0) {
            // Leaves a hole instead of erasing, so the other components' listSlot_ values stay
            // right and a walk over the list by index does not skip anyone.
            lists_[l][static_cast<size_t>(c.listSlot_[l])] = nullptr;
            c.listSlot_[l] = -1;
            listDirty_[l] = true;
        }
    }
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B] and B's slot goes
// from 2 to 1. Entries move, so it must not run while the list is being walked.
void World::CompactList(List list) {
    auto& v = lists_[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        v[i]->listSlot_[list] = static_cast<int>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    listDirty_[list] = false;
}

// ---- destruction --------------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    MarkDestroyed(*object);
}

void World::Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Warning("World: a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    MarkDestroyed(*component);
    destroyedComponents_.push_back(component);
}

// Calls no hook. enabledCalled_ and awoken_ are left as they are, because FlushDestroyed reads
// them to know whether OnDisable and OnDestroy are still owed.
void World::MarkDestroyed(Component& c) {
    c.destroyed_ = true;
    routines_.StopAll(&c);
    Delist(c);
    c.ReleaseHandle();
}

void World::MarkDestroyed(GameObject& object) {
    // These components are not added to destroyedComponents_; FlushDestroyed reaches them through
    // their object.
    for (auto& c : object.components_)
        if (!c->IsDestroyed()) MarkDestroyed(*c);
    object.transform_->destroyed_ = true;
    object.transform_->ReleaseHandle();
    object.destroyed_ = true;
    object.ReleaseHandle();
    destroyedObjects_.push_back(&object);
    for (Transform* child : object.transform_->children_)
        if (!child->gameObject().IsDestroyed()) MarkDestroyed(child->gameObject());
}

void World::FlushDestroyed() {
    // OnDisable and OnDestroy may destroy more; go round until nothing is left.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        // Both queues are swapped into locals, so a hook that destroys something adds to the
        // members and not to the vectors being walked; the outer loop picks it up next round.
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        std::vector<GameObject*> objs;
        objs.swap(destroyedObjects_);

        for (Component* c : comps) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            // A component that never woke gets no OnDestroy.
            if (c->awoken_) {
                c->awoken_ = false;  // its object may be going in this same pass
                c->OnDestroy();
            }
        }
        for (GameObject* o : objs) {
            for (auto& c : o->components_) {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
                if (c->awoken_) {
                    c->awoken_ = false;  // OnDestroy once
                    c->OnDestroy();
                }
            }
        }
        // Nothing destroyed may wait for its Start once its memory is gone; this reads the
        // components, so it comes before any of them is freed.
        std::erase_if(pendingStarts_, [](Component* c) { return c->IsDestroyed(); });
        for (Component* c : comps) {
            GameObject& o = c->gameObject();
            if (o.IsDestroyed()) continue;  // goes with its object
            auto& v = o.components_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == c; }),
                    v.end());
        }
        // All are detached before any is freed, because detaching edits the parent's child list
        // and the parent may be in this same batch.
        for (GameObject* o : objs) o->transform_->DetachFromParent();
        for (GameObject* o : objs) {
            size_t i = o->ownerIndex_;
            // The last object fills the gap: removing A from [A, B, C] leaves [C, B], with C's
            // ownerIndex_ set to 0. So objects_ keeps no meaningful order; hierarchy order lives
            // in roots_ and children_.
            if (i != objects_.size() - 1) {
                std::swap(objects_[i], objects_.back());
                objects_[i]->ownerIndex_ = i;
            }
            objects_.pop_back();
        }
    }
}

// ---- construction and copies --------------------------------------------------------------

void World::BeginConstruction() {
    ++constructionDepth_;
}

void World::EndConstruction() {
    if (constructionDepth_ == 0) {
        Log::Error("World: EndConstruction without BeginConstruction");
        return;
    }
    if (--constructionDepth_ > 0) return;
    // Taken out first, since the hooks run below may open a construction of their own and fill
    // constructed_ again.
    std::vector<GameObject*> made;
    made.swap(constructed_);
    for (GameObject* o : made) {
        if (o->IsDestroyed()) continue;
        GameObject* parent = o->ParentObject();
        // Objects whose parent is also waiting are woken by their parent's walk.
        if (parent && !parent->live_) continue;
        bool parentActive = !parent || parent->activeInHierarchy_;
        Activate(*o, parentActive);
    }
}

// Copies parent before children and records in map the copy of each object, transform and
// component; root is set by the outermost call alone. Must run under construction: fields are
// written directly after CreateObject, with no notice to the world, which only works while the
// copy is not live.
void World::CopyTree(const GameObject& from, GameObject* toParent, GameObject*& root,
                     std::unordered_map<const Object*, Object*>& map) {
    GameObject* copy = CreateObject(from.name_, toParent);
    if (!root) root = copy;
    copy->tag_ = from.tag_;
    copy->layer_ = from.layer_;
    copy->activeSelf_ = from.activeSelf_;
    Transform& t = *copy->transform_;
    t.localPosition_ = from.transform_->localPosition_;
    t.localRotation_ = from.transform_->localRotation_;
    t.localScale_ = from.transform_->localScale_;
    map[&from] = copy;
    map[from.transform_.get()] = copy->transform_.get();
    for (const auto& c : from.components_) {
        if (c->IsDestroyed()) continue;
        std::unique_ptr<Component> clone = c->Clone();
        if (!clone) {
            Log::Warning("World: component " + c->Type().Name() + " of '" + from.name_ +
                         "' cannot be copied; the copy goes without it");
            continue;
        }
        map[c.get()] = copy->AddComponent(std::move(clone));
    }
    for (Transform* child : from.transform_->children_)
        if (!child->gameObject().IsDestroyed()) CopyTree(child->gameObject(), copy, root, map);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    BeginConstruction();
    GameObject* root = nullptr;
    std::unordered_map<const Object*, Object*> map;
    // Copied as a root and parented afterwards. Were it made under a parent inside the original's
    // tree, the walk would meet the copy as part of what it is copying.
    CopyTree(original, nullptr, root, map);
    RefRemap remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        // A reference to something outside the copied tree is not in the map and keeps its target.
        return it == map.end() ? o : it->second;
    };
    for (auto& [from, to] : map) {
        auto* c = dynamic_cast<Component*>(to);
        // Transforms are skipped because CreateObject has already linked their parents and
        // children.
        if (!c || dynamic_cast<Transform*>(c)) continue;
        c->Type().ForEachField([&](const FieldInfo& f) {
            if (f.remap) f.remap(static_cast<Object*>(c), remap);
        });
    }
    // The new root holds the original's local pose, which at this point is its world pose, and
    // that is kept. A local x of 1 under a plain parent at x = 10 becomes local x = -9.
    if (parent) root->transform_->SetParent(parent, true);
    EndConstruction();
    return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
    // This outer construction stops the inner Instantiate from waking the copy, so Awake already
    // sees the requested pose.
    BeginConstruction();
    GameObject* root = Instantiate(original, parent);
    root->transform_->SetPositionAndRotation(position, rotation);
    EndConstruction();
    return root;
}

// ---- lookup -------------------------------------------------------------------------------

void World::FindAll(std::string_view path, std::vector<GameObject*>& out) const {
    if (path.empty()) return;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::vector<Transform*> level;
    for (Transform* r : roots_)
        if (!r->gameObject().IsDestroyed() && r->gameObject().name() == first) level.push_back(r);
    // Keeps every match at each level, so "a/b" finds the "b" children of all objects named "a",
    // where Transform::Find follows just the first.
    while (!rest.empty()) {
        slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        std::vector<Transform*> next;
        for (Transform* t : level)
            for (Transform* c : t->children_)
                if (!c->gameObject().IsDestroyed() && c->gameObject().name() == seg)
                    next.push_back(c);
        level.swap(next);
    }
    for (Transform* t : level) out.push_back(&t->gameObject());
}

GameObject* World::Find(std::string_view path) const {
    std::vector<GameObject*> found;
    FindAll(path, found);
    return found.empty() ? nullptr : found.front();
}

// Names need not be unique, so looking the path up again may give another object with the same
// path.
std::string World::PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(Transform*)> walk = [&](Transform* t) {
        if (t->gameObject().IsDestroyed()) return;
        fn(t->gameObject());
        // Walked by index because fn may add objects; children appended during the walk are
        // visited too.
        for (size_t i = 0; i < t->children_.size(); ++i) walk(t->children_[i]);
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(roots_[i]);
}

// A resolver, when present, has the final word, and its null is not retried in the world.
// Otherwise the object itself is tried first, then its transform, then its components in order.
Object* FindRefTarget(const CodecContext& ctx, const std::string& path, bool (*matches)(Object*)) {
    if (ctx.resolver) return ctx.resolver->Resolve(path, matches);
    if (!ctx.world) return nullptr;
    GameObject* o = ctx.world->Find(path);
    if (!o) return nullptr;
    if (matches(o)) return o;
    if (matches(&o->transform())) return &o->transform();
    for (const auto& c : o->components())
        if (!c->IsDestroyed() && matches(c.get())) return c.get();
    return nullptr;
}

std::string RefTargetPath(const Object* target) {
    if (!target) return {};
    if (auto* o = dynamic_cast<const GameObject*>(target)) return World::PathOf(*o);
    // The path names only the owning object; matches in FindRefTarget picks the component again,
    // so of two that match, the first is found.
    if (auto* c = dynamic_cast<const Component*>(target)) return World::PathOf(c->gameObject());
    return {};
}

// ---- services -----------------------------------------------------------------------------

void World::AddService(std::type_index type, std::unique_ptr<WorldService> service) {
    const auto& order = EngineServiceOrder();
    const auto at = std::find(order.begin(), order.end(), type);
    // A type the order does not name gets rank order.size(), past every named one. The raw
    // pointers are taken here, before ownership moves into serviceOrder_.
    newServices_.emplace_back(static_cast<size_t>(at - order.begin()), service.get());
    services_.emplace(type, service.get());
    serviceOrder_.push_back(std::move(service));
}

void World::PlaceNewServices() {
    for (const auto& added : newServices_) {
        // After every service of the same or an earlier rank: those the order does not name
        // keep their making order.
        auto at = std::find_if(frameOrder_.begin(), frameOrder_.end(),
                               [&](const auto& placed) { return placed.first > added.first; });
        // Keeps frameOrder_ sorted by rank: adding rank 1 to ranks 1, 3, 3 puts it before the
        // first 3.
        frameOrder_.insert(at, added);
    }
    newServices_.clear();
}

std::vector<const WorldService*> World::ServicesInFrameOrder() {
    PlaceNewServices();
    std::vector<const WorldService*> in;
    for (const auto& placed : frameOrder_) in.push_back(placed.second);
    return in;
}

// ---- scene --------------------------------------------------------------------------------

void World::LoadScene(std::string name, SceneBuilder builder) {
    sceneName_ = std::move(name);
    sceneBuilder_ = std::move(builder);
    BeginConstruction();
    sceneBuilder_(*this);
    EndConstruction();
}

void World::ReloadScene() {
    // Only leaves a request, so hooks may call this without their own object vanishing under them.
    reloadRequested_ = true;
}

// Services are told while the objects still exist. Routines, tweens and pending starts are cleared
// after FlushDestroyed, so whatever OnDisable or OnDestroy set going is dropped too.
void World::UnloadScene() {
    PlaceNewServices();
    for (const auto& placed : frameOrder_) placed.second->OnSceneUnload(*this);
    for (Transform* r : std::vector<Transform*>(roots_)) Destroy(&r->gameObject());
    FlushDestroyed();
    routines_.Clear();
    tweens_->KillAll();
    pendingStarts_.clear();
    for (auto& l : lists_) l.clear();
}

}  // namespace ks
