// RoomDressing: the room the candy cut is played in, made from code when the mode is created:
// a plank floor, a rug, a wooden table under the player's tray, papered walls with a dado rail
// and windows round the floor, and a ceiling. Nothing collides; the scenery draws in two calls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PaintedMesh;

class RoomDressing : public ks::Component {
    KS_COMPONENT(RoomDressing, ks::Component)

  public:
    // The floor it furnishes (matching the mode's own floor).
    float minX = -14, maxX = 12, minZ = -10, maxZ = 43;
    float wallHeight = 9;
    // The table under the player's tray: its centre on the floor and its top's size.
    ks::Vec3 tableCentre{0, 0, 2};
    ks::Vec2 tableSize{4.4f, 4.0f};

    void Awake() override;

  private:
    void Floor(PaintedMesh& m) const;
    void Table(PaintedMesh& m) const;
    void Walls(PaintedMesh& m, PaintedMesh& light) const;
};
