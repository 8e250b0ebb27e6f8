// The active ragdoll following its clips: the muscles drive the bodies towards the pose the
// character's skeleton animator samples, so a clip that raises an arm raises the rig's arm, and
// the rig still stands, falls, gets up and regains its balance on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipSet.h"
#include "platform/animation/SkeletonAnimator.h"
#include "platform/core/Reflection.h"
#include "platform/ragdoll/RigClipPose.h"
#include "platform/ragdoll/RigFixture.h"

namespace {

using ks::BalanceState;
using ks::HumanBone;
using ks::RagdollBone;
using ks::Vec3;
using ks::test::MakeRagdollCharacter;
using ks::test::MakeRagdollGround;
using ks::test::RagdollCharacter;
using ks::test::TestWorld;

// The key shared by ClipSet::Register and the skeleton animator's clipSet field; both sides have
// to use the same name.
constexpr const char* kSet = "RigClipTest";
constexpr float kRaise = 70;  // degrees the reaching clip lifts the right arm out sideways

class ClipCallbacks : public ks::ThirdPersonControl {
    KS_COMPONENT(ClipCallbacks, ks::ThirdPersonControl)

  public:
    std::vector<std::string> calls;
    // Empty, so the control state stays as it was and the character stands still while the clips
    // play.
    void Update() override {}
    void OnGetUpProne() { calls.emplace_back("OnGetUpProne"); }
    void OnGetUpSupine() { calls.emplace_back("OnGetUpSupine"); }
    void OnLoseBalance() { calls.emplace_back("OnLoseBalance"); }
    void OnLoseBalanceFromRig() { calls.emplace_back("OnLoseBalanceFromRig"); }
    void OnLoseBalanceFromGetUp() { calls.emplace_back("OnLoseBalanceFromGetUp"); }
    void OnRegainBalance() { calls.emplace_back("OnRegainBalance"); }
};

// As in the rig's other tests, the registered names match the strings the handlers record, so the
// lists can be compared literally.
KS_REFLECT(ClipCallbacks) {
    t.Method("OnGetUpProne", &ClipCallbacks::OnGetUpProne);
    t.Method("OnGetUpSupine", &ClipCallbacks::OnGetUpSupine);
    t.Method("OnLoseBalance", &ClipCallbacks::OnLoseBalance);
    t.Method("OnLoseBalanceFromRig", &ClipCallbacks::OnLoseBalanceFromRig);
    t.Method("OnLoseBalanceFromGetUp", &ClipCallbacks::OnLoseBalanceFromGetUp);
    t.Method("OnRegainBalance", &ClipCallbacks::OnRegainBalance);
}

// Two states, "Stand" (arms hanging) and "Reach" (the right arm lifted), switched by a bool.
void RegisterReachClips() {
    using ks::SkeletonClip;
    auto stand = std::make_shared<SkeletonClip>("Stand", true);
    // A lone key at time 0 holds the same pose for the whole clip, so the checks do not depend on
    // when they sample it.
    stand->Key(HumanBone::UpperArmR, 0, Vec3(0));
    auto reach = std::make_shared<SkeletonClip>("Reach", true);
    // A hanging arm points along -y. Turned 70 degrees about +z it points along (sin 70, -cos 70),
    // about (0.94, -0.34): out to the right and still 20 degrees below level.
    reach->Key(HumanBone::UpperArmR, 0, Vec3(0, 0, kRaise));
    auto set = std::make_shared<ks::ClipSet>(kSet);
    // The names bound here are the state names used in ReachController, which is how a state finds
    // its clip.
    set->Bind("Stand", stand);
    set->Bind("Reach", reach);
    ks::ClipSet::Register(set);
}

std::shared_ptr<ks::AnimatorController> ReachController() {
    auto c = std::make_shared<ks::AnimatorController>("Reach");
    c->AddBool("Reach");
    c->AddFloat("Forward");
    c->AddFloat("Turn");
    c->AddState("Stand", 1.0f, true);
    c->AddState("Reach", 1.0f, true);
    c->SetDefaultState("Stand");
    // If and IfNot on the same bool make the state follow it both ways. Neither transition looks
    // at Forward or Turn.
    c->AddTransition("Stand", "Reach").When("Reach", ks::AnimatorConditionMode::If);
    c->AddTransition("Reach", "Stand").When("Reach", ks::AnimatorConditionMode::IfNot);
    // Comes last, once the parameters, states and transitions it has to resolve are in place.
    c->Resolve();
    return c;
}

struct ClipRig {
    RagdollCharacter r;
    ks::Animator* animator = nullptr;
};

// The fixture's character with an animator and a skeleton animator on its animated child.
ClipRig MakeClipRig(TestWorld& tw) {
    // Done before the skeleton animator is given the set's name, so the name can be found. Each
    // rig registers the set again with the same contents.
    RegisterReachClips();
    ClipRig c;
    c.r = MakeRagdollCharacter<ClipCallbacks>(tw, "Rig", Vec3(0, 0, 0));
    // The fixture gives the character a single child, "Animated", so index 0 is that object.
    ks::GameObject& animated = c.r.character->transform().GetChild(0)->gameObject();
    c.animator = animated.AddComponent<ks::Animator>();
    c.animator->SetController(ReachController());
    animated.AddComponent<ks::SkeletonAnimator>()->clipSet = kSet;
    return c;
}

Vec3 At(const RagdollCharacter& r, RagdollBone bone) {
    return r.rig->BonePosition(bone);
}

TEST(RagdollRigClips, AClipThatRaisesAnArmRaisesTheRigsArm) {
    TestWorld tw;
    MakeRagdollGround(tw);
    ClipRig c = MakeClipRig(tw);
    tw.Seconds(1);
    // The limits leave a gap on purpose: the forearm must be below 1.05 and inside 0.32 when
    // hanging, above 1.2 and beyond 0.55 when raised. An arm that moves halfway fails.
    EXPECT_LT(At(c.r, RagdollBone::LowerArmR).y, 1.05f) << "standing, the arm hangs";
    EXPECT_LT(At(c.r, RagdollBone::LowerArmR).x, 0.32f);

    c.animator->SetBool("Reach", true);
    tw.Seconds(1);
    // This is the centre of the forearm body; the rig is not asked for a separate hand.
    const Vec3 hand = At(c.r, RagdollBone::LowerArmR);
    EXPECT_GT(hand.y, 1.2f) << "the forearm was lifted with the clip";
    EXPECT_GT(hand.x, 0.55f) << "out to the right side";
    EXPECT_LT(At(c.r, RagdollBone::LowerArmL).y, 1.05f) << "the other arm still hangs";
    EXPECT_EQ(c.r.balance->state(), BalanceState::Balanced);
    // The standing height of 1.65 less the usual 0.08: lifting an arm must not make the body sag
    // or lean far.
    EXPECT_GT(At(c.r, RagdollBone::Head).y, 1.57f);
    EXPECT_TRUE(c.r.character->GetComponent<ClipCallbacks>()->calls.empty());

    c.animator->SetBool("Reach", false);
    tw.Seconds(1);
    EXPECT_LT(At(c.r, RagdollBone::LowerArmR).y, 1.05f) << "and lowered with it";
}

TEST(RagdollRigClips, KnockedOverWhileReachingItGetsUpAndReachesAgain) {
    struct Case {
        float push;
        const char* getUp;
    };
    // The sign of the push along z decides the side it falls on, and with it the get-up callback:
    // backwards gives supine, forwards gives prone.
    for (const Case k : {Case{-5, "OnGetUpSupine"}, Case{5, "OnGetUpProne"}}) {
        TestWorld tw;
        MakeRagdollGround(tw);
        ClipRig c = MakeClipRig(tw);
        c.animator->SetBool("Reach", true);
        tw.Seconds(1);
        c.r.rig->Push(RagdollBone::Chest, Vec3(0, 0, k.push));
        tw.Frames(2);
        EXPECT_EQ(c.r.balance->state(), BalanceState::Unbalanced) << k.getUp;
        bool lay = false;
        // Up to 360 frames, remembering whether the head was ever below 0.6 on the way down.
        // Running out of frames is not checked here, but the callback list below would then lack
        // its later entries.
        for (int i = 0; i < 6 * 60 && c.r.balance->state() != BalanceState::GettingUp; ++i) {
            tw.Frame();
            lay = lay || At(c.r, RagdollBone::Head).y < 0.6f;
        }
        EXPECT_TRUE(lay) << k.getUp;
        for (int i = 0; i < 4 * 60 && c.r.balance->state() != BalanceState::Balanced; ++i)
            tw.Frame();
        tw.Seconds(1);
        const std::vector<std::string> expected = {"OnLoseBalance", k.getUp, "OnRegainBalance"};
        EXPECT_EQ(c.r.character->GetComponent<ClipCallbacks>()->calls, expected);
        EXPECT_NEAR(At(c.r, RagdollBone::Head).y, 1.65f, 0.1f) << k.getUp;
        // Reach was set once before the push and never again, so the raised arm shows that the
        // muscles went back to following the clip after the get-up.
        EXPECT_GT(At(c.r, RagdollBone::LowerArmR).y, 1.2f) << "reaching again: " << k.getUp;
    }
}

TEST(RagdollRigClips, TheSameRunEndsWithEveryBodyInTheSamePlace) {
    // Builds and tears down a whole world per call, so the second run would expose state left
    // behind by the first.
    auto run = [] {
        TestWorld tw(5);
        MakeRagdollGround(tw);
        ClipRig c = MakeClipRig(tw);
        tw.Seconds(0.5);
        c.animator->SetBool("Reach", true);
        // Pushed off centre, with a sideways and a backward part, so the motion is not symmetric
        // and more of the body takes part in what is compared.
        c.r.rig->Push(RagdollBone::UpperArmR, Vec3(3, 0, -4));
        tw.Seconds(3);
        // Positions are copied out as values because the world and its bodies are gone once the
        // lambda returns.
        std::vector<Vec3> at;
        for (int i = 0; i < ks::kRagdollBoneCount; ++i)
            at.push_back(At(c.r, static_cast<RagdollBone>(i)));
        return at;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact equality without a tolerance: the simulation has to repeat bit for bit, so a
        // changed order of bodies, joints or forces between runs can fail here.
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

TEST(RigClipPose, TheSkeletonsTurnsPoseTheBodiesAlongTheRigsJoints) {
    ks::SkeletonPose pose;
    ks::BoneMatrices bones;
    // An untouched SkeletonPose has to give the rig's own standing pose; the loop below compares
    // the two body by body, under the same root position and turn.
    ks::Skeleton::Evaluate(pose, bones);
    ks::RigPoseArray fromClip;
    ks::RigPoseArray standing;
    const ks::Quat turn = ks::math::FromEuler(Vec3(0, 90, 0));
    ks::PoseFromSkeleton(bones, Vec3(1, 0, 2), turn, fromClip);
    ks::PoseHumanoid(Vec3(1, 0, 2), turn, 0, 0, standing);
    for (size_t i = 0; i < standing.size(); ++i)
        EXPECT_NEAR(ks::math::Length(fromClip[i].position - standing[i].position), 0, 1e-4f)
            << "the standing skeleton is the standing rig: " << i;

    // Bent at the spine, the knee and the elbow: every joint's two halves still meet.
    pose.rotation[static_cast<size_t>(HumanBone::Spine)] = ks::math::FromEuler(Vec3(25, 10, 0));
    pose.rotation[static_cast<size_t>(HumanBone::LowerLegL)] = ks::math::FromEuler(Vec3(60, 0, 0));
    pose.rotation[static_cast<size_t>(HumanBone::LowerArmR)] = ks::math::FromEuler(Vec3(-70, 0, 0));
    pose.rootOffset = Vec3(0, -0.1f, 0);
    // The matrices were computed from the earlier pose and do not follow edits to it, so they must
    // be evaluated again before posing the bodies.
    ks::Skeleton::Evaluate(pose, bones);
    ks::PoseFromSkeleton(bones, Vec3(0), ks::math::Identity(), fromClip);
    const auto& layout = ks::HumanoidLayout();
    for (size_t i = 1; i < layout.size(); ++i) {
        const ks::BoneSpec& b = layout[i];
        const ks::BoneSpec& p = layout[static_cast<size_t>(b.parent)];
        const auto& bp = fromClip[i];
        const auto& pp = fromClip[static_cast<size_t>(b.parent)];
        // The joint's place computed from the child and from the parent, each as the body's
        // position plus its turned arm to the anchor; a gap would make the muscles pull against
        // the joints.
        const Vec3 fromChild = bp.position + bp.rotation * (b.anchor - b.center);
        const Vec3 fromParent = pp.position + pp.rotation * (b.anchor - p.center);
        EXPECT_NEAR(ks::math::Length(fromChild - fromParent), 0, 1e-4f) << b.name;
    }
    // The spine's bend reaches the chest; the bent knee carries the shin back; the pelvis drops.
    const Vec3 chestUp = fromClip[static_cast<size_t>(RagdollBone::Chest)].rotation * Vec3(0, 1, 0);
    // The spine's 25 degree pitch tips the chest's up axis forward by about sin 25 = 0.42, so 0.3
    // leaves some slack.
    EXPECT_GT(chestUp.z, 0.3f) << "leaning forward";
    EXPECT_LT(fromClip[static_cast<size_t>(RagdollBone::LowerLegL)].position.z, -0.1f);
    // The root offset of -0.1 is included in this height, so the same pelvis stands at 0.98
    // without it.
    EXPECT_NEAR(fromClip[static_cast<size_t>(RagdollBone::Pelvis)].position.y, 0.88f, 1e-3f);
}

}  // namespace
