/*
 * Keeps tweens in reusable slots and moves them all forward once per Update. A new tween takes a
 * free slot and a fresh serial, and its handle remembers both, so a handle to an ended tween goes
 * quiet even after the slot is reused. Each pass drops tweens whose target is gone, reads the
 * start value on a tween's first turn, applies the eased value and then runs the callbacks. Slots
 * released during a pass are cleared and freed only at its end, because callbacks may kill or
 * create tweens while it runs.
 */
#include "platform/tween/TweenRegistry.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace ks {

namespace {

// Serves the types that add and scale directly: from 2 to 10 at e = 0.25 it gives 4. Rotations and
// colours have their own versions below.
template <class T>
T LerpValue(const T& a, const T& b, float e) {
    return a + (b - a) * e;
}
template <>
Quat LerpValue<Quat>(const Quat& a, const Quat& b, float e) {
    return math::Slerp(a, b, e);
}
template <>
Color LerpValue<Color>(const Color& a, const Color& b, float e) {
    return Lerp(a, b, e);
}

// Animates one value through a getter and a setter. Whatever the two functions refer to must
// outlive the tween, or be covered by SetTarget so that the tween ends with it.
template <class T>
class ValueTrack final : public TweenTrack {
  public:
    ValueTrack(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    // Runs at the tween's first update rather than at its creation, so the start is the value held
    // at that moment.
    void Begin() override { start_ = get_(); }
    // At full progress the end value itself is set, so rounding in the interpolation cannot leave
    // the result slightly off.
    void Apply(float e, float) override { set_(e >= 1 ? end_ : LerpValue(start_, end_, e)); }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{};
    T end_;
};

}  // namespace

TweenRegistry::~TweenRegistry() = default;

uint32_t TweenRegistry::Allocate() {
    if (!free_.empty()) {
        uint32_t i = free_.back();
        free_.pop_back();
        return i;
    }
    tweens_.emplace_back();
    return static_cast<uint32_t>(tweens_.size() - 1);
}

// Call it only for a live tween: a second call would lower active_ again and list the slot twice,
// letting two tweens share it. Clearing the serial is what tells handles, and a pass in progress,
// that the tween has ended.
void TweenRegistry::Release(uint32_t index) {
    TweenState& t = tweens_[index];
    t.alive = false;
    t.serial = 0;
    --active_;
    // A callback of this very tween may be running: clear it only once the pass is over.
    if (updating_)
        toRecycle_.push_back(index);
    else
        Recycle(index);
}

// Begin does not reset the callbacks or the text id, so they must be cleared here before the slot
// can be taken again.
void TweenRegistry::Recycle(uint32_t index) {
    TweenState& t = tweens_[index];
    t.DestroyTrack();
    t.onUpdate = nullptr;
    t.onComplete = nullptr;
    t.strId.clear();
    free_.push_back(index);
}

TweenRegistry::Handle TweenRegistry::Add(std::unique_ptr<TweenTrack> track, float duration) {
    const uint32_t i = Begin(duration);
    tweens_[i].AdoptTrack(std::move(track));
    return Handle(this, i, tweens_[i].serial);
}

// Leaves the slot without a track; the caller must supply one before the next Update, which uses
// it unchecked.
uint32_t TweenRegistry::Begin(float duration) {
    uint32_t i = Allocate();
    TweenState& t = tweens_[i];
    t.serial = nextSerial_++;
    t.alive = true;
    t.begun = false;
    t.elapsed = 0;
    // A negative duration becomes zero, and such a tween completes in its first update.
    t.duration = std::max(0.0f, duration);
    t.ease = Ease::Default;
    t.idKind = 0;
    t.intId = 0;
    t.hasTarget = false;
    t.target = {};
    ++active_;
    return i;
}

TweenRegistry::Handle TweenRegistry::To(std::function<float()> get, std::function<void(float)> set,
                                        float end, float duration) {
    return Emplace<ValueTrack<float>>(duration, std::move(get), std::move(set), end);
}
TweenRegistry::Handle TweenRegistry::To(std::function<Vec3()> get, std::function<void(Vec3)> set,
                                        Vec3 end, float duration) {
    return Emplace<ValueTrack<Vec3>>(duration, std::move(get), std::move(set), end);
}
TweenRegistry::Handle TweenRegistry::To(std::function<Quat()> get, std::function<void(Quat)> set,
                                        Quat end, float duration) {
    return Emplace<ValueTrack<Quat>>(duration, std::move(get), std::move(set), end);
}
TweenRegistry::Handle TweenRegistry::To(std::function<Color()> get, std::function<void(Color)> set,
                                        Color end, float duration) {
    return Emplace<ValueTrack<Color>>(duration, std::move(get), std::move(set), end);
}

void TweenRegistry::Update(float dt) {
    // Tweens made by callbacks during this pass (their serial is newer) wait for the next one.
    const uint64_t newest = nextSerial_;
    // The fixed count skips slots appended during the pass, while the serial test catches new
    // tweens placed in slots that were already free. If nextSerial_ is 8 here, a tween made by a
    // callback gets 8 or more and waits.
    const size_t n = tweens_.size();
    // A callback may call Update again. Only the outermost pass recycles, since the outer one may
    // still be working on a released slot.
    const bool outer = !updating_;
    updating_ = true;
    for (size_t i = 0; i < n; ++i) {
        TweenState& t = tweens_[i];
        if (!t.alive || t.serial >= newest) continue;
        // A tween whose target is gone ends without a last value and without onComplete.
        if (t.hasTarget && !ObjectTable::Resolve(t.target)) {
            Release(static_cast<uint32_t>(i));
            continue;
        }
        // Compared after each callback, because t may by then have been killed. The reference
        // itself is also used again, so tweens_ must not move its elements when a callback adds a
        // tween.
        const uint64_t serial = t.serial;
        if (!t.begun) {
            t.begun = true;
            t.track->Begin();
        }
        t.elapsed += dt;
        const bool done = t.elapsed >= t.duration;
        // At 0.125 s of a 0.5 s tween this is 0.25, which OutQuad turns into 0.4375. Progress is
        // forced to 1 when done, so the last step lands on the end whatever the frame length.
        const float linear = done || t.duration <= 0 ? 1.0f : t.elapsed / t.duration;
        t.track->Apply(EvaluateEase(t.ease, linear), linear);
        // Callbacks may kill this tween or others; the slot stays put until the pass ends.
        if (t.serial == serial && t.onUpdate) {
            // Held outside the slot while it runs, so that it may replace itself through its
            // handle; moving a std::function does not allocate.
            std::function<void()> update = std::move(t.onUpdate);
            // A moved-from function is in an unspecified state; emptying it lets the test below
            // tell whether the callback installed a new one.
            t.onUpdate = nullptr;
            update();
            if (t.serial == serial && !t.onUpdate) t.onUpdate = std::move(update);
        }
        if (!done || t.serial != serial) continue;
        // Taken out first, then released, so that inside the callback the tween is already
        // inactive and a Kill by its id does not count it.
        std::function<void()> complete = std::move(t.onComplete);
        Release(static_cast<uint32_t>(i));
        if (complete) complete();
    }
    if (outer) {
        updating_ = false;
        for (uint32_t i : toRecycle_) Recycle(i);
        toRecycle_.clear();
    }
}

// Killing leaves the value where it is and does not run onComplete. idKind keeps text ids (1),
// integer ids (2) and tweens without an id (0) apart, so Kill(0) does not hit tweens that were
// given none.
int TweenRegistry::Kill(std::string_view id) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].alive && tweens_[i].idKind == 1 && tweens_[i].strId == id) {
            Release(static_cast<uint32_t>(i));
            ++n;
        }
    }
    return n;
}

int TweenRegistry::Kill(int id) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].alive && tweens_[i].idKind == 2 && tweens_[i].intId == id) {
            Release(static_cast<uint32_t>(i));
            ++n;
        }
    }
    return n;
}

void TweenRegistry::KillAll() {
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].alive) Release(static_cast<uint32_t>(i));
}

bool TweenRegistry::IsTweening(std::string_view id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const TweenState& t) {
        return t.alive && t.idKind == 1 && t.strId == id;
    });
}

bool TweenRegistry::IsTweening(int id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const TweenState& t) {
        return t.alive && t.idKind == 2 && t.intId == id;
    });
}

// ---- Handle -------------------------------------------------------------------------------

TweenState* TweenRegistry::Handle::Get() const {
    // If a handle holds serial 7 and its slot now belongs to serial 12, the result is null. The
    // registry is held by plain pointer, so it must outlive its handles.
    if (!registry_ || index_ >= registry_->tweens_.size()) return nullptr;
    TweenState& t = registry_->tweens_[index_];
    return t.alive && t.serial == serial_ ? &t : nullptr;
}

// Like the other setters, does nothing once the tween has ended, and returns the handle so that
// calls can be chained.
TweenRegistry::Handle& TweenRegistry::Handle::SetEase(Ease ease) {
    if (auto* t = Get()) t->ease = ease;
    return *this;
}
TweenRegistry::Handle& TweenRegistry::Handle::SetId(std::string id) {
    // A tween has one id at a time: a later SetId of either kind replaces the earlier one.
    if (auto* t = Get()) {
        t->idKind = 1;
        t->strId = std::move(id);
    }
    return *this;
}
TweenRegistry::Handle& TweenRegistry::Handle::SetId(int id) {
    if (auto* t = Get()) {
        t->idKind = 2;
        t->intId = id;
    }
    return *this;
}
TweenRegistry::Handle& TweenRegistry::Handle::SetTarget(const Object* target) {
    if (auto* t = Get()) {
        // A null target removes the tie, so the tween no longer ends with an object.
        t->hasTarget = target != nullptr;
        t->target = target ? target->Handle() : ObjectTable::Handle{};
    }
    return *this;
}
TweenRegistry::Handle& TweenRegistry::Handle::OnUpdate(std::function<void()> fn) {
    if (auto* t = Get()) t->onUpdate = std::move(fn);
    return *this;
}
TweenRegistry::Handle& TweenRegistry::Handle::OnComplete(std::function<void()> fn) {
    if (auto* t = Get()) t->onComplete = std::move(fn);
    return *this;
}
bool TweenRegistry::Handle::IsActive() const {
    return Get() != nullptr;
}
void TweenRegistry::Handle::Kill() {
    // The check makes a repeated Kill harmless and keeps it from releasing a newer tween in the
    // same slot.
    if (Get()) registry_->Release(index_);
}

}  // namespace ks
