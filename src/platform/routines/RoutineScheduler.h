// Runs every delayed routine and invoke of a world. Routines are resumed from the frame loop
// only, in the order they were started; a routine stopped while it runs ends at its next wait.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace ks {

class Component;
class Time;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait at once.
    RoutineHandle Start(Component* owner, Routine routine);
    // Calls `fn` from the loop once `delaySeconds` of scaled time have passed; never inside the
    // current call chain, even with a delay of 0.
    RoutineHandle Invoke(Component* owner, std::function<void()> fn, double delaySeconds);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] size_t CountFor(const Component* owner) const;
    [[nodiscard]] size_t Count() const;

    // Frame loop: after the updates, resume what waited on frames, seconds and predicates.
    void ResumeFrame();
    // Frame loop: after each physics step, resume what waited on it.
    void ResumeFixedStep();
    void Clear();

  private:
    struct Entry {
        uint64_t id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;        // empty for an invoke
        std::function<void()> invoke;  // empty for a routine
        WaitKind kind = WaitKind::NextFrame;
        double wakeAt = 0;
        int64_t fromFrame = 0;
        std::function<bool()> predicate;
        bool running = false;
        bool dead = false;
    };

    void Run(size_t index);
    void Schedule(Entry& e, const WaitRequest& wait);
    [[nodiscard]] bool Ready(const Entry& e) const;
    void Kill(Entry& e);
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t clearEpoch_ = 0;  // grows with every Clear, which may come from a running routine
    int depth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace ks
