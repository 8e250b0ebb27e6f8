/*
 * Stores which clip goes with which state name, answers lookups by state, and keeps the
 * process-wide list of sets under one mutex. Content fills a set first and then hands it to
 * Register as const. Find gives out pointers into the set itself, so a caller must hold the set
 * for as long as it uses them.
 */
#include "platform/animation/ClipSet.h"

#include <mutex>

namespace ks {

namespace {

struct Library {
    std::mutex mutex;
    std::vector<std::shared_ptr<const ClipSet>> sets;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

// The reference points into bindings_, so finish with it before the next Bind or BindPrefix, which
// may move the elements.
ClipBinding& ClipSet::Bind(std::string state, std::shared_ptr<const SkeletonClip> clip) {
    ClipBinding& b = bindings_.emplace_back();
    b.state = std::move(state);
    b.clip = std::move(clip);
    return b;
}

ClipBinding& ClipSet::BindPrefix(std::string prefix, std::shared_ptr<const SkeletonClip> clip) {
    ClipBinding& b = Bind(std::move(prefix), std::move(clip));
    b.prefix = true;
    return b;
}

void ClipSet::SetFallback(std::shared_ptr<const SkeletonClip> clip) {
    fallback_.clip = std::move(clip);
}

const ClipBinding* ClipSet::Find(std::string_view state) const {
    const ClipBinding* best = nullptr;
    for (const ClipBinding& b : bindings_) {
        if (!b.clip) continue;
        if (!b.prefix) {
            if (b.state == state) return &b;
            continue;
        }
        // With prefixes "Run" and "RunFast", the state "RunFastLeft" takes "RunFast"; between
        // equal lengths the earlier binding stays.
        if (state.substr(0, b.state.size()) == b.state &&
            (!best || best->state.size() < b.state.size()))
            best = &b;
    }
    if (best) return best;
    return fallback_.clip ? &fallback_ : nullptr;
}

// A replaced set lives on for whoever still holds it; only later lookups see the new one.
void ClipSet::Register(std::shared_ptr<const ClipSet> set) {
    if (!set) return;
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    for (auto& s : lib.sets)
        if (s->name == set->name) {
            s = std::move(set);
            return;
        }
    lib.sets.push_back(std::move(set));
}

std::shared_ptr<const ClipSet> ClipSet::Named(std::string_view name) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    for (const auto& s : lib.sets)
        if (s->name == name) return s;
    return nullptr;
}

}  // namespace ks
