// The presentation utilities: billboard axes, the follower's two extremes and its halfway,
// the spinner's turn per frame, and three meshes merged in place.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "presentation/CameraFollow.h"
#include "presentation/MeshCombiner.h"
#include "presentation/MyRotate.h"
#include "presentation/UpdateHpBar.h"
#include "support/TestWorld.h"

namespace {

using ks::Vec3;
using ks::test::TestWorld;

// Compares axis by axis, so a failure shows which component is off, and adds the caller's words to
// tell the cases apart.
void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A camera pitched down 30 degrees and turned 40 degrees right, looking at a label.
ks::GameObject* MakeCamera(TestWorld& tw) {
    ks::GameObject* cam = tw.Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<ks::Camera>();
    // Both angles are non-zero so that the billboard cases differ: keeping all axes copies the
    // pitch of 30 and the turn of 40, while keeping only y drops the pitch.
    cam->transform().SetEulerAngles(Vec3(30, 40, 0));
    return cam;
}

// Each case gets a world of its own, so no rotation carries over from the one before. The label
// hangs under an owner away from the origin, and its unchanged local position shows that facing
// the camera turns it without moving it.
TEST(UpdateHpBar, FacesTheCameraAboutTheAxesItKeeps) {
    const struct {
        bool x, y, z;
        const char* what;
    } cases[] = {{true, true, true, "all axes"}, {false, true, false, "about y only"}};
    for (const auto& c : cases) {
        TestWorld tw;
        ks::GameObject* cam = MakeCamera(tw);
        ks::GameObject* owner = tw.Make("Contestant");
        owner->transform().SetPosition(Vec3(2, 0, 5));
        ks::GameObject* label = tw.Make("Label", owner);
        label->transform().SetLocalPosition(Vec3(0, 2, 0));
        auto* bar = label->AddComponent<UpdateHpBar>();
        bar->billboardX = c.x;
        bar->billboardY = c.y;
        bar->billboardZ = c.z;
        tw.Frames(2);
        const ks::Transform& t = label->transform();
        if (c.x && c.y && c.z) {
            ExpectNear(t.forward(), cam->transform().forward(), 1e-4f, c.what);
            ExpectNear(t.up(), cam->transform().up(), 1e-4f, c.what);
        } else {
            // With only y kept, the label stays upright although the camera looks down, and takes
            // just the camera's 40-degree turn.
            ExpectNear(t.up(), Vec3(0, 1, 0), 1e-4f, c.what);
            EXPECT_NEAR(t.eulerAngles().y, 40, 1e-2f) << c.what;
        }
        ExpectNear(t.localPosition(), Vec3(0, 2, 0), 1e-5f, c.what);
    }
}

// Three frames are run because an offset added to the last position would pile up to 1.5 units;
// measured from the same start it stays at 0.5. The negative offset goes against the label's
// forward, which matches the camera's.
TEST(UpdateHpBar, TheOffsetMovesItAlongItsOwnForward) {
    TestWorld tw;
    ks::GameObject* cam = MakeCamera(tw);
    ks::GameObject* label = tw.Make("Label");
    label->transform().SetPosition(Vec3(0, 2, 5));
    label->AddComponent<UpdateHpBar>()->offsetToCamera = -0.5f;
    tw.Frames(3);
    ExpectNear(label->transform().position(), Vec3(0, 2, 5) - 0.5f * cam->transform().forward(),
               1e-4f, "half a unit towards the camera, every frame from the same start");
}

// The follower starts at the origin and the goal is target plus offset, (10, 0, 0) + (0, 3, -2) =
// (10, 3, -2). A factor of 0.5 covers half of that in one step, (5, 1.5, -1). Factors of 2 and -1
// must act as 1 and 0, so the camera neither overshoots nor backs away.
TEST(CameraFollow, SnapsWithOneNeverMovesWithZeroAndHalvesWithAHalf) {
    const struct {
        float smooth;
        Vec3 afterOneStep;
    } cases[] = {{1, Vec3(10, 3, -2)},
                 {0, Vec3(0)},
                 {0.5f, Vec3(5, 1.5f, -1)},
                 {2, Vec3(10, 3, -2)},
                 {-1, Vec3(0)}};
    for (const auto& c : cases) {
        TestWorld tw;
        ks::GameObject* target = tw.Make("Target");
        target->transform().SetPosition(Vec3(10, 0, 0));
        auto* follow = tw.Make("Camera")->AddComponent<CameraFollow>();
        follow->target = &target->transform();
        follow->offset = Vec3(0, 3, -2);
        follow->smoothSpeed = c.smooth;
        // A second step would halve the remaining distance again and spoil the 0.5 case, so the
        // world is advanced by one fixed step and not by a frame.
        tw->Step(ks::Time::kFixedDeltaTime);  // exactly one physics step
        ExpectNear(follow->transform().position(), c.afterOneStep, 1e-4f, "one step");
        // The goal is worked out even when the factor is 0 and the camera stays put.
        EXPECT_EQ(follow->desiredPosition, Vec3(10, 3, -2));
    }
}

// The turn is dir times speed for each frame, 3 degrees here, so ten frames give 30; it is not
// multiplied by the frame time.
TEST(MyRotate, TurnsByItsAnglesEveryFrame) {
    TestWorld tw;
    auto* spin = tw.Make("Coin")->AddComponent<MyRotate>();
    spin->dir = Vec3(0, 1, 0);
    spin->speed = 3;
    tw.Frames(10);  // 30 degrees, at any frame length
    EXPECT_NEAR(spin->transform().eulerAngles().y, 30, 1e-3f);
}

TEST(MeshCombiner, MergesThreeChildrenIntoOneMeshInPlace) {
    TestWorld tw;
    // The combiner is added before its parts exist, so the whole group is built between
    // BeginConstruction and EndConstruction, and the merge is looked for only after the frame that
    // follows.
    tw->BeginConstruction();
    ks::GameObject* dressing = tw.Make("Dressing");
    // The parent is moved and turned so that a merge which left out its transform would give the
    // wrong bounds.
    dressing->transform().SetPosition(Vec3(1, 0, 2));
    dressing->transform().SetEulerAngles(Vec3(0, 90, 0));
    dressing->AddComponent<ks::MeshFilter>();
    dressing->AddComponent<ks::MeshRenderer>();
    dressing->AddComponent<MeshCombiner>();
    const Vec3 places[] = {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(0, 2, 1)};
    ks::GameObject* parts[3];
    int vertices = 0;
    for (int i = 0; i < 3; ++i) {
        parts[i] = tw.Make("Part", dressing);
        parts[i]->transform().SetLocalPosition(places[i]);
        auto mesh = ks::Shapes::Box(Vec3(1));
        // The merged mesh must hold the sum of these counts, so vertices are neither dropped nor
        // shared between parts.
        vertices += mesh->vertexCount();
        parts[i]->AddComponent<ks::MeshFilter>()->SetMesh(mesh);
        parts[i]->AddComponent<ks::MeshRenderer>();
    }
    tw->EndConstruction();
    // Where the parts' boxes stood in the world before the merge.
    Vec3 lo(1e9f), hi(-1e9f);
    // This has to run before the frame, since the merge moves the parent to the origin and its
    // children with it. Half a unit each way is enough because the quarter turn leaves a unit cube
    // lined up with the axes.
    for (ks::GameObject* p : parts) {
        const Vec3 c = p->transform().position();
        lo = glm::min(lo, c - Vec3(0.5f));
        hi = glm::max(hi, c + Vec3(0.5f));
    }
    tw.Frame();
    for (ks::GameObject* p : parts) EXPECT_FALSE(p->activeSelf());
    EXPECT_TRUE(dressing->activeSelf());
    const ks::Mesh* merged = dressing->GetComponent<ks::MeshFilter>()->mesh();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->vertexCount(), vertices);
    // With the parent at the origin and unrotated, the mesh's own coordinates equal world
    // coordinates, so its bounds can be compared with lo and hi directly.
    EXPECT_EQ(dressing->transform().position(), Vec3(0));
    ExpectNear(dressing->transform().forward(), Vec3(0, 0, 1), 1e-5f, "no rotation");
    Vec3 mlo, mhi;
    merged->GetBounds(mlo, mhi);
    ExpectNear(mlo, lo, 1e-4f, "merged bounds, low corner");
    ExpectNear(mhi, hi, 1e-4f, "merged bounds, high corner");
}

// The combiner needs a mesh filter on its own object to hold the result. Without one it must not
// hide the part, or nothing would be left to draw, and it logs why.
TEST(MeshCombiner, WithoutAMeshFilterOfItsOwnItLeavesThePartsAlone) {
    TestWorld tw;
    tw->BeginConstruction();
    ks::GameObject* dressing = tw.Make("Dressing");
    dressing->AddComponent<MeshCombiner>();
    ks::GameObject* part = tw.Make("Part", dressing);
    part->AddComponent<ks::MeshFilter>()->SetMesh(ks::Shapes::Box(Vec3(1)));
    tw->EndConstruction();
    tw.Frame();
    EXPECT_TRUE(part->activeSelf());
    EXPECT_TRUE(
        TestWorld::Logged("MeshCombiner: 'Dressing' has no mesh filter of its own; "
                          "nothing is merged"));
}

}  // namespace
