// ContactTracker: turns the touching collider pairs of each physics step into enter, stay and
// exit callbacks by comparing them with the previous step's pairs. Buffers are reused, so a
// step in steady state allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"

namespace ks {

class Collider;

class ContactTracker {
  public:
    ContactTracker();

    // Between BeginStep and EndStep the physics world reports every touching point. `normal`
    // points from `b` towards `a`; `relativeVelocity` is b's velocity minus a's at the contact.
    // A pair reported `asleep` (neither side awake) goes on touching without stay callbacks.
    void BeginStep();
    void AddPoint(Collider& a, Collider& b, bool trigger, const Vec3& point, const Vec3& normal,
                  float separation, const Vec3& relativeVelocity, bool asleep = false);
    // Works out what started, went on and ended, then calls the components of both sides.
    void EndStep();
    // A collider left the simulation: its pairs end without callbacks.
    void Forget(const Collider& collider);
    [[nodiscard]] size_t touchingPairs() const { return previous_.size(); }

  private:
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Pair {
        uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool asleep = false;
        int count = 0;
        Vec3 relativeVelocity{0};
        std::array<ContactPoint, Collision::kMaxContacts> points{};
    };
    struct Sorted {
        uint64_t key;
        uint32_t index;
    };
    struct Remembered {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
    };
    struct Event {
        EventKind kind;
        uint32_t index;  // into pairs_ for Enter and Stay, into exits_ for Exit
    };

    void SortAndMerge();
    void Compare();
    void Dispatch();
    void DispatchContact(const Event& e);
    void DispatchTrigger(const Event& e);

    std::vector<Pair> pairs_;
    std::vector<Sorted> sorted_;
    std::vector<Remembered> previous_;
    std::vector<Remembered> next_;
    std::vector<Remembered> exits_;
    std::vector<Event> events_;
};

}  // namespace ks
