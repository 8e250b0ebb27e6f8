// World: one running scene. It owns the scene objects, the clock, the random generator, the
// routines, the tweens and the services (physics, input, audio, ...), and runs the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/time/Time.h"

namespace ks {

class TweenRegistry;
class MainThreadQueue;
class World;

// A subsystem owned by the world, made on first use with World::Service<T>(). The frame loop
// calls its hooks at fixed moments (see time/FrameLoop.cpp), services in the engine's one
// service order (time/ServiceOrder.cpp) whichever host made them first; services that list does
// not name follow, in the order they were made.
class WorldService {
  public:
    virtual ~WorldService() = default;
    virtual void OnFrameStart(World&) {}        // before anything else: input
    virtual void OnFixedStep(World&, float) {}  // after FixedUpdate: physics and its callbacks
    virtual void OnAfterTweens(World&) {}       // animators, particles
    virtual void OnAfterLateUpdate(World&) {}   // camera rig, audio
    virtual void OnEndOfFrame(World&) {}        // after destruction: rendering
    virtual void OnSceneUnload(World&) {}       // objects are about to go
};

struct WorldConfig {
    uint64_t seed = 0;
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----------------------------------------------------------------------
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Marks the object and its descendants; refs read null at once, OnDisable and OnDestroy
    // run at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // A deep copy of `original`'s tree: every component is copied, and references into the
    // copied tree are moved to the copies.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // While under construction, new objects and components get no lifecycle calls; when the
    // outermost construction ends, every object made meanwhile is brought to life.
    void BeginConstruction();
    void EndConstruction();
    [[nodiscard]] bool underConstruction() const { return constructionDepth_ > 0; }

    [[nodiscard]] const std::vector<Transform*>& roots() const { return roots_; }
    // Objects at a '/'-separated path of names from a root, in hierarchy order.
    void FindAll(std::string_view path, std::vector<GameObject*>& out) const;
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    [[nodiscard]] static std::string PathOf(const GameObject& object);
    // Every live object in hierarchy order (depth first from the roots).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    [[nodiscard]] size_t objectCount() const { return objects_.size(); }

    // ---- scene ------------------------------------------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    // Builds the scene now (under construction) and remembers how, for reloads.
    void LoadScene(std::string name, SceneBuilder builder);
    // At the end of this frame: every object goes, services forget the scene, the scene is
    // built anew.
    void ReloadScene();
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }

    // ---- the parts of a world -----------------------------------------------------------
    Time& time() { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    TweenRegistry& tweens() { return *tweens_; }
    MainThreadQueue& mainThread() { return *mainThread_; }

    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        AddService(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The services in the order their frame hooks run.
    [[nodiscard]] std::vector<const WorldService*> ServicesInFrameOrder();

    // ---- the frame ----------------------------------------------------------------------
    // Runs one frame of `realDeltaSeconds` (see time/FrameLoop.cpp for the order).
    void Step(double realDeltaSeconds);

    // ---- component bookkeeping (Component and GameObject call these) -------------------
    void OnComponentAttached(Component& c);
    void OnObjectActiveChanged(GameObject& object);
    void OnComponentEnabledChanged(Component& c);

  private:
    friend void RunFrame(World& world, double realDeltaSeconds);
    friend class Transform;
    enum List { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

    void Activate(GameObject& object, bool parentActive);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Enlist(Component& c);
    void Delist(Component& c);
    void MarkDestroyed(GameObject& object);
    void MarkDestroyed(Component& c);
    void CopyTree(const GameObject& from, GameObject* toParent, GameObject*& root,
                  std::unordered_map<const Object*, Object*>& map);

    // Frame-loop steps.
    void RunPendingStarts();
    void RunList(List list);
    void FlushDestroyed();
    void UnloadScene();
    void CompactList(List list);
    void AddService(std::type_index type, std::unique_ptr<WorldService> service);
    // Places the services made since the last call in the frame order; called where a hook
    // walk begins, so a walk never sees the list change.
    void PlaceNewServices();

    Time time_;
    Random random_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenRegistry> tweens_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::vector<std::unique_ptr<WorldService>> serviceOrder_;   // as made: the last goes first
    std::vector<std::pair<size_t, WorldService*>> frameOrder_;  // rank in the order, service
    std::vector<std::pair<size_t, WorldService*>> newServices_;
    std::unordered_map<std::type_index, WorldService*> services_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    int listWalkDepth_[3] = {0, 0, 0};
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startsDue_;  // the starts of the frame being run
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::vector<GameObject*> constructed_;
    int constructionDepth_ = 0;

    std::string sceneName_;
    SceneBuilder sceneBuilder_;
    bool reloadRequested_ = false;
};

}  // namespace ks
