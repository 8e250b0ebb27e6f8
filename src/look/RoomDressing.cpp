/*
 * Builds a room's floor, table, walls and ceiling out of boxes, once in Awake, from the bounds,
 * wall height and table fields. The helpers write into the caller's meshes, with the window panes
 * kept apart so they can be drawn unlit. Thin details show because they stand slightly proud of
 * what lies beneath, so a change to one offset has to be checked against its neighbours.
 */
#include "look/RoomDressing.h"

#include "look/PaintedMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

using ks::Color;
using ks::Vec2;
using ks::Vec3;

constexpr Color kSeam{0.46f, 0.34f, 0.26f, 1};
constexpr Color kPlankLight{0.66f, 0.51f, 0.40f, 1};
constexpr Color kRug{0.62f, 0.18f, 0.24f, 1};
constexpr Color kRugBorder{0.93f, 0.78f, 0.42f, 1};
constexpr Color kTableTop{0.50f, 0.30f, 0.17f, 1};
constexpr Color kTableEdge{0.36f, 0.21f, 0.12f, 1};
constexpr Color kGrain{0.44f, 0.26f, 0.15f, 1};
constexpr Color kCloth{0.96f, 0.94f, 0.88f, 1};
constexpr Color kPaper{0.93f, 0.86f, 0.74f, 1};
constexpr Color kPaperStripe{0.88f, 0.76f, 0.62f, 1};
constexpr Color kDado{0.42f, 0.25f, 0.18f, 1};
constexpr Color kPanel{0.58f, 0.36f, 0.26f, 1};
constexpr Color kWindowLight{0.80f, 0.92f, 1.0f, 1};
constexpr Color kFrame{0.97f, 0.96f, 0.92f, 1};
constexpr Color kCeiling{0.96f, 0.93f, 0.86f, 1};

}  // namespace

void RoomDressing::Awake() {
    PaintedMesh m, light;
    Floor(m);
    Table(m);
    Walls(m, light);
    m.Attach(world(), "Room", &gameObject());
    light.Attach(world(), "RoomWindows", &gameObject(), true);
}

void RoomDressing::Floor(PaintedMesh& m) const {
    // Planks along z: a seam between each, and every other plank a shade lighter.
    int k = 0;
    // x is the seam that ends a plank, whose middle is x - 0.3. The last strip before maxX gets
    // neither a shade nor joints.
    for (float x = minX + 0.6f; x < maxX; x += 0.6f, ++k) {
        // Seam tops reach 0.0055, over the lighter planks at 0.004 and under the joints at 0.0065.
        m.Box(Vec3(x, 0.004f, (minZ + maxZ) * 0.5f), Vec3(0.03f, 0.003f, maxZ - minZ), kSeam);
        if (k % 2)
            m.Box(Vec3(x - 0.3f, 0.003f, (minZ + maxZ) * 0.5f), Vec3(0.56f, 0.002f, maxZ - minZ),
                  kPlankLight);
        // Butt joints, staggered from plank to plank.
        for (float z = minZ + 1.2f * Scatter(k, 20) + 0.6f; z < maxZ; z += 2.4f)
            m.Box(Vec3(x - 0.3f, 0.005f, z), Vec3(0.56f, 0.003f, 0.03f), kSeam);
    }
    // A rug under the table and the player's seat.
    const Vec3 c = tableCentre;
    m.Box(Vec3(c.x, 0.008f, c.z - 1), Vec3(8, 0.004f, 9), kRugBorder);
    // Smaller than the border box by 0.8 each way, so 0.4 of border shows all round.
    m.Box(Vec3(c.x, 0.010f, c.z - 1), Vec3(7.2f, 0.004f, 8.2f), kRug);
    // The stripes run from 3.5 before the rug's middle to 3.5 past it, 0.6 short of its ends.
    for (int i = 0; i < 6; ++i)
        m.Box(Vec3(c.x, 0.012f, c.z - 4.5f + 1.4f * static_cast<float>(i)),
              Vec3(6.6f, 0.004f, 0.12f), kRugBorder);
}

void RoomDressing::Table(PaintedMesh& m) const {
    // A low wooden table top round the tray, with an edge band, grain lines and a cloth runner.
    const Vec3 c = tableCentre;
    m.Box(Vec3(c.x, c.y + 0.05f, c.z), Vec3(tableSize.x + 0.2f, 0.1f, tableSize.y + 0.2f),
          kTableEdge);
    // The top is 0.2 smaller than the edge box and 0.01 higher, so a rim 0.1 wide shows round it.
    m.Box(Vec3(c.x, c.y + 0.06f, c.z), Vec3(tableSize.x, 0.1f, tableSize.y), kTableTop);
    for (int i = 0; i < 9; ++i) {
        // Nine lines have eight gaps, hence the 8. A depth of 4 puts them from -1.8 to 1.8 about
        // the middle, 0.45 apart.
        const float z = c.z - tableSize.y * 0.45f + tableSize.y * 0.9f * static_cast<float>(i) / 8;
        m.Box(Vec3(c.x, c.y + 0.112f, z),
              Vec3(tableSize.x * (0.6f + 0.35f * Scatter(i, 21)), 0.002f, 0.02f), kGrain);
    }
    // Its top, at c.y + 0.116, covers the grain lines below it, which reach 0.113.
    m.Box(Vec3(c.x, c.y + 0.114f, c.z), Vec3(tableSize.x + 0.1f, 0.004f, 0.9f), kCloth);
    // Stout legs at the corners, standing on the rug.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            m.Box(Vec3(c.x + static_cast<float>(sx) * (tableSize.x * 0.5f - 0.1f), c.y + 0.05f,
                       c.z + static_cast<float>(sz) * (tableSize.y * 0.5f - 0.1f)),
                  Vec3(0.3f, 0.1f, 0.3f), kTableEdge);
}

void RoomDressing::Walls(PaintedMesh& m, PaintedMesh& light) const {
    const float midX = (minX + maxX) * 0.5f, midZ = (minZ + maxZ) * 0.5f;
    const float w = maxX - minX, d = maxZ - minZ;
    struct Side {
        Vec3 centre, size, inward;
        float run;  // the wall's length
    };
    // The walls are 0.5 thick and centred 0.25 outside the bounds, so their inner faces lie on
    // them. The heights of 0 are filled in from wallHeight below. The extra 1 on the last two
    // closes the corners; run leaves it out, so details are spaced over the room's own length.
    const Side sides[] = {{{minX - 0.25f, 0, midZ}, {0.5f, 0, d}, {1, 0, 0}, d},
                          {{maxX + 0.25f, 0, midZ}, {0.5f, 0, d}, {-1, 0, 0}, d},
                          {{midX, 0, minZ - 0.25f}, {w + 1, 0, 0.5f}, {0, 0, 1}, w},
                          {{midX, 0, maxZ + 0.25f}, {w + 1, 0, 0.5f}, {0, 0, -1}, w}};
    // A ceiling, so a camera brought down to the table for the win sees the room, not the sky.
    m.Box(Vec3(midX, wallHeight + 0.25f, midZ), Vec3(w + 1, 0.5f, d + 1), kCeiling);
    for (const Side& s : sides) {
        const bool alongZ = s.inward.x != 0;
        // This is 0.01 past the inner face, so a box 0.04 thick centred here sinks 0.01 into the
        // wall and stands 0.03 out.
        const Vec3 face = s.centre + s.inward * 0.26f;
        m.Box(s.centre + Vec3(0, wallHeight * 0.5f, 0), s.size + Vec3(0, wallHeight, 0), kPaper);
        // t runs from the wall's low end. With flat, it lets the details below be written once for
        // walls along either axis.
        auto along = [&](float t, float y) {
            return alongZ ? Vec3(face.x, y, s.centre.z - s.run * 0.5f + t)
                          : Vec3(s.centre.x - s.run * 0.5f + t, y, face.z);
        };
        auto flat = [&](float length, float height) {
            return alongZ ? Vec3(0.04f, height, length) : Vec3(length, height, 0.04f);
        };
        // Wainscot panels below a dado rail, striped paper above, windows in the paper.
        m.Box(along(s.run * 0.5f, 0.6f), flat(s.run, 1.2f), kPanel);
        m.Box(along(s.run * 0.5f, 1.25f), flat(s.run, 0.12f), kDado);
        // The stripes stay centred at 4.5, so wallHeight moves both their ends: a height of 8
        // gives 1.75 to 7.25.
        for (float t = 0.6f; t < s.run; t += 1.2f)
            m.Box(along(t, 4.5f), flat(0.35f, wallHeight - 2.5f), kPaperStripe);
        // A run of 20 gets windows at 3, 9 and 15. Stopping 2 short of the end keeps the frame,
        // 1.2 to each side, clear of the corner.
        for (float t = 3; t < s.run - 2; t += 6) {
            m.Box(along(t, 4.8f), flat(2.4f, 3.2f) + s.inward * 0.02f, kFrame);
            // The pane is 0.2 smaller than the frame on each edge, and the push inward brings it
            // in front.
            light.Box(along(t, 4.8f) + s.inward * 0.03f, flat(2.0f, 2.8f), kWindowLight);
        }
    }
}

KS_REFLECT(RoomDressing) {
    t.Field("minX", &RoomDressing::minX);
    t.Field("maxX", &RoomDressing::maxX);
    t.Field("minZ", &RoomDressing::minZ);
    t.Field("maxZ", &RoomDressing::maxZ);
    t.Field("wallHeight", &RoomDressing::wallHeight);
    t.Field("tableCentre", &RoomDressing::tableCentre);
    t.Field("tableSize", &RoomDressing::tableSize);
}
