/*
 * Bakes the hall's scenery once, in Awake, from the size and spacing fields. Walls and Floor both
 * add shapes to the same two meshes, one shaded and one unlit, which are attached after both have
 * run. Nothing here rebuilds them, so a field changed after Awake does not alter what is drawn.
 */
#include "look/HallDressing.h"

#include <algorithm>

#include "look/PaintedMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

using ks::Color;
using ks::Vec2;
using ks::Vec3;

constexpr Color kWall{0.20f, 0.21f, 0.32f, 1};
constexpr Color kBand{0.30f, 0.31f, 0.46f, 1};
constexpr Color kTile{0.22f, 0.24f, 0.36f, 1};
constexpr Color kGlowPool{0.34f, 0.32f, 0.36f, 1};
constexpr Color kStrip{0.45f, 0.85f, 1.0f, 1};
constexpr Color kLamp{1.0f, 0.86f, 0.50f, 1};
constexpr Color kWindow{0.62f, 0.52f, 0.80f, 1};

}  // namespace

void HallDressing::Awake() {
    PaintedMesh lit, lamps;
    Walls(lit, lamps);
    Floor(lit, lamps);
    lit.Attach(world(), "Hall", &gameObject());
    lamps.Attach(world(), "HallLights", &gameObject(), true);
}

void HallDressing::Walls(PaintedMesh& lit, PaintedMesh& lamps) const {
    const float length = endZ - startZ, midZ = (startZ + endZ) * 0.5f, width = 2 * halfWidth;
    // A spacing of zero or less would keep the loop below from ending, so it is held to at least
    // 1.
    const float spacing = std::max(stripSpacing, 1.0f);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side), x = s * halfWidth;
        // The wall is 1 thick and centred 0.5 outside x, so its inner face lies at halfWidth; s
        // flips the offsets so that bands and lights stand into the room on both sides.
        lit.Box(Vec3(x + s * 0.5f, height * 0.5f, midZ), Vec3(1, height, length), kWall);
        for (float y = 4; y < height; y += 7)
            lit.Box(Vec3(x - s * 0.05f, y, midZ), Vec3(0.1f, 0.8f, length), kBand);
        for (float z = startZ + spacing * 0.5f; z < endZ; z += spacing) {
            lamps.Box(Vec3(x - s * 0.12f, height * 0.45f, z), Vec3(0.1f, height * 0.7f, 0.35f),
                      kStrip);
            // A round lamp at the deck's height between the strips.
            lamps.Box(Vec3(x - s * 0.12f, 11, z + spacing * 0.5f), Vec3(0.1f, 0.9f, 0.9f), kLamp);
        }
    }
    for (const float z : {startZ, endZ}) {
        // The end walls sit outside the hall too, and their 2 extra width covers the ends of the
        // side walls. Comparing with midZ tells the two ends apart, so startZ must be below endZ.
        const float face = z < midZ ? z - 0.5f : z + 0.5f, inner = z < midZ ? z + 0.12f : z - 0.12f;
        lit.Box(Vec3(0, height * 0.5f, face), Vec3(width + 2, height, 1), kWall);
        for (float y = 4; y < height; y += 7)
            lit.Box(Vec3(0, y, inner), Vec3(width, 0.8f, 0.1f), kBand);
        // Tall lit windows across each end.
        for (float x = -halfWidth + 4; x < halfWidth - 3; x += 5)
            lamps.Box(Vec3(x, height * 0.55f, inner), Vec3(2.2f, height * 0.4f, 0.1f), kWindow);
    }
}

void HallDressing::Floor(PaintedMesh& lit, PaintedMesh& lamps) const {
    // A chequer of lighter tiles over the dark floor, then lamps in rows, each in a pool of light.
    const float tile = 2;
    // i counts columns and j rows; a tile is laid where their sum is even. The defaults give 22 by
    // 38 places and so 418 tiles.
    int i = 0;
    for (float x = -halfWidth + tile * 0.5f; x < halfWidth; x += tile, ++i) {
        int j = 0;
        for (float z = startZ + tile * 0.5f; z < endZ; z += tile, ++j)
            if ((i + j) % 2 == 0)
                lit.Box(Vec3(x, 0.008f, z), Vec3(tile * 0.96f, 0.004f, tile * 0.96f), kTile);
    }
    const float spacing = std::max(lampSpacing, 1.0f);
    for (float x = -halfWidth + spacing * 0.5f; x < halfWidth; x += spacing)
        for (float z = startZ + spacing * 0.5f; z < endZ; z += spacing) {
            // Heights step up from the tile tops at 0.010 to the pool at 0.016 and the lamp at
            // 0.03, so no two layers share a plane.
            lit.Disc(Vec3(x, 0.016f, z), Vec2(1.6f), kGlowPool, 16);
            lamps.Disc(Vec3(x, 0.03f, z), Vec2(0.45f), kLamp, 12);
        }
}

KS_REFLECT(HallDressing) {
    t.Field("halfWidth", &HallDressing::halfWidth);
    t.Field("startZ", &HallDressing::startZ);
    t.Field("endZ", &HallDressing::endZ);
    t.Field("height", &HallDressing::height);
    t.Field("lampSpacing", &HallDressing::lampSpacing);
    t.Field("stripSpacing", &HallDressing::stripSpacing);
}
