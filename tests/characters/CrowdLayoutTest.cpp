// The crowd manager's layouts: the ragged start block and the candy-mode seats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "support/TestWorld.h"

namespace {

using ks::Vec3;

struct Crowd {
    explicit Crowd(int bots, uint64_t seed = 3) : tw(seed) {
        ks::Tags::Register("Player");
        ks::Tags::Register("Bot");
        ks::GameObject* root = tw.Make("CharacterManager");
        manager = root->AddComponent<CharacterManager>();
        manager->maxCharPerRow = 5;
        manager->minDisBetweenTwoChar = 0.4f;
        manager->maxDisBetweenTwoChar = 0.7f;
        ks::GameObject* p = tw.Make("Player", root);
        p->SetTag("Player");
        p->transform().SetPosition(kPlayerSpot);
        members.push_back(p->AddComponent<CharacterBase>());
        for (int i = 0; i < bots; ++i) {
            ks::GameObject* b = tw.Make("Bot" + std::to_string(i), root);
            b->SetTag("Bot");
            b->transform().SetPosition(Vec3(50, 0, 50));
            members.push_back(b->AddComponent<CharacterBase>());
        }
        tw.Frame();
    }
    static constexpr Vec3 kPlayerSpot{0, 0, 2};
    ks::test::TestWorld tw;
    CharacterManager* manager = nullptr;
    std::vector<CharacterBase*> members;
};

TEST(CharacterManager, StartBlockRowsAndColumns) {
    Crowd crowd(9);
    ASSERT_EQ(crowd.manager->allCharacters.size(), 10u);
    crowd.manager->RandomCharacterPosition();
    struct Seat {
        int steps;  // signed column steps; 0: the first column, jittered in [-0.5, 0.5]
        int row;
    };
    // Index 1..9; the player at index 0 counts for the row breaks but is not placed.
    const Seat seats[] = {{0, 0}, {1, 0},  {-1, 0}, {2, 0}, {0, 1},
                          {1, 1}, {-1, 1}, {2, 1},  {-2, 1}};
    for (int i = 1; i <= 9; ++i) {
        const Seat& s = seats[i - 1];
        const Vec3 p = crowd.members[static_cast<size_t>(i)]->transform().position();
        EXPECT_FLOAT_EQ(p.y, 0) << i;
        if (s.steps == 0) {
            EXPECT_LE(std::abs(p.x), 0.5f) << i;
        } else {
            const float r = p.x / static_cast<float>(s.steps);
            EXPECT_GE(r, 0.6f - 1e-5f) << i;
            EXPECT_LE(r, 0.9f + 1e-5f) << i;
        }
        if (s.row == 0) {
            EXPECT_FLOAT_EQ(p.z, 0) << i;
        } else {
            EXPECT_GE(p.z, -1.5f * s.row - 1e-5f) << i;
            EXPECT_LE(p.z, -0.7f * s.row + 1e-5f) << i;
        }
    }
    EXPECT_EQ(crowd.members[0]->transform().position(), Crowd::kPlayerSpot);
}

// With a body spacing, no two bodies of the start block stand closer than it, the player's
// spot included, over many draws; a spot moves only back, and only when it crowds another.
TEST(CharacterManager, StartBlockKeepsBodiesApart) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Crowd crowd(24, seed);
        crowd.manager->minBodySpacing = 0.7f;
        crowd.members[0]->transform().SetPosition(Vec3(0.2f, 0, 0));  // in the front row
        crowd.manager->ResetAllEnemy();
        for (size_t i = 0; i < crowd.members.size(); ++i) {
            const Vec3 a = crowd.members[i]->transform().position();
            EXPECT_LE(a.z, 0.0f + 1e-5f) << "seed " << seed << ", " << i;
            for (size_t j = i + 1; j < crowd.members.size(); ++j) {
                const Vec3 b = crowd.members[j]->transform().position();
                EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 0.7f - 1e-4f)
                    << "seed " << seed << ", " << i << " and " << j;
            }
        }
    }
}

// The bridge's platform hides the contestants it has no spot for; showing the whole crowd
// again (the next light race) brings every one of them back, although the crowd counted as
// shown all along.
TEST(CharacterManager, ShowingTheCrowdAfterTheBridgeBringsEveryoneBack) {
    Crowd crowd(9);
    crowd.manager->SetActiveAllCharacter(true);
    crowd.manager->OrderCharacter_GlassBrideMode({Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, 3, 11);
    EXPECT_FALSE(crowd.members[5]->gameObject().activeSelf());
    crowd.manager->SetActiveAllCharacter(true);
    for (size_t i = 0; i < crowd.members.size(); ++i)
        EXPECT_TRUE(crowd.members[i]->gameObject().activeSelf()) << i;
    // Hiding still acts once only, as before: a first hide of a shown crowd is applied, a
    // second changes nothing.
    crowd.manager->SetActiveAllCharacter(false);
    EXPECT_FALSE(crowd.members[0]->gameObject().activeSelf());
    crowd.members[0]->gameObject().SetActive(true);
    crowd.manager->SetActiveAllCharacter(false);
    EXPECT_TRUE(crowd.members[0]->gameObject().activeSelf());
}

TEST(CharacterManager, CandySeats) {
    Crowd crowd(8);
    crowd.manager->OrderCharacter_CandyCutMode();
    const Vec3 seats[] = {{0, 0, 0},  {-4, 0, 0}, {4, 0, 0},  {-8, 0, 0}, {0, 0, 5},
                          {-4, 0, 5}, {4, 0, 5},  {-8, 0, 5}, {0, 0, 10}};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(crowd.members[i]->transform().position(), seats[i]) << i;
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 9u);
}

}  // namespace
