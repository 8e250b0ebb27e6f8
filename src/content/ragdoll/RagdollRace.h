// The ragdoll race: a crowd of active-ragdoll contestants (the player first, then bots on the
// decision tables) under their crowd manager, which lines them up in two rows on the start
// line. A development template, kept in its file at kRagdollRaceKey: nothing in the season
// loads it.
#pragma once

#include <string_view>

namespace ks {
class World;
}  // namespace ks

inline constexpr std::string_view kRagdollRaceKey = "Assets/Prefabs/Dev/RagdollRace.prefab";

// The race's two layers (bodies, the characters' own capsules) and what they collide with; the
// game's own layers must be set up first.
void SetupRagdollLayers(ks::World& world);

// The race's animator controller, as the recipe "RagdollContestant".
void RegisterRagdollRecipes();
