// The humanoid skeleton, its keyframed clips, the clip sets that bind them to animator states
// and the SkeletonAnimator that follows an Animator with cross-fades.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/ClipSet.h"
#include "platform/animation/Skeleton.h"
#include "platform/animation/SkeletonAnimator.h"
#include "platform/animation/SkeletonClip.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

using B = HumanBone;

Vec3 JointAt(const BoneMatrices& bones, B bone) {
    return Vec3(bones[static_cast<size_t>(bone)][3]);
}

float Angle(const Quat& a, const Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

TEST(Skeleton, ParentsComeFirstAndTheStandingPoseSitsOnTheJoints) {
    BoneMatrices bones{};
    Skeleton::Evaluate(SkeletonPose(), bones);
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<B>(i);
        EXPECT_LT(Skeleton::Parent(bone), i) << EnumName(bone);
        ExpectNear(JointAt(bones, bone), Skeleton::Joint(bone), 1e-5f, EnumName(bone));
    }
    EXPECT_EQ(Skeleton::Parent(B::Pelvis), -1);
    EXPECT_GT(Skeleton::Joint(B::Head).y, 1.5f);
    EXPECT_LT(Skeleton::Joint(B::FootL).y, 0.15f);
    EXPECT_LT(Skeleton::Joint(B::HandL).x, 0.0f) << "the left limbs sit at negative x";
}

TEST(Skeleton, ATurnCarriesEveryBoneBelowItAndNothingElse) {
    struct Case {
        B turned;
        Vec3 euler;
        B moved;
        Vec3 direction;  // where `moved` goes from the joint that turned, roughly
        B still;         // a bone on another chain
    };
    const Case cases[] = {
        // The thigh raised forward: the knee comes up in front of the hip.
        {B::UpperLegL, Vec3(-90, 0, 0), B::LowerLegL, Vec3(0, 0, 1), B::FootR},
        // The right arm out to the side: the hand at shoulder height, out at +x.
        {B::UpperArmR, Vec3(0, 0, 90), B::HandR, Vec3(1, 0, 0), B::HandL},
        // The chest bent forward: the head goes out in front.
        {B::Chest, Vec3(90, 0, 0), B::Head, Vec3(0, 0, 1), B::FootL},
        // The whole body turned a quarter about y at the pelvis: the left hand goes to +z.
        {B::Pelvis, Vec3(0, 90, 0), B::HandL, Vec3(0, -1, 1), B::Pelvis},
    };
    for (const Case& c : cases) {
        SkeletonPose pose;
        const Quat q = math::FromEuler(c.euler);
        pose.rotation[static_cast<size_t>(c.turned)] = q;
        BoneMatrices bones{};
        Skeleton::Evaluate(pose, bones);
        const std::string what = EnumName(c.turned) + " -> " + EnumName(c.moved);
        const Vec3 pivot = Skeleton::Joint(c.turned);
        const Vec3 moved = JointAt(bones, c.moved);
        // The chain below the turn turns rigidly about its joint.
        ExpectNear(moved, pivot + q * (Skeleton::Joint(c.moved) - pivot), 1e-4f, what);
        EXPECT_GT(glm::dot(glm::normalize(moved - pivot), glm::normalize(c.direction)), 0.6f)
            << what;
        ExpectNear(JointAt(bones, c.still), Skeleton::Joint(c.still), 1e-5f, what + " still");
    }
}

TEST(SkeletonClip, LoopsWrapFromTheLastKeyAndOneShotsHoldTheirEnds) {
    SkeletonClip loop("Swing", true);
    loop.Key(B::Head, 0.0f, Vec3(0, 0, 0)).Key(B::Head, 0.5f, Vec3(0, 80, 0));
    SkeletonClip once("Nod", false);
    once.Key(B::Head, 0.25f, Vec3(10, 0, 0)).Key(B::Head, 0.75f, Vec3(50, 0, 0));
    const Quat zero = math::FromEuler(Vec3(0)), up = math::FromEuler(Vec3(0, 80, 0));
    const Quat start = math::FromEuler(Vec3(10, 0, 0)), end = math::FromEuler(Vec3(50, 0, 0));
    struct Case {
        const SkeletonClip* clip;
        float t;
        Quat expected;
        float tolerance;
    };
    const Case cases[] = {
        {&loop, 0.5f, up, 0.01f},
        {&loop, 1.0f, zero, 0.01f},   // a whole loop later: back at the first key
        {&loop, 2.5f, up, 0.01f},     // loops counted by the whole part
        {&once, 0.0f, start, 0.01f},  // before the first key: held
        {&once, 1.0f, end, 0.01f},
        {&once, 7.0f, end, 0.01f},  // past the end: held
    };
    SkeletonPose pose;
    for (const Case& c : cases) {
        c.clip->Sample(c.t, pose);
        EXPECT_LT(Angle(pose.rotation[static_cast<size_t>(B::Head)], c.expected), c.tolerance)
            << c.clip->name << " at " << c.t;
        EXPECT_LT(Angle(pose.rotation[static_cast<size_t>(B::Chest)], zero), 1e-3f)
            << "a bone without keys stands";
    }
    // Between the last key and the first of the next loop the turn goes back down, the short
    // way and eased: three quarters of the way from 0.5 to 1.0 is past the middle of it.
    loop.Sample(0.875f, pose);
    const float fromUp = Angle(pose.rotation[static_cast<size_t>(B::Head)], up);
    EXPECT_GT(fromUp, 40);
    EXPECT_LT(fromUp, 80);
    // A key given again at the same time replaces the first.
    once.Key(B::Head, 0.75f, Vec3(-20, 0, 0));
    once.Sample(1.0f, pose);
    EXPECT_LT(Angle(pose.rotation[static_cast<size_t>(B::Head)], math::FromEuler(Vec3(-20, 0, 0))),
              0.01f);
}

TEST(SkeletonClip, RootKeysMoveAndTurnTheWholeBody) {
    SkeletonClip rise("Rise", false);
    rise.RootKey(0, Vec3(0, -0.8f, 0), Vec3(-90, 0, 0)).RootKey(1, Vec3(0), Vec3(0));
    SkeletonPose pose;
    rise.Sample(0, pose);
    BoneMatrices bones{};
    Skeleton::Evaluate(pose, bones);
    // Lying on the back: the head is at the pelvis's height, behind it.
    const Vec3 pelvis = JointAt(bones, B::Pelvis), head = JointAt(bones, B::Head);
    EXPECT_NEAR(pelvis.y, Skeleton::Joint(B::Pelvis).y - 0.8f, 1e-4f);
    EXPECT_NEAR(head.y, pelvis.y, 1e-3f);
    EXPECT_LT(head.z, pelvis.z - 0.5f);
    rise.Sample(1, pose);
    Skeleton::Evaluate(pose, bones);
    ExpectNear(JointAt(bones, B::Head), Skeleton::Joint(B::Head), 1e-4f, "standing again");
}

TEST(ClipSet, ExactNamesBeatPrefixesAndTheLongestPrefixWins) {
    auto clip = [](const char* name) { return std::make_shared<SkeletonClip>(name, true); };
    ClipSet set("Test");
    set.Bind("Death", clip("exact"));
    set.BindPrefix("Death", clip("death"));
    set.BindPrefix("Dea", clip("short"));
    set.BindPrefix("Dance", clip("dance"));
    struct Case {
        const char* state;
        const char* clip;  // null: no binding
    };
    const Case withoutFallback[] = {
        {"Death", "exact"},  {"Death3", "death"}, {"Deaf", "short"},
        {"Dance5", "dance"}, {"Idle", nullptr},   {"", nullptr},
    };
    for (const Case& c : withoutFallback) {
        const ClipBinding* b = set.Find(c.state);
        if (!c.clip) {
            EXPECT_EQ(b, nullptr) << c.state;
            continue;
        }
        ASSERT_NE(b, nullptr) << c.state;
        EXPECT_EQ(b->clip->name, c.clip) << c.state;
    }
    set.SetFallback(clip("stand"));
    ASSERT_NE(set.Find("Idle"), nullptr);
    EXPECT_EQ(set.Find("Idle")->clip->name, "stand");

    // Sets are found by name; a set registered again under a name replaces the first.
    ClipSet::Register(std::make_shared<ClipSet>("SkeletonTestSet"));
    auto second = std::make_shared<ClipSet>("SkeletonTestSet");
    second->SetFallback(clip("second"));
    ClipSet::Register(second);
    EXPECT_EQ(ClipSet::Named("SkeletonTestSet"), second);
    EXPECT_EQ(ClipSet::Named("NoSuchSet"), nullptr);
}

// A body on an animator of two states, "Stand" and "Reach" (the right arm raised), switched by a
// bool, with the reach blended towards a wave by a float.
class SkeletonAnimatorTest : public ::testing::Test {
  protected:
    static constexpr float kFade = 0.2f;

    void SetUp() override {
        auto controller = std::make_shared<AnimatorController>("Body");
        controller->AddBool("Reach");
        controller->AddFloat("Wave");
        controller->AddState("Stand", 1.0f, true);
        controller->AddState("Reach", 1.0f, true);
        controller->SetDefaultState("Stand");
        controller->AddTransition("Stand", "Reach").When("Reach", AnimatorConditionMode::If);
        controller->AddTransition("Reach", "Stand").When("Reach", AnimatorConditionMode::IfNot);
        controller->Resolve();

        auto stand = std::make_shared<SkeletonClip>("Stand", true);
        stand->Key(B::UpperArmR, 0, Vec3(0));
        auto reach = std::make_shared<SkeletonClip>("Reach", true);
        reach->Key(B::UpperArmR, 0, Vec3(0, 0, 90));
        auto wave = std::make_shared<SkeletonClip>("Wave", true);
        wave->Key(B::UpperArmR, 0, Vec3(0, 0, 170));
        auto set = std::make_shared<ClipSet>("SkeletonAnimatorTest");
        set->Bind("Stand", stand);
        ClipBinding& b = set->Bind("Reach", reach);
        b.blendTo = wave;
        b.blendParameter = "Wave";
        ClipSet::Register(set);

        // Made inactive, so that the set's name is in place when the body wakes.
        GameObject* o = tw_->CreateObject("Body");
        o->SetActive(false);
        animator_ = o->AddComponent<Animator>();
        animator_->SetController(controller);
        skeleton_ = o->AddComponent<SkeletonAnimator>();
        skeleton_->clipSet = "SkeletonAnimatorTest";
        skeleton_->fadeSeconds = kFade;
        o->SetActive(true);
        tw_.Frames(2);
    }

    // The right arm's raise in degrees (0 hanging, 90 straight out).
    float ArmRaise() {
        const Quat q = skeleton_->Pose().rotation[static_cast<size_t>(B::UpperArmR)];
        return Angle(q, Quat(1, 0, 0, 0));
    }

    test::TestWorld tw_{1};
    Animator* animator_ = nullptr;
    SkeletonAnimator* skeleton_ = nullptr;
};

TEST_F(SkeletonAnimatorTest, AChangeOfStateCrossFadesFromTheOldClip) {
    EXPECT_EQ(skeleton_->clipName(), "Stand");
    EXPECT_NEAR(ArmRaise(), 0, 0.5f);
    animator_->SetBool("Reach", true);
    tw_.Frame();
    EXPECT_EQ(skeleton_->clipName(), "Reach");
    EXPECT_LT(skeleton_->fade(), 0.2f);
    EXPECT_LT(ArmRaise(), 15) << "the new clip is only just fading in";
    const int half = static_cast<int>(kFade * 60 / 2);
    tw_.Frames(half);
    EXPECT_GT(ArmRaise(), 20);
    EXPECT_LT(ArmRaise(), 70) << "half way through the fade, half way up";
    tw_.Frames(half + 2);
    EXPECT_FLOAT_EQ(skeleton_->fade(), 1.0f);
    EXPECT_NEAR(ArmRaise(), 90, 0.5f);
    // Back again: the fade starts from the reach.
    animator_->SetBool("Reach", false);
    tw_.Frames(2);
    EXPECT_GT(ArmRaise(), 60);
    tw_.Frames(30);
    EXPECT_NEAR(ArmRaise(), 0, 0.5f);
}

TEST_F(SkeletonAnimatorTest, AFloatParameterBlendsTheSecondClipIn) {
    animator_->SetBool("Reach", true);
    tw_.Frames(30);
    struct Case {
        float wave;
        float raise;
    };
    for (const Case c : {Case{0, 90}, Case{0.5f, 130}, Case{1, 170}, Case{4, 170}, Case{-1, 90}}) {
        animator_->SetFloat("Wave", c.wave);
        tw_.Frame();
        EXPECT_NEAR(ArmRaise(), c.raise, 1.0f) << "wave " << c.wave;
    }
    // The bones follow the pose: the hand rises above the shoulder once the wave is full.
    animator_->SetFloat("Wave", 1);
    tw_.Frame();
    const BoneMatrices& bones = skeleton_->Bones();
    EXPECT_GT(JointAt(bones, B::HandR).y, Skeleton::Joint(B::UpperArmR).y + 0.4f);
}

}  // namespace
}  // namespace ks
