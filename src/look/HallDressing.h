// HallDressing: the deep hall the glass bridge spans, made from code when the mode is created:
// tall walls with bands and light strips all round, a tiled floor far below with rows of lamps,
// so the drop reads as a lit room with a bottom rather than a black void. Nothing collides; the
// scenery draws in two calls (the lit walls and floor, the lamps unlit).
#pragma once

#include "platform/core/Component.h"

class PaintedMesh;

class HallDressing : public ks::Component {
    KS_COMPONENT(HallDressing, ks::Component)

  public:
    float halfWidth = 22;
    float startZ = -26;
    float endZ = 50;
    float height = 34;
    float lampSpacing = 6;   // between floor lamps
    float stripSpacing = 7;  // between light strips on the walls

    void Awake() override;

  private:
    void Walls(PaintedMesh& lit, PaintedMesh& lamps) const;
    void Floor(PaintedMesh& lit, PaintedMesh& lamps) const;
};
