// The finish line ranks bots in order of arrival; the player and things that are not
// contestants do not count, and a bot that comes back through the line advances the counter
// without winning twice.
#include <gtest/gtest.h>

#include <memory>

#include "characters/CharacterBase.h"
#include "characters/FinishLine.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestWorld.h"

namespace {

// A contestant that remembers the rank it was given.
class RankedContestant : public CharacterBase {
    KS_COMPONENT(RankedContestant, CharacterBase)

  public:
    int wins = 0;
    int rank = -1;
    void Win(int rankId) override {
        if (!isWin) {
            ++wins;
            rank = rankId;
        }
        CharacterBase::Win(rankId);
    }
};

KS_REFLECT(RankedContestant) {}

ks::BoxCollider* Arrival(ks::test::TestWorld& tw, const char* name, const char* tag,
                         bool contestant) {
    ks::Tags::Register(tag);
    ks::GameObject* o = tw.Make(name);
    o->SetTag(tag);
    auto* collider = o->AddComponent<ks::BoxCollider>();
    if (contestant)
        o->AddComponent<RankedContestant>()->baseData = std::make_shared<CharacterBaseData>();
    return collider;
}

TEST(FinishLineTest, BotsAreRankedInOrderOfArrival) {
    ks::test::TestWorld tw;
    auto* line = tw.Make("FinishLine")->AddComponent<FinishLine>();
    ks::BoxCollider* first = Arrival(tw, "first", "Bot", true);
    ks::BoxCollider* second = Arrival(tw, "second", "Bot", true);
    ks::BoxCollider* player = Arrival(tw, "player", "Player", true);
    ks::BoxCollider* crate = Arrival(tw, "crate", "Bot", false);
    tw.Frame();

    line->OnTriggerEnter(*first);
    line->OnTriggerEnter(*player);  // the player wins through its own trigger, not the line's
    line->OnTriggerEnter(*crate);   // tagged, but not a contestant
    line->OnTriggerEnter(*second);
    auto* a = first->GetComponent<RankedContestant>();
    auto* b = second->GetComponent<RankedContestant>();
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(b->rank, 2);
    EXPECT_FALSE(player->GetComponent<RankedContestant>()->isWin);
    EXPECT_EQ(line->rankIndex, 3);

    // Back through the line: the counter moves on, the bot does not win again.
    line->OnTriggerEnter(*first);
    EXPECT_EQ(line->rankIndex, 4);
    EXPECT_EQ(a->wins, 1);
    EXPECT_EQ(a->rank, 1);
}

TEST(FinishLineTest, ACorpsePushedOverTheLineTakesNoRankAndDoesNotWin) {
    ks::test::TestWorld tw;
    auto* line = tw.Make("FinishLine")->AddComponent<FinishLine>();
    ks::BoxCollider* corpse = Arrival(tw, "corpse", "Bot", true);
    ks::BoxCollider* runner = Arrival(tw, "runner", "Bot", true);
    tw.Frame();
    auto* dead = corpse->GetComponent<RankedContestant>();
    dead->Death(true);
    tw.Seconds(0.3);  // the bullet lands
    ASSERT_TRUE(dead->isDeath);

    line->OnTriggerEnter(*corpse);
    line->OnTriggerEnter(*runner);
    EXPECT_EQ(dead->wins, 0);
    EXPECT_FALSE(dead->isWin);
    EXPECT_EQ(runner->GetComponent<RankedContestant>()->rank, 1);
    // Nor does a direct win call make a corpse a winner.
    dead->CharacterBase::Win(5);
    EXPECT_FALSE(dead->isWin);
}

}  // namespace
