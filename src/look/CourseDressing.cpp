/*
 * Builds all the scenery in one pass when the component wakes. Five const methods each append
 * coloured boxes, discs, quads, cones and balls to the same PaintedMesh, and a single Attach then
 * hangs the result under this object. No method reads what another wrote; they share only the
 * course's dimensions. Scatter supplies the irregularity: its first argument picks the item and
 * its second the property being varied, so every property here uses a number of its own from 1 to
 * 18.
 */
#include "look/CourseDressing.h"

#include <cmath>

#include "look/PaintedMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

using ks::Color;
using ks::Vec2;
using ks::Vec3;

constexpr Color kRake{0.76f, 0.64f, 0.43f, 1};
constexpr Color kPebble{0.66f, 0.58f, 0.46f, 1};
constexpr Color kLanePaint{0.97f, 0.95f, 0.90f, 1};
constexpr Color kWallPanel{0.90f, 0.58f, 0.66f, 1};
constexpr Color kWallSkirt{0.58f, 0.27f, 0.36f, 1};
constexpr Color kBunting[] = {{0.98f, 0.82f, 0.25f, 1},
                              {0.25f, 0.70f, 0.86f, 1},
                              {0.97f, 0.97f, 0.95f, 1},
                              {0.35f, 0.78f, 0.45f, 1}};
constexpr Color kBackWall{0.96f, 0.86f, 0.72f, 1};
constexpr Color kBackStripe{0.85f, 0.45f, 0.50f, 1};
constexpr Color kBackWindow{0.55f, 0.78f, 0.92f, 1};
constexpr Color kGatePost{0.30f, 0.30f, 0.36f, 1};
constexpr Color kGateLight{0.97f, 0.97f, 0.95f, 1};
constexpr Color kGateDark{0.15f, 0.15f, 0.18f, 1};
constexpr Color kGrass{0.45f, 0.70f, 0.38f, 1};
constexpr Color kGrassDark{0.38f, 0.62f, 0.33f, 1};
constexpr Color kTrunk{0.45f, 0.30f, 0.20f, 1};
constexpr Color kLeaves[] = {
    {0.22f, 0.55f, 0.30f, 1}, {0.30f, 0.62f, 0.28f, 1}, {0.18f, 0.48f, 0.35f, 1}};
constexpr Color kFence{0.93f, 0.90f, 0.84f, 1};
constexpr Color kHill{0.40f, 0.62f, 0.45f, 1};

// How far outside the walls the fence runs, and the ground beyond it.
constexpr float kFenceOut = 11;
// The grass reaches this far past the walls at the sides and past startZ and endZ, so it has to
// stay larger than kFenceOut for the fence to stand on it.
constexpr float kGroundOut = 40;

}  // namespace

void CourseDressing::Awake() {
    PaintedMesh m;
    Sand(m);
    Walls(m);
    BackWall(m);
    Gate(m);
    Outside(m);
    // Attached once, after all five parts have filled the mesh, so the scenery hangs under this
    // object as one piece.
    m.Attach(world(), "Dressing", &gameObject());
}

// Heights are layered by millimetres just above zero: rake marks at 0.006, pebbles at 0.008, and
// lane dashes whose tops reach 0.012, so the paint covers the marks it crosses. Both spacings have
// a floor, because a zero step would keep their loops from ever ending.
void CourseDressing::Sand(PaintedMesh& m) const {
    // Rows of rake marks across the course, each row bent a little, broken where feet scuffed it.
    const float step = markSpacing > 0.2f ? markSpacing : 0.2f;
    int row = 0;
    for (float z = startZ + 0.8f; z < endZ - 0.5f; z += step, ++row) {
        const float bend = (Scatter(row, 1) - 0.5f) * 8;
        for (float x = -halfWidth + 0.4f; x < halfWidth - 0.6f; x += 0.75f) {
            // Gives each mark its own key. At a half width of 6 the second term stays below 46, so
            // it never runs into the next row's block of 64.
            const int k = row * 64 + static_cast<int>((x + halfWidth) * 4);
            // A value below a quarter leaves a gap in the row.
            if (Scatter(k, 2) < 0.25f) continue;
            const float len = 0.45f + 0.3f * Scatter(k, 3);
            // The 90 degree turn lays the mark's length along the course. The row's bend adds up
            // to 4 degrees either way and the mark's own share up to 3.
            m.Box(Vec3(x + 0.35f, 0.006f, z + (Scatter(k, 4) - 0.5f) * 0.15f),
                  Vec3(len, 0.004f, 0.05f), kRake, 90 + bend + (Scatter(k, 5) - 0.5f) * 6);
        }
    }
    for (int i = 0; i < 90; ++i) {
        // Keeps pebble centres 0.3 inside the side walls and 0.5 inside the ends: with the default
        // sizes, x runs from -5.7 to 5.7.
        const Vec3 p(-halfWidth + 0.3f + Scatter(i, 6) * (2 * halfWidth - 0.6f), 0.008f,
                     startZ + 0.5f + Scatter(i, 7) * (endZ - startZ - 1));
        const float r = 0.05f + 0.1f * Scatter(i, 8);
        m.Disc(p, Vec2(r, r * 0.7f), kPebble, 6);
    }
    // Painted lanes from the start line to the finish, dashed.
    const float spacing = laneSpacing > 0.5f ? laneSpacing : 0.5f;
    // Starting one spacing in from the wall gives, at the defaults, five lines at x = -4, -2, 0, 2
    // and 4. Each dash is 0.8 long in a 1.6 period, so paint and gap are equal.
    for (float x = -halfWidth + spacing; x < halfWidth - 0.1f; x += spacing)
        for (float z = startLineZ + 0.6f; z < finishZ - 0.4f; z += 1.6f)
            m.Box(Vec3(x, 0.009f, z + 0.4f), Vec3(0.08f, 0.006f, 0.8f), kLanePaint);
}

// Dresses both side walls with the same code, mirrored by s. Everything sits on the plane `face`,
// and s also turns the flags' normals towards the play area.
void CourseDressing::Walls(PaintedMesh& m) const {
    const float length = endZ - startZ;
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const float face = s * (halfWidth - 0.02f);  // just inside the wall's inner face
        // A dark skirting board and panels between pillars of the trim colour.
        m.Box(Vec3(face, 0.25f, (startZ + endZ) * 0.5f), Vec3(0.05f, 0.5f, length), kWallSkirt);
        // Panels 1.8 long every 3 units leave 1.2 of bare wall between them, which reads as the
        // pillars. At a wall height of 3 they span 0.9 to 2.4, clear of the skirting that ends at
        // 0.5.
        for (float z = startZ + 1.5f; z < endZ - 1; z += 3)
            m.Box(Vec3(face, wallHeight * 0.55f, z), Vec3(0.04f, wallHeight * 0.5f, 1.8f),
                  kWallPanel);
        // Bunting along the top of the wall: small flags hanging from a line.
        int flag = 0;
        for (float z = startZ + 0.5f; z < endZ - 0.5f; z += 0.9f, ++flag) {
            const float top = wallHeight + 0.55f;
            const Vec3 a(face, top, z - 0.3f), b(face, top, z + 0.3f), tip(face, top - 0.55f, z);
            // Giving the tip twice folds the quad into a triangle, the hanging flag.
            m.Quad(a, b, tip, tip, Vec3(-s, 0, 0), kBunting[flag % 4]);
        }
        m.Box(Vec3(face, wallHeight + 0.56f, (startZ + endZ) * 0.5f), Vec3(0.02f, 0.03f, length),
              kGateDark);
        // The step is a quarter of the length and the test includes endZ, so the default course
        // gets five posts, at -10, 2, 14, 26 and 38. It needs endZ to lie beyond startZ.
        for (float z = startZ; z <= endZ; z += length / 4)
            m.Box(Vec3(face, wallHeight + 0.3f, z), Vec3(0.08f, 0.6f, 0.08f), kGatePost);
    }
}

// The wall stands 2.5 past endZ and 8 wider than the course on each side. Its decoration is
// stacked towards the course, which is towards smaller z: the wall's front is at z - 0.3, the
// stripes' at z - 0.345, the window frames' at z - 0.35 and the panes' at z - 0.38. Keep that
// order, or a layer disappears behind the one before it.
void CourseDressing::BackWall(PaintedMesh& m) const {
    const float z = endZ + 2.5f, width = 2 * halfWidth + 16;
    m.Box(Vec3(0, backWallHeight * 0.5f, z), Vec3(width, backWallHeight, 0.6f), kBackWall);
    for (float y : {1.2f, backWallHeight - 1.0f})
        m.Box(Vec3(0, y, z - 0.32f), Vec3(width, 0.5f, 0.05f), kBackStripe);
    // A row of tall windows between the stripes, framed in the stripe colour.
    for (float x = -width * 0.5f + 2.5f; x < width * 0.5f - 1.5f; x += 3.2f) {
        m.Box(Vec3(x, backWallHeight * 0.5f + 0.3f, z - 0.33f), Vec3(1.7f, 3.6f, 0.04f),
              kBackStripe);
        // The pane is 0.4 smaller than its frame both ways, leaving a border of 0.2 all round.
        m.Box(Vec3(x, backWallHeight * 0.5f + 0.3f, z - 0.36f), Vec3(1.3f, 3.2f, 0.04f),
              kBackWindow);
    }
}

void CourseDressing::Gate(PaintedMesh& m) const {
    // Two towers at the ends of the start line, outside the walls, each flying a chequered
    // flag: no beam across, so the camera always sees the crowd behind the line.
    const float z = startLineZ, height = 6.5f;
    for (int side = -1; side <= 1; side += 2) {
        // At a half width of 6 the tower is centred at 6.9 and its inner face is at 6.6, outside
        // the walls.
        const float x = static_cast<float>(side) * (halfWidth + 0.9f);
        m.Box(Vec3(x, height * 0.5f, z), Vec3(0.6f, height, 0.6f), kGatePost);
        m.Box(Vec3(x, height + 0.15f, z), Vec3(0.9f, 0.3f, 0.9f), kGateLight);
        const float cell = 0.35f;
        for (int i = 0; i < 5; ++i)
            for (int r = 0; r < 4; ++r) {
                // Cells start at the tower's outer face and run away from the course, so the flag
                // never hangs over it. On the right the first cell is centred at 6.9 + 0.3 + 0.175
                // = 7.375.
                const float fx =
                    x + static_cast<float>(side) * (0.3f + cell * (0.5f + static_cast<float>(i)));
                m.Box(Vec3(fx, height - 0.3f - cell * static_cast<float>(r), z),
                      Vec3(cell, cell, 0.05f), (i + r) % 2 ? kGateDark : kGateLight);
            }
    }
}

// The grass tops out at -0.01 and its stripes at 0, both under the lowest mark that Sand draws.
void CourseDressing::Outside(PaintedMesh& m) const {
    const float midZ = (startZ + endZ) * 0.5f, length = endZ - startZ + 2 * kGroundOut;
    // Grass all round, below the course's sand, with darker mown stripes.
    m.Box(Vec3(0, -0.06f, midZ), Vec3(2 * (halfWidth + kGroundOut), 0.1f, length), kGrass);
    for (float z = startZ - kGroundOut; z < endZ + kGroundOut; z += 4)
        m.Box(Vec3(0, -0.005f, z), Vec3(2 * (halfWidth + kGroundOut), 0.01f, 2), kGrassDark);
    // Trees in two loose rows on each side.
    const float spacing = treeSpacing > 1 ? treeSpacing : 1;
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        for (int i = 0; i < treeCount; ++i) {
            // Even keys belong to the left side and odd ones to the right, so the two sides do not
            // mirror each other.
            const int k = i * 2 + (side > 0 ? 1 : 0);
            // The parity of i picks the row: at the default width even trees stand 8.2 to 9.7 from
            // the middle and odd ones 11.7 to 13.2, both inside the fence at 17.
            const float x = s * (halfWidth + 2.2f + (i % 2) * 3.5f + Scatter(k, 10) * 1.5f);
            // With 18 trees 5 apart the last stands at about z = 71, far past endZ but still on
            // the grass, which ends at 78.
            const float z = startZ - 4 + static_cast<float>(i) * spacing + Scatter(k, 11) * 2;
            const float h = 3.5f + 2.5f * Scatter(k, 12);
            m.Box(Vec3(x, h * 0.2f, z), Vec3(0.35f, h * 0.4f, 0.35f), kTrunk);
            const Color leaves = kLeaves[k % 3];
            // The lower cone's radius is at least 1.3 and the upper one's at most 1.25, so a tree
            // always narrows upwards.
            m.Cone(Vec3(x, h * 0.3f, z), 1.3f + 0.4f * Scatter(k, 13), h * 0.6f, leaves);
            m.Cone(Vec3(x, h * 0.6f, z), 0.95f + 0.3f * Scatter(k, 14), h * 0.5f, leaves);
        }
        // A white picket fence beyond the trees.
        const float fx = s * (halfWidth + kFenceOut);
        for (float z = startZ - 6; z < endZ + 6; z += 0.8f)
            m.Box(Vec3(fx, 0.5f, z), Vec3(0.12f, 1.0f, 0.16f), kFence);
        // The rails are 12 longer than the course and centred on it, matching the pickets' run of
        // 6 past each end.
        for (float y : {0.35f, 0.75f})
            m.Box(Vec3(fx, y, midZ), Vec3(0.06f, 0.1f, endZ - startZ + 12), kFence);
    }
    // Low hills on the horizon beyond the back wall.
    for (int i = 0; i < 7; ++i) {
        const float x = -60 + 20 * static_cast<float>(i) + Scatter(i, 15) * 8;
        // Centres lie 2 below ground level, so only the rounded tops show.
        m.Ball(Vec3(x, -2, endZ + 45 + Scatter(i, 16) * 15),
               Vec3(16 + 8 * Scatter(i, 17), 8 + 6 * Scatter(i, 18), 10), kHill, 10);
    }
}

// The geometry is built from these values in Awake alone, so changing one afterwards does not
// alter what is drawn.
KS_REFLECT(CourseDressing) {
    t.Field("halfWidth", &CourseDressing::halfWidth);
    t.Field("startZ", &CourseDressing::startZ);
    t.Field("endZ", &CourseDressing::endZ);
    t.Field("startLineZ", &CourseDressing::startLineZ);
    t.Field("finishZ", &CourseDressing::finishZ);
    t.Field("wallHeight", &CourseDressing::wallHeight);
    t.Field("backWallHeight", &CourseDressing::backWallHeight);
    t.Field("treeCount", &CourseDressing::treeCount);
    t.Field("treeSpacing", &CourseDressing::treeSpacing);
    t.Field("markSpacing", &CourseDressing::markSpacing);
    t.Field("laneSpacing", &CourseDressing::laneSpacing);
}
