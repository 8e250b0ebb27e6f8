/*
 * Keeps routines and delayed callbacks in one list of entries and steps them from the frame loop.
 * Start runs a routine to its first wait, Schedule turns the request left in its promise into a
 * wake condition, and Ready tests that condition in later frames. A stopped or finished entry is
 * only marked dead; Compact erases it once no Run is on the stack, since erasing shifts the
 * indexes a pass walks by.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace ks {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed in double
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    // The entry owns the coroutine frame from here on, so Run, Kill or Clear has to destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.handle = h;
    entries_.push_back(e);
    // Taken from the local copy, as Run may grow or clear the list. A routine that ends without
    // waiting still gets an id, for which IsRunning is false.
    uint64_t id = e.id;
    Run(entries_.size() - 1);
    return {id};
}

RoutineHandle RoutineScheduler::Invoke(Component* owner, std::function<void()> fn,
                                       double delaySeconds) {
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.invoke = std::move(fn);
    e.kind = WaitKind::Seconds;
    e.wakeAt = time_.time() + std::max(0.0, delaySeconds);
    // With the current frame noted here, Ready holds back even a delay of 0 until a later frame;
    // negative delays count as 0.
    e.fromFrame = time_.frameCount();
    entries_.push_back(std::move(e));
    return {entries_.back().id};
}

void RoutineScheduler::Run(size_t index) {
    ++depth_;
    if (entries_[index].invoke) {
        // Move the callback out first: it may start or stop routines and grow the list.
        std::function<void()> fn = std::move(entries_[index].invoke);
        // Dead before the call, so stopping its own handle from inside the callback does nothing.
        entries_[index].dead = true;
        needsCompact_ = true;
        fn();
        --depth_;
        return;
    }
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    // Clear may be called by the routine being resumed. It empties the list but leaves the running
    // frame alone, so a changed epoch means the index is void and the frame must be freed here.
    const uint64_t epoch = clearEpoch_;
    h.resume();  // may push entries: re-index afterwards
    if (epoch != clearEpoch_) {
        // Everything was cleared while this frame ran; only the frame itself is left to free.
        h.destroy();
        --depth_;
        return;
    }
    Entry& e = entries_[index];
    e.running = false;
    // Dead without being done means the routine was stopped while it ran; Kill left its frame for
    // this point.
    if (h.done() || e.dead) {
        h.destroy();
        e.handle = {};
        e.dead = true;
        needsCompact_ = true;
    } else {
        Schedule(e, h.promise().wait);
    }
    --depth_;
}

void RoutineScheduler::Schedule(Entry& e, const WaitRequest& wait) {
    e.kind = wait.kind;
    e.fromFrame = time_.frameCount();
    e.predicate = wait.predicate;
    switch (wait.kind) {
        case WaitKind::Seconds:
            e.wakeAt = time_.time() + wait.seconds;
            break;
        case WaitKind::RealSeconds:
            e.wakeAt = time_.unscaledTime() + wait.seconds;
            break;
        default:
            e.wakeAt = 0;
            break;
    }
}

bool RoutineScheduler::Ready(const Entry& e) const {
    // A wait begun in frame 100 is first looked at in frame 101, so a routine cannot be resumed
    // twice by one pass.
    if (e.dead || e.running || e.fromFrame >= time_.frameCount()) return false;
    switch (e.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            // The tolerance absorbs rounding: with wakeAt 0.5, a summed time of 0.4999995 already
            // counts as reached instead of costing one more frame.
            return time_.time() + kTimeEpsilon >= e.wakeAt;
        case WaitKind::RealSeconds:
            return time_.unscaledTime() + kTimeEpsilon >= e.wakeAt;
        case WaitKind::Until:
            return e.predicate && e.predicate();
        case WaitKind::FixedStep:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrame() {
    const size_t n = entries_.size();  // routines started during this pass wait for the next
    for (size_t i = 0; i < n; ++i) {
        if (Ready(entries_[i])) Run(i);
    }
    if (depth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::ResumeFixedStep() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // No frame check here, unlike Ready: when several physics steps fall in one frame, a
        // routine waiting on each is resumed after each.
        if (!e.dead && !e.running && e.kind == WaitKind::FixedStep) Run(i);
    }
    if (depth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    needsCompact_ = true;
    // Releases the callback's captures now rather than at the next Compact.
    e.invoke = nullptr;
    // A running frame cannot be destroyed under itself; Run() destroys it when it suspends.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_) {
        if (e.id == handle.id) {
            Kill(e);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner && !e.dead) Kill(e);
}

// True for a routine that is suspended or an invoke still pending; unlike the entry's running
// flag, it does not mean code is executing.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : entries_)
        if (e.id == handle.id) return !e.dead;
    return false;
}

size_t RoutineScheduler::CountFor(const Component* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.owner == owner && !e.dead;
    }));
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineScheduler::Compact() {
    // In place and order-preserving, so resumption order stays the start order.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.dead && !e.running; }),
                   entries_.end());
    needsCompact_ = false;
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        if (e.handle && !e.running) e.handle.destroy();
        e.handle = {};
        e.dead = true;
    }
    entries_.clear();
    needsCompact_ = false;
    ++clearEpoch_;
}

}  // namespace ks
