// The active ragdoll on the ground: it stands while balanced, falls when knocked over, gets up
// and stands again with its callbacks in order; a killed rig stays down; a teleported rig
// stands where it was sent; the joints go and come back with the rig.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/RagdollLimb.h"
#include "platform/ragdoll/RigFixture.h"
#include "platform/ragdoll/RigPose.h"

namespace {

using ks::BalanceState;
using ks::RagdollBone;
using ks::Vec3;
using ks::test::MakeRagdollCharacter;
using ks::test::MakeRagdollGround;
using ks::test::RagdollCharacter;
using ks::test::TestWorld;

// Records the balance callbacks in the order they arrive.
class BalanceRecorder : public ks::ThirdPersonControl {
    KS_COMPONENT(BalanceRecorder, ks::ThirdPersonControl)

  public:
    std::vector<std::string> calls;
    void Update() override {}  // holds its control state still
    void OnGetUpProne() { calls.emplace_back("OnGetUpProne"); }
    void OnGetUpSupine() { calls.emplace_back("OnGetUpSupine"); }
    void OnLoseBalance() { calls.emplace_back("OnLoseBalance"); }
    void OnLoseBalanceFromRig() { calls.emplace_back("OnLoseBalanceFromRig"); }
    void OnLoseBalanceFromGetUp() { calls.emplace_back("OnLoseBalanceFromGetUp"); }
    void OnRegainBalance() { calls.emplace_back("OnRegainBalance"); }
};

// The handlers carry no override, so these names are what ties them to a message. Each name equals
// the string its handler records, which lets a test compare the recorded list directly with the
// message names it expects.
KS_REFLECT(BalanceRecorder) {
    t.Method("OnGetUpProne", &BalanceRecorder::OnGetUpProne);
    t.Method("OnGetUpSupine", &BalanceRecorder::OnGetUpSupine);
    t.Method("OnLoseBalance", &BalanceRecorder::OnLoseBalance);
    t.Method("OnLoseBalanceFromRig", &BalanceRecorder::OnLoseBalanceFromRig);
    t.Method("OnLoseBalanceFromGetUp", &BalanceRecorder::OnLoseBalanceFromGetUp);
    t.Method("OnRegainBalance", &BalanceRecorder::OnRegainBalance);
}

// The ground's top lies at y = 0 (a box centred at -0.5, 1 unit thick), so the head body's world y
// is also its height above the floor.
float HeadHeight(const RagdollCharacter& r) {
    return r.rig->BonePosition(RagdollBone::Head).y;
}

// Needs a character built with MakeRagdollCharacter<BalanceRecorder>, since the component is
// dereferenced without a check. The reference points into that component and shows callbacks that
// arrive after it was taken.
std::vector<std::string>& Calls(const RagdollCharacter& r) {
    return r.character->GetComponent<BalanceRecorder>()->calls;
}

// Steps until the balance reaches `state` or `seconds` run out; true when it got there.
bool RunUntil(TestWorld& tw, const RagdollCharacter& r, BalanceState state, double seconds) {
    // A second counts as 60 frames, so 6 seconds allow 360 tries. The state is read after the
    // frame, so even a state that already holds costs one frame, and on success the world stands
    // at the first frame where it was seen.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        tw.Frame();
        if (r.balance->state() == state) return true;
    }
    return false;
}

// Height of the head body in the standing pose with the root at y = 0. The RigPose test below
// holds the computed pose to it within 1e-4; the simulated rigs get 0.08 or 0.1, because muscles
// and gravity settle near the pose and not exactly on it.
constexpr float kStandingHead = 1.65f;

TEST(RagdollRig, StandsWhileBalancedWithItsJointsInTheWorld) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(2, 0, 3));
    // Fatal on purpose: the checks below look bodies up by bone and mean nothing if the rig was
    // not built in full.
    ASSERT_EQ(r.rig->bones.size(), 11u);
    tw.Seconds(3);
    EXPECT_TRUE(r.rig->jointsLive());
    EXPECT_EQ(r.balance->state(), BalanceState::Balanced);
    EXPECT_NEAR(HeadHeight(r), kStandingHead, 0.08f);
    const Vec3 pelvis = r.rig->BonePosition(RagdollBone::Pelvis);
    EXPECT_NEAR(pelvis.x, 2, 0.05f);
    EXPECT_NEAR(pelvis.z, 3, 0.05f);
    // An empty list also shows that starting out balanced is not announced as regaining balance.
    EXPECT_TRUE(Calls(r).empty());
    EXPECT_GT(r.rig->drive(), 0.99f);
}

// Drives the control state by hand and checks the chain behind it: the controller moves and turns
// the character, and the bodies follow the character.
TEST(RagdollRig, WalksWithItsCharacterAndTurnsItsHeading) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Frame();
    auto* control = r.character->GetComponent<ks::ThirdPersonControl>();
    // Set once and left alone: the recorder's empty Update does not overwrite it, so the walk
    // lasts the full 3 seconds and should end near x = 3. The 0.25 tolerance leaves room for
    // getting up to speed.
    control->moveVector = Vec3(1, 0, 0);  // walk right, at one unit a second
    // Far ahead on the line of the walk, so the direction to it stays +x while the character moves
    // from x = 0 to about 3.
    control->lookAtPoint = Vec3(100, 0, 0);
    tw.Seconds(3);
    const Vec3 at = r.character->transform().position();
    EXPECT_NEAR(at.x, 3, 0.25f);
    EXPECT_NEAR(at.z, 0, 0.05f);
    const Vec3 forward = r.character->transform().forward();
    EXPECT_NEAR(forward.x, 1, 0.01f) << "turned to face the look-at point";
    EXPECT_EQ(r.balance->state(), BalanceState::Balanced);
    const Vec3 pelvis = r.rig->BonePosition(RagdollBone::Pelvis);
    // Measured against where the character really got to, not against 3, so this judges how
    // closely the body follows and not how fast the character walks.
    EXPECT_NEAR(pelvis.x, at.x, 0.2f) << "the body walked along";
    EXPECT_GT(HeadHeight(r), 1.5f);
}

TEST(RagdollRig, APushBelowTheThresholdIsShrugged) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Seconds(0.5);
    // The same bone and direction as the shove in the next test, at 1.5 instead of 5; the balance
    // threshold must lie between the two.
    r.rig->Push(RagdollBone::Chest, Vec3(0, 0, -1.5f));
    tw.Seconds(2);
    EXPECT_EQ(r.balance->state(), BalanceState::Balanced);
    // The state alone would not do, as a rig could fall and be up again before it is read. The
    // empty list rules that out.
    EXPECT_TRUE(Calls(r).empty());
    EXPECT_NEAR(HeadHeight(r), kStandingHead, 0.08f);
}

TEST(RagdollRig, KnockedOverItFallsGetsUpAndRegainsItsBalance) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Seconds(0.5);
    r.rig->Push(RagdollBone::Chest, Vec3(0, 0, -5));  // shoved backwards
    tw.Frames(2);
    EXPECT_EQ(r.balance->state(), BalanceState::Unbalanced);
    ASSERT_TRUE(RunUntil(tw, r, BalanceState::GettingUp, 6));
    // RunUntil returned on the first frame of GettingUp, so the head is read before the rise has
    // lifted it.
    EXPECT_LT(HeadHeight(r), 0.6f) << "it lay on the ground before getting up";
    ASSERT_TRUE(RunUntil(tw, r, BalanceState::Balanced, 4));
    // Balanced can be reported while the body is still straightening, so it gets a second to
    // settle before its height is measured.
    tw.Seconds(1);
    EXPECT_NEAR(HeadHeight(r), kStandingHead, 0.1f);
    // The whole list is compared, so a repeated callback or a fall during the get-up
    // (OnLoseBalanceFromGetUp) fails the test as well as a wrong order.
    const std::vector<std::string> expected = {"OnLoseBalance", "OnGetUpSupine", "OnRegainBalance"};
    EXPECT_EQ(Calls(r), expected) << "fell on its back";
}

// The mirror of the test above: the rig faces +z, so a shove along +z lands it on its face and
// must choose the prone get-up.
TEST(RagdollRig, KnockedForwardItGetsUpFromFaceDown) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Seconds(0.5);
    r.rig->Push(RagdollBone::Chest, Vec3(0, 0, 5));
    ASSERT_TRUE(RunUntil(tw, r, BalanceState::GettingUp, 6));
    ASSERT_TRUE(RunUntil(tw, r, BalanceState::Balanced, 4));
    const std::vector<std::string> expected = {"OnLoseBalance", "OnGetUpProne", "OnRegainBalance"};
    EXPECT_EQ(Calls(r), expected);
}

TEST(RagdollRig, AKilledRigGoesLimpAndStaysDown) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Seconds(0.5);
    r.rig->Kill();
    // As long as the knocked-over tests allow for reaching GettingUp, so a rig that still tried to
    // rise would have shown it by now.
    tw.Seconds(6);
    EXPECT_EQ(r.rig->state(), ks::RagdollState::Dead);
    EXPECT_EQ(r.rig->drive(), 0);
    EXPECT_LT(HeadHeight(r), 0.6f);
    const std::vector<std::string> expected = {"OnLoseBalanceFromRig"};
    EXPECT_EQ(Calls(r), expected) << "no getting up while dead";

    // Brought back to life it gets up where it lies.
    const Vec3 lying = r.rig->BonePosition(RagdollBone::Pelvis);
    // Called after the pelvis position was stored, because getting up moves the pelvis; the checks
    // below compare against the place where it lay.
    r.rig->BringBackToLife();
    ASSERT_TRUE(RunUntil(tw, r, BalanceState::Balanced, 6));
    const Vec3 pelvis = r.rig->BonePosition(RagdollBone::Pelvis);
    EXPECT_NEAR(pelvis.x, lying.x, 0.5f);
    EXPECT_NEAR(pelvis.z, lying.z, 0.5f);
    // Just the last entry is checked, as the list still starts with the callback from the kill.
    EXPECT_EQ(Calls(r).back(), "OnRegainBalance");
}

TEST(RagdollRig, ATeleportedRigStandsAtTheComputedPlace) {
    struct Case {
        bool moveToTarget;
        bool killedFirst;
    };
    // A new world for each case, so no pose or balance state carries over. The flags are streamed
    // into the messages: "10" means moved to the target without being killed first.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        TestWorld tw;
        MakeRagdollGround(tw);
        RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
        tw.Seconds(0.5);
        if (c.killedFirst) {
            r.rig->Kill();
            tw.Seconds(2);
            r.rig->SetState(ks::RagdollState::Alive);
        }
        // A quarter turn about y takes forward from +z to +x, which is why forward().x is expected
        // to be 1 below.
        const ks::Quat facing = ks::math::FromEuler(Vec3(0, 90, 0));
        r.rig->Teleport(Vec3(3, 0, -5), facing, c.moveToTarget);
        // The killed case sets both the rig's and the balance's state directly, so it has to stand
        // at the new place without going through a get-up.
        if (c.killedFirst) r.balance->SetState(BalanceState::Balanced);
        tw.Seconds(1);
        const Vec3 pelvis = r.rig->BonePosition(RagdollBone::Pelvis);
        EXPECT_NEAR(pelvis.x, 3, 0.08f) << c.moveToTarget << c.killedFirst;
        EXPECT_NEAR(pelvis.z, -5, 0.08f) << c.moveToTarget << c.killedFirst;
        EXPECT_NEAR(HeadHeight(r), kStandingHead, 0.08f) << c.moveToTarget << c.killedFirst;
        EXPECT_NEAR(r.character->transform().forward().x, 1, 1e-3f);
        EXPECT_EQ(r.balance->state(), BalanceState::Balanced);
    }
}

TEST(RagdollRig, HiddenItsJointsLeaveTheWorldAndShownTheyComeBack) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    tw.Seconds(0.2);
    auto& world = tw->Service<ks::PhysicsWorld>().bulletWorld();
    // Eleven bodies in a tree, each but the first joined to its parent, make ten joints.
    EXPECT_EQ(world.getNumConstraints(), 10);
    r.root->SetActive(false);
    // Read with no frame in between: the joints have to be gone as soon as SetActive returns.
    EXPECT_EQ(world.getNumConstraints(), 0);
    tw.Seconds(0.2);
    r.root->SetActive(true);
    tw.Seconds(1);
    EXPECT_EQ(world.getNumConstraints(), 10);
    EXPECT_NEAR(HeadHeight(r), kStandingHead, 0.08f);
    // A body destroyed on its own takes the joints with it before the next step.
    tw->Destroy(&r.rig->Bone(RagdollBone::Head)->gameObject());
    tw.Frames(3);
    // The head touches just one joint, yet the expected count is 0 and not 9: losing a body takes
    // down the whole set.
    EXPECT_EQ(world.getNumConstraints(), 0);
}

TEST(RagdollRig, ACopiedRigDrivesItsOwnBodies) {
    TestWorld tw;
    MakeRagdollGround(tw);
    RagdollCharacter r = MakeRagdollCharacter<BalanceRecorder>(tw, "Rig", Vec3(0, 0, 0));
    ks::GameObject* copy = tw->Instantiate(*r.root);
    auto* rig = copy->GetComponent<ks::RagdollRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(rig->bones.size(), 11u);
    // The copy's references must lead into its own tree, both from rig to bones and, on the next
    // line, from limb back to rig. One still pointing at the source would make two rigs drive the
    // same bodies.
    EXPECT_TRUE(rig->bones[0]->gameObject().transform().IsChildOf(&copy->transform()));
    EXPECT_EQ(rig->bones[0]->GetComponent<ks::RagdollLimb>()->rig.get(), rig);
    // Moves the copy clear of the original, which started in the same place. If they shared
    // bodies, the original's pelvis could not still be at x = 0 below.
    rig->Teleport(Vec3(4, 0, 0), ks::math::Identity(), true);
    tw.Seconds(1);
    EXPECT_NEAR(rig->BonePosition(RagdollBone::Pelvis).x, 4, 0.08f);
    EXPECT_NEAR(r.rig->BonePosition(RagdollBone::Pelvis).x, 0, 0.08f);
    EXPECT_EQ(tw->Service<ks::PhysicsWorld>().bulletWorld().getNumConstraints(), 20);
}

TEST(RigPose, StandingPoseFollowsTheRootAndTheChainStaysJoined) {
    ks::RigPoseArray pose;
    const ks::Quat turn = ks::math::FromEuler(Vec3(0, 90, 0));
    ks::PoseHumanoid(Vec3(1, 0, 2), turn, 0, 0, pose);
    // Turned a quarter right: the rig's +x (its right arm) points along world -z.
    EXPECT_NEAR(pose[static_cast<size_t>(RagdollBone::UpperArmR)].position.z, 2 - 0.25f, 1e-4f);
    EXPECT_NEAR(pose[static_cast<size_t>(RagdollBone::Head)].position.y, kStandingHead, 1e-4f);
    // Mid-stride every joint's two halves still meet at the anchor.
    ks::PoseHumanoid(Vec3(0), ks::math::Identity(), 1.3f, 1, pose);
    const auto& layout = ks::HumanoidLayout();
    // Starts at 1 because entry 0 is the root of the chain and has no joint to a parent.
    for (size_t i = 1; i < layout.size(); ++i) {
        const ks::BoneSpec& b = layout[i];
        const ks::BoneSpec& p = layout[static_cast<size_t>(b.parent)];
        const auto& bp = pose[i];
        const auto& pp = pose[static_cast<size_t>(b.parent)];
        // Anchor and centre are given in the same rest layout, so their difference is the arm from
        // the body's centre to the joint. Turned and moved with the body it gives the joint's
        // world place, which must come out the same from the child and from the parent.
        const Vec3 fromChild = bp.position + bp.rotation * (b.anchor - b.center);
        const Vec3 fromParent = pp.position + pp.rotation * (b.anchor - p.center);
        EXPECT_NEAR(ks::math::Length(fromChild - fromParent), 0, 1e-4f) << b.name;
    }
    // The left leg swings forward while the right one swings back.
    EXPECT_GT(pose[static_cast<size_t>(RagdollBone::LowerLegL)].position.z, 0.05f);
    EXPECT_LT(pose[static_cast<size_t>(RagdollBone::LowerLegR)].position.z, -0.05f);
}

}  // namespace
