// The game's recipes: synthesized clips ("Button", "Footstep", "GreenLight", "CandyCrack0"...),
// animator controllers ("Popup", "Contestant", "Warning", "Needle") and the broken candy's piece
// meshes ("CandyPiece" {"shape": "Star", "piece": 3}), registered once at start-up.
#pragma once

#include <vector>

struct CandyPiece;
struct CandyShape;

// The candy's slab is this thick; its pieces are slabs of the same height.
inline constexpr float kCandyDiscHeight = 0.06f;
// The broken candy: the shape in two, the ring around it in six.
inline constexpr int kCandyShapePieces = 2;
inline constexpr int kCandyRingPieces = 6;

// Registering again changes nothing.
void RegisterGameRecipes();

// The pieces the candy of `shape` breaks into, in the order of its "CandyPiece" meshes.
std::vector<CandyPiece> CandyPiecesOf(const CandyShape& shape);
