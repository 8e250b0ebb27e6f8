// Trails record points while their object moves, forget old ones, and clear.
#include <gtest/gtest.h>

#include "platform/fx/TrailRenderer.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

TEST(TrailRenderer, RecordsWhileMovingAndForgetsOldPoints) {
    test::TestWorld tw;
    auto* trail = tw.Make("Bullet")->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;
    tw.Frame();
    EXPECT_EQ(trail->positionCount(), 1);
    tw.Frame();  // standing still adds nothing
    EXPECT_EQ(trail->positionCount(), 1);
    for (int i = 1; i <= 3; ++i) {
        trail->transform().SetPosition({static_cast<float>(i), 0, 0});
        tw.Frame();
    }
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vec3(3, 0, 0));
    EXPECT_LE(trail->positionCount(), 4);
    tw.Frames(10);  // 0.17 s still: everything older than 0.1 s has gone
    EXPECT_EQ(trail->positionCount(), 0);

    trail->transform().SetPosition({9, 0, 0});
    tw.Frame();
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(trail->GetPosition(0), Vec3(9, 0, 0));  // out of range: the object's position
}

TEST(TrailRenderer, FullRingDropsTheOldestWithoutGrowing) {
    test::TestWorld tw;
    auto* trail = tw.Make("T")->AddComponent<TrailRenderer>();
    trail->SetMaxPoints(4);
    trail->time = 100;
    trail->minVertexDistance = 0;
    for (int i = 0; i < 10; ++i) {
        trail->transform().SetPosition({static_cast<float>(i), 0, 0});
        tw.Frame();
    }
    EXPECT_EQ(trail->positionCount(), 4);
    EXPECT_EQ(trail->maxPoints(), 4);
    EXPECT_EQ(trail->GetPosition(0), Vec3(6, 0, 0));
    EXPECT_EQ(trail->GetPosition(3), Vec3(9, 0, 0));
}

}  // namespace
}  // namespace ks
