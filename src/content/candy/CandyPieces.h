// The pieces a broken candy falls apart into: the stamped shape, split in two, and the ring of
// candy between the shape and the disc's round rim, split into wedges. Every cut runs along a
// ray from a point the whole outline can be seen from, so each piece is bounded by the outline,
// the rim and straight cracks, and the pieces together cover the disc without overlapping.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace ks {
class Mesh;
}  // namespace ks

// One piece as a band between two curves sampled at the same ray angles, in the candy's local
// xz plane (x, z): the region between `inner[i]` and `outer[i]` along each ray. A piece of the
// shape has every inner point at the cut centre.
struct CandyPiece {
    std::vector<ks::Vec2> inner;
    std::vector<ks::Vec2> outer;
    // The angle of the ray through the middle of the piece, anticlockwise from +x towards +z.
    float midDegrees = 0;
    // The middle of the piece, where its object stands; the mesh is built around it.
    [[nodiscard]] ks::Vec2 Centre() const;
    // The outline of the piece, the outer curve out and the inner curve back, with no point
    // repeated.
    [[nodiscard]] std::vector<ks::Vec2> Boundary() const;
    // Twice the signed area of the top face (positive when the rays turn anticlockwise).
    [[nodiscard]] float Area() const;
};

struct CandyPieceCuts {
    ks::Vec2 centre{0};        // where every crack ray starts; the outline is seen whole from it
    float discRadius = 1;      // the rim of the candy, around the candy's origin
    int shapePieces = 2;       // the stamped shape splits into this many
    int ringPieces = 6;        // the ring around it splits into this many
    float maxStepDegrees = 8;  // the longest stretch of rim or outline between two samples
};

// Cuts the disc around the closed outline `outline` (x, z; the last point may repeat the first)
// into the shape's pieces first, then the ring's. An outline the centre does not see whole is
// cut all the same, along its nearest crossing on each ray.
std::vector<CandyPiece> CutCandy(const std::vector<ks::Vec2>& outline, const CandyPieceCuts& cuts);

// The yaw that turns an object's +z along the piece's middle ray.
[[nodiscard]] float PieceYaw(const CandyPiece& piece);

// A slab of `height` over the piece's top face, from y = 0 up, with a flat normal on every face,
// in the space of an object standing at the piece's centre turned by `PieceYaw`: its box
// bounds then run along and across the piece.
std::shared_ptr<ks::Mesh> PieceMesh(const CandyPiece& piece, float height);
