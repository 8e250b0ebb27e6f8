/*
 * Collects the touching points of one step as pairs of colliders, then works out which pairs
 * began, went on or ended and calls the components on both sides. AddPoint files points under a
 * key made of both collider ids; SortAndMerge puts the keys in order, Compare walks them beside
 * the previous step's keys, and Dispatch sends the events. The event list is complete before the
 * first callback runs, so a callback that removes a collider changes previous_ and not the list
 * being sent.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ks {

namespace {

// Calls `fn` on every live component of the collider's object and, for a collider that
// belongs to a body on another object, on the body's object too: a contestant's root hears
// about contacts of the shapes on its children.
template <class Fn>
void ForEachReceiver(Collider& collider, Fn&& fn) {
    auto visit = [&](GameObject& o) {
        const auto& list = o.components();
        for (size_t i = 0; i < list.size(); ++i)  // by index: a callback may add components
            if (!list[i]->IsDestroyed()) fn(*list[i]);
    };
    visit(collider.gameObject());
    Rigidbody* body = collider.attachedRigidbody();
    // The body's object is visited only when it differs from the collider's own, otherwise its
    // components would hear each event twice.
    if (body && &body->gameObject() != &collider.gameObject()) visit(body->gameObject());
}

void Describe(Collision& c, Collider& other) {
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
}

}  // namespace

ContactTracker::ContactTracker() {
    pairs_.reserve(8192);
    sorted_.reserve(8192);
    previous_.reserve(8192);
    next_.reserve(8192);
    exits_.reserve(2048);
    events_.reserve(8192);
}

void ContactTracker::BeginStep() {
    pairs_.clear();
    sorted_.clear();
}

void ContactTracker::AddPoint(Collider& a, Collider& b, bool trigger, const Vec3& point,
                              const Vec3& normal, float separation, const Vec3& relativeVelocity,
                              bool asleep) {
    // Pairs are kept with the lower id first so that each pair has one key.
    const bool flip = a.physicsId_ > b.physicsId_;
    // With a as id 7 and b as id 3 the two swap: the key holds 3 in its high half and 7 in its low
    // half, and the normal and relative velocity change sign, because both depend on which side is
    // a.
    Collider& lo = flip ? b : a;
    Collider& hi = flip ? a : b;
    const uint64_t key = (uint64_t{lo.physicsId_} << 32) | hi.physicsId_;
    // Points of one manifold arrive together, so the last pair is usually the one.
    if (pairs_.empty() || pairs_.back().key != key) {
        // Only the pair's first point sets trigger, asleep and relativeVelocity; later points add
        // just position, normal and separation.
        Pair& p = pairs_.emplace_back();
        p.key = key;
        p.a = &lo;
        p.b = &hi;
        p.trigger = trigger;
        p.asleep = asleep;
        p.relativeVelocity = flip ? -relativeVelocity : relativeVelocity;
        sorted_.push_back({key, static_cast<uint32_t>(pairs_.size() - 1)});
    }
    Pair& p = pairs_.back();
    if (p.count < Collision::kMaxContacts)
        p.points[static_cast<size_t>(p.count++)] = {point, flip ? -normal : normal, separation};
}

void ContactTracker::EndStep() {
    SortAndMerge();
    Compare();
    Dispatch();
}

void ContactTracker::SortAndMerge() {
    // The merge below relies on equal keys being neighbours, and Compare on ascending order.
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Sorted& x, const Sorted& y) { return x.key < y.key; });
    // One pair may come from several manifolds (compound children): fold the later ones in.
    size_t out = 0;
    for (size_t i = 0; i < sorted_.size(); ++i) {
        if (out > 0 && sorted_[out - 1].key == sorted_[i].key) {
            // The folded pair stays in pairs_ but loses its entry in sorted_, so no event refers
            // to it. Points beyond kMaxContacts are dropped.
            Pair& into = pairs_[sorted_[out - 1].index];
            const Pair& from = pairs_[sorted_[i].index];
            for (int k = 0; k < from.count && into.count < Collision::kMaxContacts; ++k)
                into.points[static_cast<size_t>(into.count++)] =
                    from.points[static_cast<size_t>(k)];
            continue;
        }
        sorted_[out++] = sorted_[i];
    }
    sorted_.resize(out);
}

void ContactTracker::Compare() {
    events_.clear();
    exits_.clear();
    next_.clear();
    size_t i = 0;
    size_t j = 0;
    // Both lists ascend by key, so one pass is enough. With previous keys 2, 5 and current keys 2,
    // 7 the result is Stay for 2, Exit for 5 and Enter for 7.
    while (i < sorted_.size() || j < previous_.size()) {
        const bool haveNow = i < sorted_.size();
        const bool haveBefore = j < previous_.size();
        if (haveNow && (!haveBefore || sorted_[i].key < previous_[j].key)) {
            events_.push_back({EventKind::Enter, sorted_[i].index});
            ++i;
        } else if (haveBefore && (!haveNow || previous_[j].key < sorted_[i].key)) {
            // Copied out of previous_, which is swapped below and may shrink through Forget during
            // callbacks; the index stays valid in exits_.
            exits_.push_back(previous_[j]);
            events_.push_back({EventKind::Exit, static_cast<uint32_t>(exits_.size() - 1)});
            ++j;
        } else {
            const Pair& p = pairs_[sorted_[i].index];
            // Triggers get enter and exit callbacks but no stay.
            if (!p.trigger && !p.asleep) events_.push_back({EventKind::Stay, sorted_[i].index});
            ++i;
            ++j;
        }
    }
    // next_ inherits the sorted order, which the next step's Compare counts on. Asleep pairs are
    // kept too, so waking raises no second Enter.
    for (const Sorted& s : sorted_) {
        const Pair& p = pairs_[s.index];
        next_.push_back({p.key, p.a, p.b, p.trigger});
    }
    // From here on, colliders leaving the simulation are forgotten in what is remembered.
    previous_.swap(next_);
}

void ContactTracker::Forget(const Collider& collider) {
    std::erase_if(previous_,
                  [&](const Remembered& r) { return r.a == &collider || r.b == &collider; });
}

void ContactTracker::Dispatch() {
    for (const Event& e : events_) {
        const bool trigger =
            e.kind == EventKind::Exit ? exits_[e.index].trigger : pairs_[e.index].trigger;
        if (trigger)
            DispatchTrigger(e);
        else
            DispatchContact(e);
    }
}

void ContactTracker::DispatchContact(const Event& e) {
    Collision forA;
    Collision forB;
    Collider* a;
    Collider* b;
    // An ended pair has no points in this step, so its velocity stays zero and its contactCount 0.
    if (e.kind == EventKind::Exit) {
        a = exits_[e.index].a;
        b = exits_[e.index].b;
    } else {
        const Pair& p = pairs_[e.index];
        a = p.a;
        b = p.b;
        forA.relativeVelocity = p.relativeVelocity;
        forB.relativeVelocity = -p.relativeVelocity;
        forA.contactCount = forB.contactCount = p.count;
        for (int k = 0; k < p.count; ++k) {
            auto idx = static_cast<size_t>(k);
            forA.contacts[idx] = p.points[idx];
            // Seen from b the other side is a, so the normal turns round while point and
            // separation stay the same.
            forB.contacts[idx] = {p.points[idx].point, -p.points[idx].normal,
                                  p.points[idx].separation};
        }
    }
    // A callback earlier in this step may have taken either side out of the simulation.
    if (!a->simulated() || !b->simulated()) return;
    Describe(forA, *b);
    Describe(forB, *a);
    auto send = [&](Collider& side, const Collision& c) {
        ForEachReceiver(side, [&](Component& comp) {
            switch (e.kind) {
                case EventKind::Enter:
                    comp.OnCollisionEnter(c);
                    break;
                case EventKind::Stay:
                    comp.OnCollisionStay(c);
                    break;
                case EventKind::Exit:
                    comp.OnCollisionExit(c);
                    break;
            }
        });
    };
    send(*a, forA);
    // The callbacks on a may have removed b, so it is checked again.
    if (b->simulated()) send(*b, forB);
}

void ContactTracker::DispatchTrigger(const Event& e) {
    Collider* a = e.kind == EventKind::Exit ? exits_[e.index].a : pairs_[e.index].a;
    Collider* b = e.kind == EventKind::Exit ? exits_[e.index].b : pairs_[e.index].b;
    if (!a->simulated() || !b->simulated()) return;
    auto send = [&](Collider& side, Collider& other) {
        ForEachReceiver(side, [&](Component& comp) {
            if (e.kind == EventKind::Exit)
                comp.OnTriggerExit(other);
            else
                comp.OnTriggerEnter(other);
        });
    };
    send(*a, *b);
    // Checked again because a's callbacks may have removed either side.
    if (a->simulated() && b->simulated()) send(*b, *a);
}

}  // namespace ks
