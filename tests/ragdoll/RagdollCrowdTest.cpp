// The ragdoll crowd manager: the two-row start line for 12 and for 9 contestants, the player
// left in place but hidden and shown, who is collected, removal, and the reset of a crowd.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ragdoll/BotHumanController.h"
#include "ragdoll/CharacterHumanManager.h"
#include "ragdoll/PlayerHumanBase.h"
#include "ragdoll/RagdollCrowdFixture.h"

namespace {

using ks::RagdollBone;
using ks::Vec3;
using ks::test::MakeRagdollContestant;
using ks::test::MakeRagdollGround;
using ks::test::TestWorld;

// Checks the ragdoll crowd manager in a small world that Crowd builds: ground, manager, one player
// and the bots, followed by one frame. Expected works out where a list index may stand, and
// ExpectTwoRows compares that with the bots' positions; it checks ranges because the sideways
// steps are drawn at random. The tests then lay out, remove, kill or reset members and look at the
// manager's two lists: allCharacters keeps a removed contestant, characterRemaining loses it.
constexpr Vec3 kPlayerSpot{5, 0, 5};

// Members are stored in creation order with the player at index 0, so hiddenIndex and the indices
// in the tests count the same way and a bot's index is also the number in its name.
struct Crowd {
    // The player first, then `n - 1` bots, below one manager.
    Crowd(TestWorld& tw, int n, int hiddenIndex = -1) {
        MakeRagdollGround(tw);
        manager = tw.Make("Crowd")->AddComponent<CharacterHumanManager>();
        ks::GameObject* parent = &manager->gameObject();
        player = MakeRagdollContestant<PlayerHumanBase>(tw, "Player", kPlayerSpot, parent, "Player")
                     .contestant;
        members.push_back(player);
        for (int i = 1; i < n; ++i) {
            // The bots all start on one spot at z 20, which belongs to neither row, so a bot that
            // the manager failed to move fails the row checks.
            auto bot = MakeRagdollContestant<BotHumanController>(tw, "Bot" + std::to_string(i),
                                                                 Vec3(0, 0, 20), parent, "Bot");
            members.push_back(bot.contestant);
            // Hiding happens before the first frame below, so the contestant is already inactive
            // when the manager gathers its crowd.
            if (i == hiddenIndex) bot.parts.root->SetActive(false);
        }
        // One frame lets the components start; the tests read a filled and laid out crowd straight
        // after construction.
        tw.Frame();
    }
    CharacterHumanManager* manager = nullptr;
    PlayerHumanBase* player = nullptr;
    std::vector<CharacterHumanBase*> members;
};

// Where the layout puts list position i of n, as |x| bounds, the side and the row's z.
struct Spot {
    float minAbsX, maxAbsX;
    int side;  // -1 left, +1 right, 0 the middle
    float z;
};

// The last nine indices form the back row and whatever comes before them the front row. For n = 12
// the front holds 0 to 2 and the back 3 to 11; for n = 9 the limit is -1, so there is no front
// row. Example: i = 5 of 12 arrives with backCounter 3, giving 2 steps, |x| from 1.2 to 1.8, the
// left side and z -1.
Spot Expected(int i, int n, int backCounter) {
    const bool front = i <= n - 10;
    const int k = front ? i : backCounter;
    // Integer division pairs the places around the middle: k = 0 gives 0 steps, 1 and 2 give 1, 3
    // and 4 give 2. Odd k then goes left and even k right.
    const float steps = static_cast<float>((k + 1) / 2);
    const float lo = front ? 0.4f : 0.6f;
    const float hi = front ? 0.7f : 0.9f;
    const int side = steps == 0 ? 0 : (k % 2 != 0 ? -1 : 1);
    return {lo * steps, hi * steps, side, front ? 0.0f : -1.0f};
}

void ExpectTwoRows(const Crowd& crowd, int n) {
    // The back row counts from 1, not 0, so no bot is expected in its middle. The counter advances
    // only for back row indices; the 0 passed for a front row index is ignored by Expected.
    int k = 1;
    for (int i = 1; i < n; ++i) {
        const Spot s = Expected(i, n, i > n - 10 ? k++ : 0);
        const Vec3 at = crowd.members[static_cast<size_t>(i)]->transform().position();
        EXPECT_FLOAT_EQ(at.z, s.z) << "n " << n << " index " << i;
        // The small margin absorbs float rounding when a drawn step lands on the edge of its
        // range.
        EXPECT_GE(std::abs(at.x), s.minAbsX - 1e-5f) << "n " << n << " index " << i;
        EXPECT_LE(std::abs(at.x), s.maxAbsX + 1e-5f) << "n " << n << " index " << i;
        if (s.side != 0) {
            EXPECT_EQ(at.x < 0 ? -1 : 1, s.side) << "n " << n << " index " << i;
        }
    }
}

TEST(CharacterHumanManager, LinesTheCrowdUpInTwoRows) {
    // Twelve gives both rows, nine gives a back row alone.
    for (int n : {12, 9}) {
        TestWorld tw;
        Crowd crowd(tw, n);
        // The player counts as a member of the crowd even though the layout leaves it where it is.
        ASSERT_EQ(crowd.manager->allCharacters.size(), static_cast<size_t>(n));
        ExpectTwoRows(crowd, n);
        EXPECT_EQ(crowd.player->transform().position(), kPlayerSpot) << "the player is not moved";
        // The bodies stand at their characters' places, give or take a neighbour's shove: the
        // drawn steps may put two neighbours closer than two bodies' width.
        tw.Seconds(1);
        for (CharacterHumanBase* c : crowd.members) {
            const Vec3 pelvis = c->ragdollRig->BonePosition(RagdollBone::Pelvis);
            const Vec3 at = c->transform().position();
            EXPECT_NEAR(pelvis.x, at.x, 0.25f);
            EXPECT_NEAR(pelvis.z, at.z, 0.25f);
            EXPECT_GT(c->ragdollRig->BonePosition(RagdollBone::Head).y, 1.5f);
        }
    }
}

TEST(CharacterHumanManager, TheFrontRowsMiddleIsIndexZeroWhenItIsABot) {
    TestWorld tw;
    Crowd crowd(tw, 12);
    // The tag is what exempts the player from the layout, so it has to change before the positions
    // are drawn again.
    crowd.player->gameObject().SetTag("Bot");  // index 0 is now laid out too
    crowd.manager->RandomCharacterPosition();
    // Index 0 is zero steps from the middle, so x is exactly 0 whatever step width is drawn.
    EXPECT_FLOAT_EQ(crowd.members[0]->transform().position().x, 0);
    EXPECT_FLOAT_EQ(crowd.members[0]->transform().position().z, 0);
    ExpectTwoRows(crowd, 12);
}

TEST(CharacterHumanManager, ThePlayerIsHiddenAndShownWithTheOthers) {
    TestWorld tw;
    Crowd crowd(tw, 12);
    bool ran = false;
    // The routine is due at 0.5 s and the test waits a full second, so it can stay unrun only if
    // the layout call cancelled it.
    crowd.player->Invoke([&ran] { ran = true; }, 0.5f);
    crowd.manager->RandomCharacterPosition();
    tw.Seconds(1);
    EXPECT_FALSE(ran) << "hiding ended the player's routines";
    EXPECT_TRUE(crowd.player->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(crowd.player->transform().position(), kPlayerSpot);
}

TEST(CharacterHumanManager, CollectsOnlyTheActiveAndRemovesOnce) {
    TestWorld tw;
    Crowd crowd(tw, 6, 3);
    ASSERT_EQ(crowd.manager->allCharacters.size(), 5u) << "the hidden contestant is not collected";
    for (const auto& c : crowd.manager->allCharacters) EXPECT_NE(c.get(), crowd.members[3]);
    CharacterHumanBase* leaving = crowd.members[2];
    // The second call for the same contestant must change nothing: the remaining count goes from 5
    // to 4 and stays there.
    crowd.manager->RemoveCharacterBase(leaving);
    crowd.manager->RemoveCharacterBase(leaving);
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 4u);
    EXPECT_EQ(crowd.manager->allCharacters.size(), 5u);
}

TEST(CharacterHumanManager, ResetAllEnemyStandsTheDeadUpAndRefillsTheList) {
    TestWorld tw;
    Crowd crowd(tw, 12);
    // Indices 1, 3, 5, 7, 9 and 11 die, which leaves 6 of the 12, the player among them.
    for (int i = 1; i < 12; i += 2) crowd.members[static_cast<size_t>(i)]->Death(true);
    tw.Seconds(3);
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 6u);
    crowd.manager->ResetAllEnemy();
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 12u);
    // The reset has to lay the crowd out again as well, since the bodies have had three seconds to
    // fall.
    ExpectTwoRows(crowd, 12);
    tw.Seconds(1);
    for (int i = 1; i < 12; ++i) {
        // The cast holds because only index 0 is a player and the loop starts at 1.
        auto* bot = static_cast<BotHumanController*>(crowd.members[static_cast<size_t>(i)]);
        EXPECT_FALSE(bot->isDeath);
        // A reset bot is alive but still held in place; it must not walk off before a race starts.
        EXPECT_FALSE(bot->isCanMove);
        EXPECT_EQ(bot->ragdollRig->state(), ks::RagdollState::Alive);
        EXPECT_GT(bot->ragdollRig->BonePosition(RagdollBone::Head).y, 1.5f) << "index " << i;
    }
}

}  // namespace
