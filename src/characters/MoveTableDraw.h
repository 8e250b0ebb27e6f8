// Draws from the bots' cumulative percent tables (MoveData and friends), for the bots and the
// ragdoll bots alike: a uniform 0..99 picks the first record whose bound is above it. The record
// handed out is a copy kept per row and reused while the row is unchanged, so a decision allocates
// nothing once every row has been drawn.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "characters/MoveData.h"
#include "characters/MoveRightData.h"
#include "characters/MoveWrongData.h"
#include "platform/core/Random.h"
#include "platform/core/ReflectionDecl.h"

namespace movetable {

inline int TypeOf(const MoveData& d) {
    return static_cast<int>(d.moveType);
}
inline int TypeOf(const MoveRightData& d) {
    return static_cast<int>(d.moveRightType);
}
inline int TypeOf(const MoveWrongData& d) {
    return static_cast<int>(d.moveWrongType);
}

// The drawn record (null when no bound is above the draw) and the draw itself in `r`.
template <class R>
std::shared_ptr<R> Draw(ks::Random& random, const std::vector<R>& table,
                        std::vector<std::shared_ptr<R>>& copies, int& r) {
    r = random.Range(0, 99);
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].percent <= r) continue;
        if (copies.size() < table.size()) copies.resize(table.size());
        const R* kept = copies[i].get();
        if (!kept || kept->percent != table[i].percent || TypeOf(*kept) != TypeOf(table[i]))
            copies[i] = std::make_shared<R>(table[i]);
        return copies[i];
    }
    return nullptr;
}

template <class R>
std::shared_ptr<R> Draw(ks::Random& random, const std::vector<R>& table,
                        std::vector<std::shared_ptr<R>>& copies) {
    int r = 0;
    return Draw(random, table, copies, r);
}

// Appends one record per value of an enumeration of `n` values: each but the last with a
// bound drawn from the last bound to 99, the last with 100.
template <class R, class E>
void AppendGenerated(ks::Random& random, std::vector<R>& table, int n) {
    int lower = 0;
    for (int t = 0; t < n; ++t) {
        int percent = 100;
        if (t != n - 1) {
            percent = random.Range(lower, 99);
            lower = percent;
        }
        table.emplace_back(static_cast<E>(t), percent);
    }
}

// "Handle" followed by the value's name, made once per value.
template <class E>
std::string_view HandlerName(E type) {
    static const auto names = [] {
        std::array<std::string, ks::EnumNames<E>::names.size()> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = "Handle" + std::string(ks::EnumNames<E>::names[i]);
        return out;
    }();
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? std::string_view(names[i]) : std::string_view();
}

}  // namespace movetable
