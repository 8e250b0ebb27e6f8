// Delayed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   ks::Routine Blink() { for (;;) { Toggle(); co_await ks::Wait::Seconds(0.5f); } }
//   StartRoutine(Blink());
//
// A wait object may be kept and awaited again; each await starts its wait anew.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/routines/RoutineFramePool.h"

namespace ks {

enum class WaitKind : uint8_t { NextFrame, Seconds, RealSeconds, FixedStep, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;  // a copy: the awaited object may be a temporary
};

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        // Frames come from a pool: routines are started per decision and must not allocate.
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::Free(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace Wait {

struct Base {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time; stands still while the time scale is 0.
struct Seconds : Base {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Seconds, seconds, {}};
    }
};

// Seconds of real (unscaled) time.
struct RealSeconds : Base {
    explicit RealSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::RealSeconds, seconds, {}};
    }
};

struct NextFrame : Base {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::NextFrame, 0, {}};
    }
};

// Resumes right after the next physics step.
struct FixedStep : Base {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::FixedStep, 0, {}};
    }
};

// Resumes in the first later frame in which the predicate holds.
struct Until : Base {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Until, 0, predicate};
    }
};

}  // namespace Wait

// Names one started routine or invoke; empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace ks
