// The contestants as people in the real scene: each has a skeleton on its animator and a body
// in looks of its own, the clips bound to every state they play, the suit's number read from its
// label, and a shot contestant's body that goes limp on the limp stage without touching the
// game's physics, then stands again on a reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "characters/BotController.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "content/ragdoll/HumanClips.h"
#include "content/ragdoll/LimpBody.h"
#include "content/ragdoll/LimpStage.h"
#include "gameflow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipSet.h"
#include "platform/animation/SkeletonAnimator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/HumanBodyRenderer.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using ks::HumanBone;
using ks::test::TestWorld;

// The angle in degrees between two unit rotations. q and -q are the same rotation, hence the
// absolute value of the dot product; rounding can push it just above 1, where acos gives NaN,
// hence the min. A dot of 0.5 gives acos 60 degrees, doubled to 120.
float Angle(const ks::Quat& a, const ks::Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// The first body among the contestant's object and its children, or null when there is no
// contestant or no body, so callers assert on the result before using it.
ks::HumanBodyRenderer* BodyOf(CharacterBase* c) {
    std::vector<ks::HumanBodyRenderer*> found;
    if (c) c->gameObject().GetComponentsInChildren(found);
    return found.empty() ? nullptr : found.front();
}

TEST(HumanClips, EveryStateTheContestantsPlayHasItsClip) {
    const auto set = RegisterHumanClips();
    // The set returned must be the very one registered under the name, not an equal copy.
    ASSERT_EQ(ks::ClipSet::Named(kHumanClips), set);
    struct Case {
        const char* state;
        const char* clip;
        const char* blendParameter;  // "" when the binding blends nothing in
    };
    // States may share a clip, as Death1 and Death5 do, while the dances each have their own. The
    // last row is a state with no clip of its own: Find must still answer it, with Idle, instead
    // of null.
    const Case cases[] = {
        {"Idle", "Idle", ""},
        {"Run", "Jog", "MoveSpeed"},
        {"MoveOver3", "Stumble", ""},
        {"Tumble", "Tumble", ""},
        {"Death1", "Shot", ""},
        {"Death5", "Shot", ""},
        {"Lying", "Lying", ""},
        {"Dance1", "Win1", ""},
        {"Dance5", "Win5", ""},
        {"Win3", "Win3", ""},
        {"Sit", "Seat", ""},
        {"Jump", "Jump", ""},
        {"FallingDown", "FallThroughGlass", ""},
        {"GetUpProne", "GetUpProne", ""},
        {"GetUpSupine", "GetUpSupine", ""},
        {"Grounded Directional", "Idle", "Forward"},
        {"SomethingElse", "Idle", ""},
    };
    for (const Case& c : cases) {
        const ks::ClipBinding* b = set->Find(c.state);
        ASSERT_NE(b, nullptr) << c.state;
        EXPECT_EQ(b->clip->name, c.clip) << c.state;
        EXPECT_EQ(b->blendParameter, c.blendParameter) << c.state;
    }
    // The directional state takes a second parameter for turning, which the table has no column
    // for.
    EXPECT_EQ(set->Find("Grounded Directional")->turnParameter, "Turn");
    EXPECT_EQ(set->Find("Run")->blendTo->name, "Run");
}

// Each dance is sampled at the same point, 0.25, and all ten pairs are compared.
TEST(HumanClips, TheFiveDancesAreFiveDifferentDances) {
    const auto set = RegisterHumanClips();
    std::vector<ks::SkeletonPose> poses(5);
    for (int i = 0; i < 5; ++i)
        set->Find("Dance" + std::to_string(i + 1))
            ->clip->Sample(0.25f, poses[static_cast<size_t>(i)]);
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            // The largest angle by which any single bone differs between the two poses. One bone
            // more than 25 degrees apart is enough to tell two dances apart; the other bones may
            // agree.
            float most = 0;
            for (int bone = 0; bone < ks::kHumanBoneCount; ++bone)
                most = std::max(
                    most, Angle(poses[static_cast<size_t>(a)].rotation[static_cast<size_t>(bone)],
                                poses[static_cast<size_t>(b)].rotation[static_cast<size_t>(bone)]));
            EXPECT_GT(most, 25) << "dances " << a + 1 << " and " << b + 1;
        }
}

// The light scene, started, with the crowd at the start line.
class HumanBodies : public ::testing::Test {
  protected:
    // The game is started out of the tutorial, since the tests need play under way. The thirty
    // frames after it are half a second at 60 frames a second.
    void SetUp() override {
        LoadGameScene(tw_.world(), GameLaunch{});
        tw_.Frames(3);
        GameManager::Instance->StartGameFromTut();
        tw_.Frames(30);
    }
    // Contestants that still exist, in the manager's order; references whose object is gone are
    // left out. Tests take the last one as their bot and check the cast, because the list holds
    // the player too.
    std::vector<CharacterBase*> Crowd() {
        std::vector<CharacterBase*> out;
        for (const auto& ref : CharacterManager::Instance->allCharacters)
            if (CharacterBase* c = ref.get()) out.push_back(c);
        return out;
    }
    // A fixed seed keeps the random draws the same from run to run.
    TestWorld tw_{5};
};

TEST_F(HumanBodies, EveryContestantIsAPersonAndThePlayerStandsOut) {
    const auto crowd = Crowd();
    ASSERT_GT(crowd.size(), 10u);
    PlayerBase* player = PlayerBase::Instance.get();
    ASSERT_NE(player, nullptr);
    ks::HumanBodyRenderer* playerBody = BodyOf(player);
    ASSERT_NE(playerBody, nullptr);
    // Both counts cover the bots only; the player is skipped before they are raised.
    int capped = 0, differentSkins = 0;
    for (CharacterBase* c : crowd) {
        ks::HumanBodyRenderer* body = BodyOf(c);
        ASSERT_NE(body, nullptr) << c->gameObject().name();
        ASSERT_NE(body->skeleton.get(), nullptr);
        // Its skeleton follows its own animator, and the suit wears the contestant's material.
        EXPECT_EQ(body->skeleton->GetComponent<ks::Animator>(), c->anim.get());
        EXPECT_EQ(body->sharedMaterial, c->normalMat);
        // The suit shows the number its label shows.
        int digits[3];
        // Digits fills the array and returns how many it wrote. The number is rebuilt and compared
        // as text, so 4, 5, 6 must match the label "456". This holds for labels from 100 up: a
        // padded "045" would be rebuilt as "45" and fail.
        const int n = body->Digits(digits);
        ASSERT_EQ(n, 3) << c->indexText->text;
        EXPECT_EQ(std::to_string(digits[0] * 100 + digits[1] * 10 + digits[2]), c->indexText->text);
        if (c == player) continue;
        capped += body->cap ? 1 : 0;
        // Only the red channel is compared. A different red proves a different skin; a skin that
        // differs in green or blue alone is not counted.
        differentSkins += body->skinColor.r != playerBody->skinColor.r ? 1 : 0;
        EXPECT_NE(body->SlotColor(ks::BodySlot::Suit).r,
                  playerBody->SlotColor(ks::BodySlot::Suit).r)
            << "the player's suit is a colour of its own";
        // A bot may wear a cap, or share the player's hair colour in red and green, but not both
        // at once.
        EXPECT_FALSE(body->cap && body->hairColor.r == playerBody->hairColor.r &&
                     body->hairColor.g == playerBody->hairColor.g)
            << "nobody else wears the player's cap";
    }
    EXPECT_TRUE(playerBody->cap);
    EXPECT_GT(capped, 0);
    // The size less one is the number of bots. With 10 bots, between 1 and 9 of them must wear a
    // cap.
    EXPECT_LT(capped, static_cast<int>(crowd.size()) - 1) << "some wear hair, some caps";
    EXPECT_GT(differentSkins, 0);
}

TEST_F(HumanBodies, RunnersRunWithSwingingLegs) {
    auto* bot = dynamic_cast<BotController*>(Crowd().back());
    ASSERT_NE(bot, nullptr);
    ks::SkeletonAnimator* skeleton = BodyOf(bot)->skeleton.get();
    // Start values beyond any angle, so the first jogging frame replaces both.
    float lowest = 1e9f, highest = -1e9f;
    bool ran = false;
    for (int f = 0; f < 60 * 8; ++f) {
        tw_.Frame();
        // Frames in which another clip plays are left out, so only the stride itself can widen the
        // range.
        if (skeleton->clipName() != "Jog") continue;
        ran = true;
        // The left thigh swings forward and back through the stride.
        const ks::Quat q = skeleton->Pose().rotation[static_cast<size_t>(HumanBone::UpperLegL)];
        const float pitch = ks::math::ToEuler(q).x;
        // Angles above 180 are folded to negative ones, so that a swing through zero reads as one
        // range: 350 becomes -10, while 20 stays 20. Unfolded, a thigh on one side of zero would
        // look almost a full turn away from the other.
        const float signed_ = pitch > 180 ? pitch - 360 : pitch;
        lowest = std::min(lowest, signed_);
        highest = std::max(highest, signed_);
    }
    ASSERT_TRUE(ran) << "no bot ran in eight seconds";
    // Both bounds must be passed, so the thigh has to swing to either side of zero; a leg held at
    // one angle fails.
    EXPECT_LT(lowest, -10);
    EXPECT_GT(highest, 5);
}

TEST_F(HumanBodies, AShotBodyGoesLimpOffTheGamesPhysicsAndStandsAgainOnAReset) {
    auto* bot = dynamic_cast<BotController*>(Crowd().back());
    ASSERT_NE(bot, nullptr);
    ks::HumanBodyRenderer* body = BodyOf(bot);
    auto* limp = body->transform().parent()->gameObject().GetComponent<LimpBody>();
    ASSERT_NE(limp, nullptr);
    // Taken before the shot, as the baseline the count is compared with once the body is limp.
    const int gameBodies = tw_->Service<ks::PhysicsWorld>().bodyCount();
    const ks::Vec3 feet = bot->transform().position();

    // This call decides how the body falls: without it the shot contestant would play its Shot
    // clip and never be held by a rig, as the last test checks.
    body->Bones();  // on screen, as the renderer would ask
    // The hit is delivered directly, without a bullet's flight; the two frames after it let the
    // death and the limp body take effect.
    bot->OnBulletMoveComplete(false);
    tw_.Frames(2);
    ASSERT_TRUE(bot->isDeath);
    EXPECT_TRUE(limp->limp());
    EXPECT_TRUE(body->held());
    ASSERT_NE(tw_->FindService<LimpStage>(), nullptr);
    EXPECT_EQ(tw_->FindService<LimpStage>()->rigCount(), 1);
    EXPECT_EQ(tw_->Service<ks::PhysicsWorld>().bodyCount(), gameBodies)
        << "the limp rig's bodies are not in the game's physics";
    EXPECT_EQ(body->SlotColor(ks::BodySlot::Suit).r, bot->deadMat->color.r) << "dressed dead";

    tw_.Seconds(3);
    // Down on the ground, near where it stood: the head's joint lies low.
    const ks::Mat4 world = body->transform().localToWorldMatrix();
    // Column 3 of a bone's matrix is its position in the body's own space; the body's world matrix
    // carries it into the scene, where it can be compared with the feet.
    const ks::Vec3 head(world * body->Bones()[static_cast<size_t>(HumanBone::Head)][3]);
    EXPECT_LT(head.y - feet.y, 0.5f);
    // The height is set to zero, so this measures only how far the head lies from the old standing
    // spot along the ground.
    EXPECT_LT(glm::length(ks::Vec3(head.x - feet.x, 0, head.z - feet.z)), 2.5f);

    // Standing again, it hands its rig back (others may be falling by now: the game plays on).
    LimpStage* stage = tw_->FindService<LimpStage>();
    const int lying = stage->rigCount();
    bot->ResetState();
    tw_.Frame();
    EXPECT_FALSE(limp->limp());
    EXPECT_FALSE(body->held());
    EXPECT_EQ(stage->rigCount(), lying - 1);

    // Shot again: the stage's rig falls again, from where the contestant stands now.
    tw_.Seconds(1);
    // Read anew, because the contestant may have moved in the second since its reset; the old spot
    // would make the limits below meaningless.
    const ks::Vec3 again = bot->transform().position();
    // The bones are asked for again before the second shot, so that the body counts as looked at
    // and falls limp once more.
    body->Bones();
    bot->OnBulletMoveComplete(false);
    tw_.Frames(2);
    EXPECT_TRUE(limp->limp());
    const ks::Mat4 standing = body->transform().localToWorldMatrix();
    const ks::Vec3 risen(standing * body->Bones()[static_cast<size_t>(HumanBone::Head)][3]);
    // Two frames into the fall the head must still be more than 1.2 above the feet. A rig that
    // carried on from its earlier lying pose would have it below 0.5.
    EXPECT_GT(risen.y - again.y, 1.2f) << "it starts from standing";
    tw_.Seconds(3);
    const ks::Mat4 down = body->transform().localToWorldMatrix();
    const ks::Vec3 fallen(down * body->Bones()[static_cast<size_t>(HumanBone::Head)][3]);
    EXPECT_LT(fallen.y - again.y, 0.5f);
    EXPECT_LT(glm::length(ks::Vec3(fallen.x - again.x, 0, fallen.z - again.z)), 2.5f);
}

// The counterpart of the test above: nothing asks for the bones before the shot, so the body is
// not held and its skeleton plays the Shot clip instead.
TEST_F(HumanBodies, ABodyNobodyLooksAtKeepsItsClipWhenShot) {
    auto* bot = dynamic_cast<BotController*>(Crowd().back());
    ASSERT_NE(bot, nullptr);
    ks::HumanBodyRenderer* body = BodyOf(bot);
    bot->OnBulletMoveComplete(false);
    tw_.Frames(2);
    ASSERT_TRUE(bot->isDeath);
    EXPECT_FALSE(body->held());
    EXPECT_EQ(body->skeleton->clipName(), "Shot");
}

}  // namespace
