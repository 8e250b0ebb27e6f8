// CourseDressing: the light course's scenery around the play area, made from code when the
// course is created: rake marks in the sand, painted lanes, a pattern and bunting on the walls,
// a painted back wall behind the doll, a start gate, grass, trees, a fence and far hills. It adds
// nothing that collides, so play is the same with or without it; the scenery draws in two calls.
#pragma once

#include "platform/core/Component.h"

class PaintedMesh;

class CourseDressing : public ks::Component {
    KS_COMPONENT(CourseDressing, ks::Component)

  public:
    // The course it dresses (matching the course's own walls and lines).
    float halfWidth = 6;
    float startZ = -10;
    float endZ = 38;
    float startLineZ = 2.6f;
    float finishZ = 29;
    float wallHeight = 3;
    // The scenery.
    float backWallHeight = 9;
    int treeCount = 18;        // on each side
    float treeSpacing = 5;     // along the course
    float markSpacing = 0.9f;  // between rows of rake marks
    float laneSpacing = 2;

    void Awake() override;

  private:
    void Sand(PaintedMesh& m) const;
    void Walls(PaintedMesh& m) const;
    void BackWall(PaintedMesh& m) const;
    void Gate(PaintedMesh& m) const;
    void Outside(PaintedMesh& m) const;
};
