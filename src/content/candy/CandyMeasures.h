// The measures every candy template shares, which the piece recipes and the game's layers use
// too.
#pragma once

#include "platform/core/Math.h"

// The candy's own colour, also that of the dust the needle raises from it.
inline constexpr ks::Color kCandyColor{0.93f, 0.72f, 0.38f, 1};
// Local Euler angles of the body at the win: its face turned to the camera.
inline constexpr ks::Vec3 kCandyFaceWin{-90, 0, 0};
// Every candy is a disc of this radius around its origin.
inline constexpr float kCandyDiscRadius = 0.85f;
// The collision layer of the broken candy's pieces: they rest on the tray, not on each other.
inline constexpr const char* kCandyPieceLayer = "CandyPiece";
