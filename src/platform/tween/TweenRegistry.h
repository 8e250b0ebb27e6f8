// The tweens of a world: values driven from their current value to a target over scaled time,
// through a getter and a setter. A tween carries an optional id (a string or an integer, usually
// the instance id of the tweened object) so that it can be killed; killing never completes it.
// A tween whose target object has been destroyed stops silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace ks {

class Time;

// What a tween moves: it reads its start value when the tween first runs, then applies eased
// progress. `e` is eased progress, `t` linear progress, both in [0, 1].
class TweenTrack {
  public:
    virtual ~TweenTrack() = default;
    virtual void Begin() = 0;
    virtual void Apply(float e, float t) = 0;
};

// One tween's state; owned by the registry, which reuses its slot for later tweens.
struct TweenState {
    // Room for the value tracks (a getter, a setter and two values), built in place so that a
    // tween allocates nothing for its track; larger tracks live on the heap.
    static constexpr size_t kInlineTrackBytes = 112;

    TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;
    ~TweenState() { DestroyTrack(); }

    template <class Track, class... Args>
    void EmplaceTrack(Args&&... args) {
        DestroyTrack();
        if constexpr (sizeof(Track) <= kInlineTrackBytes &&
                      alignof(Track) <= alignof(std::max_align_t)) {
            track = new (inlineTrack) Track(std::forward<Args>(args)...);
        } else {
            heapTrack = std::make_unique<Track>(std::forward<Args>(args)...);
            track = heapTrack.get();
        }
    }
    void AdoptTrack(std::unique_ptr<TweenTrack> t) {
        DestroyTrack();
        heapTrack = std::move(t);
        track = heapTrack.get();
    }
    void DestroyTrack() {
        if (track && !heapTrack) track->~TweenTrack();
        heapTrack.reset();
        track = nullptr;
    }

    uint64_t serial = 0;  // 0: free slot
    bool alive = false;
    bool begun = false;
    float elapsed = 0;
    float duration = 0;
    Ease ease = Ease::Default;
    int idKind = 0;  // 0 none, 1 string, 2 integer
    int intId = 0;
    std::string strId;
    ObjectTable::Handle target;
    bool hasTarget = false;
    TweenTrack* track = nullptr;  // in `inlineTrack` or `heapTrack`
    std::unique_ptr<TweenTrack> heapTrack;
    alignas(std::max_align_t) std::byte inlineTrack[kInlineTrackBytes];
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

class TweenRegistry {
  public:
    // Chainable settings of one tween; harmless once the tween has ended.
    class Handle {
      public:
        Handle() = default;
        Handle& SetEase(Ease ease);
        Handle& SetId(std::string id);
        Handle& SetId(int id);
        Handle& SetTarget(const Object* target);  // the tween ends silently when it dies
        Handle& OnUpdate(std::function<void()> fn);
        Handle& OnComplete(std::function<void()> fn);
        [[nodiscard]] bool IsActive() const;
        void Kill();  // without completing

      private:
        friend class TweenRegistry;
        Handle(TweenRegistry* r, uint32_t index, uint64_t serial)
            : registry_(r), index_(index), serial_(serial) {}
        TweenState* Get() const;
        TweenRegistry* registry_ = nullptr;
        uint32_t index_ = 0;
        uint64_t serial_ = 0;
    };

    explicit TweenRegistry(const Time& time) : time_(time) {}
    ~TweenRegistry();

    Handle Add(std::unique_ptr<TweenTrack> track, float duration);
    // Builds the track in the tween's own slot (no allocation when it fits there).
    template <class Track, class... Args>
    Handle Emplace(float duration, Args&&... args) {
        const uint32_t i = Begin(duration);
        tweens_[i].EmplaceTrack<Track>(std::forward<Args>(args)...);
        return Handle(this, i, tweens_[i].serial);
    }
    Handle To(std::function<float()> get, std::function<void(float)> set, float end,
              float duration);
    Handle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
    // Turns the shortest way.
    Handle To(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, float duration);
    Handle To(std::function<Color()> get, std::function<void(Color)> set, Color end,
              float duration);

    // Frame loop: advances every tween made before this call by `dt` seconds.
    void Update(float dt);
    int Kill(std::string_view id);
    int Kill(int id);
    void KillAll();
    [[nodiscard]] bool IsTweening(std::string_view id) const;
    [[nodiscard]] bool IsTweening(int id) const;
    [[nodiscard]] size_t ActiveCount() const { return active_; }

  private:
    friend class Handle;
    uint32_t Allocate();
    uint32_t Begin(float duration);  // a fresh slot, set up but for its track
    void Release(uint32_t index);
    void Recycle(uint32_t index);

    const Time& time_;
    std::deque<TweenState> tweens_;  // stable addresses: callbacks run in place
    std::vector<uint32_t> free_;
    std::vector<uint32_t> toRecycle_;  // released during Update, cleared after it
    bool updating_ = false;
    uint64_t nextSerial_ = 1;
    size_t active_ = 0;
};

}  // namespace ks
