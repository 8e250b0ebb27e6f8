// The ragdoll race: a crowd of active-ragdoll contestants (the player first, then bots on the
// decision tables) under their crowd manager, which lines them up in two rows on the start
// line. A development template: nothing in the season loads it.
#pragma once

#include <string_view>

namespace ks {
class World;
class GameObject;
}  // namespace ks

inline constexpr std::string_view kRagdollRaceKey = "Assets/Prefabs/Dev/RagdollRace.prefab";
inline constexpr int kRagdollRaceContestants = 12;

// Registers the template under kRagdollRaceKey.
void RegisterRagdollRaceTemplate(ks::World& world);

// Builds the race's object tree with `contestants` in its crowd, the player first (used by the
// template; benchmarks build it directly).
ks::GameObject* BuildRagdollRace(ks::World& world, int contestants = kRagdollRaceContestants);
