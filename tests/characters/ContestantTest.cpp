// Contestant rules: the moving test, death by bullet, bump thresholds, bot table draws, names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/BotController.h"
#include "characters/CharacterBase.h"
#include "characters/RandomName.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace {

using ks::Vec3;

// Checks the rules contestants live by: when one counts as moving, how a shot or a win settles its
// fate, who tumbles in a bump, how bots slow down and draw from their tables, and which names are
// handed out. Most cases build a small world without the game scene, set the contestant's flags
// directly, step time where the rule needs it and read the flags back. This helper fixes the
// moving distance at 1 and the bump speeds at 1 and 2, so the case tables can test values on
// either side of each limit.
CharacterBase* MakeContestant(ks::test::TestWorld& tw, const char* tag, Vec3 at) {
    ks::Tags::Register(tag);
    ks::GameObject* o = tw.Make(tag);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<CharacterBase>();
    auto data = std::make_shared<CharacterBaseData>();
    data->reachMovingDistance = 1.0f;
    data->reachPushBeforeCharacter = 1.0f;
    data->reachRelativeVelocity = 2.0f;
    c->baseData = data;
    return c;
}

// The cases add up to one rule: allowed to move, not a winner, and either running, tumbling or at
// least one unit away from the recorded spot.
TEST(CharacterBase, MovingByItsThreeConditions) {
    struct Case {
        const char* what;
        bool canMove, win, moving, falling;
        float drift;
        bool expected;
    };
    const Case cases[] = {
        {"not allowed to move", false, false, true, false, 0, false},
        {"winner running", true, true, true, false, 5, false},
        {"running", true, false, true, false, 0, true},
        {"tumbling", true, false, false, true, 0, true},
        {"standing on its spot", true, false, false, false, 0, false},
        {"shuffled a little", true, false, false, false, 0.99f, false},
        {"pushed one unit away", true, false, false, false, 1.0f, true},
        {"pushed far away", true, false, false, false, 3.0f, true},
    };
    for (const Case& c : cases) {
        ks::test::TestWorld tw;
        // Starting at z = 4 shows that the spot is the contestant's own place: measured from the
        // origin, a drift of 0 would already be 4 units and count as moving.
        CharacterBase* ch = MakeContestant(tw, "Bot", Vec3(0, 0, 4));
        tw.Frame();
        ch->isCanMove = c.canMove;
        ch->isWin = c.win;
        ch->isMoving = c.moving;
        ch->isFalling = c.falling;
        // Moves along x only, so the distance from the spot is the drift itself: 0.99 is still
        // standing, 1.0 is moving.
        ch->transform().SetPosition(Vec3(c.drift, 0, 4));
        EXPECT_EQ(ch->Moving(), c.expected) << c.what;
    }
}

TEST(CharacterBase, PauseMoveRecordsTheStandingSpot) {
    ks::test::TestWorld tw;
    CharacterBase* ch = MakeContestant(tw, "Bot", Vec3(0, 0, 0));
    tw.Frame();
    ch->isCanMove = true;
    ch->transform().SetPosition(Vec3(0, 0, 6));
    EXPECT_TRUE(ch->Moving());
    // The spot moves to where the contestant stands now, so the 6 units it had come no longer
    // count.
    ch->OnPauseMove();
    EXPECT_EQ(ch->GetPausePos(), Vec3(0, 0, 6));
    EXPECT_FALSE(ch->Moving());
}

int CountLines(const std::string& text) {
    int n = 0;
    for (const auto& line : ks::Log::Peek())
        if (line.text == text) ++n;
    return n;
}

TEST(CharacterBase, DeathIsCommittedOnce) {
    ks::test::TestWorld tw;
    CharacterBase* ch = MakeContestant(tw, "Bot", Vec3(0, 0, 0));
    tw.Frame();
    // This world has no bullet pool, so a shot that is accepted leaves this line in the log.
    // Counting the line counts the shots: three calls to Death must give one.
    const std::string flight = "CharacterBase: no bullet pool; the shot lands without a bullet";
    ch->Death(true);
    ch->Death(true);
    ch->Death(false);
    EXPECT_TRUE(ch->isTempDeath);
    EXPECT_FALSE(ch->isDeath);  // the bullet is still flying
    EXPECT_EQ(CountLines(flight), 1);
    // The shot lands after a delay even without a bullet; only then does the temporary death
    // become a real one.
    tw.Seconds(0.3);
    EXPECT_TRUE(ch->isDeath);
    EXPECT_EQ(ch->gameObject().layer(), ks::Layers::NameToLayer("Character"));
}

// Covers both orders: a win while the shot is under way, and a win before the shot is asked for.
TEST(CharacterBase, AWinCancelsTheBulletInFlightAndPreventsNewOnes) {
    ks::test::TestWorld tw;
    CharacterBase* ch = MakeContestant(tw, "Bot", Vec3(0, 0, 0));
    tw.Frame();
    ch->Death(true);
    ch->Win(1);
    // The same wait that completes a death in the test above, so a shot that was not cancelled
    // would show here.
    tw.Seconds(0.3);
    EXPECT_FALSE(ch->isDeath);
    EXPECT_TRUE(ch->isWin);

    CharacterBase* winner = MakeContestant(tw, "Bot", Vec3(3, 0, 0));
    tw.Frame();
    winner->Win(2);
    winner->Death(true);
    // The shot is refused at once, not started and cancelled later.
    EXPECT_FALSE(winner->isTempDeath);
    tw.Seconds(0.3);
    EXPECT_FALSE(winner->isDeath);
}

// A bot with a body and a capsule, floating (no gravity), with the default tuning.
BotController* MakeFreeBot(ks::test::TestWorld& tw) {
    ks::Tags::Register("Bot");
    ks::GameObject* o = tw.Make("Bot");
    o->SetTag("Bot");
    // There is no floor here; without gravity the bot does not fall, and its speed shows only how
    // it is driven.
    o->AddComponent<ks::Rigidbody>()->SetUseGravity(false);
    o->AddComponent<ks::CapsuleCollider>();
    auto* bot = o->AddComponent<BotController>();
    bot->baseData = std::make_shared<CharacterBaseData>();
    return bot;
}

// A bot that crosses the line running walks on the distance of its win walk, 1.5 to 4 units,
// and stops there: the speed it ran at does not carry it further.
TEST(BotController, TheWinWalkStopsAtItsEnd) {
    // Each seed gives the world's generator another sequence, so the limits are tried on more than
    // one draw.
    for (uint64_t seed : {1u, 2u, 3u}) {
        ks::test::TestWorld tw(seed);
        BotController* bot = MakeFreeBot(tw);
        ks::GameObject* o = &bot->gameObject();
        ks::Rigidbody* body = o->GetComponent<ks::Rigidbody>();
        tw.Frame();
        // At 5 units a second, a bot that kept its speed would cover 20 units in the 4 seconds
        // below, far past the limit of 4.
        body->SetVelocity(Vec3(0, 0, 5));
        tw.Frame();
        const float start = o->transform().position().z;
        bot->Win(1);
        tw.Seconds(4.0);  // the longest walk takes 4 x 0.5 s
        const float walked = o->transform().position().z - start;
        EXPECT_GE(walked, 1.5f - 0.01f) << "seed " << seed;
        EXPECT_LE(walked, 4.0f + 0.01f) << "seed " << seed;
    }
}

// A bot told to stop eases down from the speed it runs at, whatever the tuning's speed factor:
// it never lunges at its neighbours first.
TEST(BotController, TheSlowDownNeverRaisesTheSpeed) {
    // The running speed is measured in each world and not assumed, so the check holds for a small
    // speed factor as well as a large one.
    for (const float speedMove : {1.0f, 5.0f, 8.0f}) {
        ks::test::TestWorld tw(3);
        BotController* bot = MakeFreeBot(tw);
        ks::GameObject* o = &bot->gameObject();
        ks::Rigidbody* body = o->GetComponent<ks::Rigidbody>();
        bot->baseData->speedMove = speedMove;
        tw.Frame();
        bot->isCanMove = true;
        bot->isPauseMove = false;
        tw.Seconds(1.0);
        const float running = ks::math::Length(body->velocity());
        ASSERT_GT(running, 0) << "speedMove " << speedMove;
        bot->isPauseMove = true;
        float fastest = 0;
        // The highest speed of all 40 frames is kept, because a short lunge at the start would be
        // gone from the final velocity.
        for (int frame = 0; frame < 40; ++frame) {
            tw.Frame();
            fastest = std::max(fastest, ks::math::Length(body->velocity()));
        }
        EXPECT_LE(fastest, running + 1e-4f) << "speedMove " << speedMove;
        EXPECT_NEAR(ks::math::Length(body->velocity()), 0, 1e-4f) << "speedMove " << speedMove;
        EXPECT_FALSE(bot->isMoving) << "speedMove " << speedMove;
    }
}

// Below 1 nobody tumbles, from 1 up to 2 only the one who was hit, and from 2 on both. A bumper
// that is not running topples nobody, even at speed 5.
TEST(CharacterBase, BumpThresholds) {
    struct Case {
        float speed;
        bool bumperRunning;
        bool otherTumbles, selfTumbles;
    };
    // Push threshold 1, both-tumble threshold 2.
    const Case cases[] = {
        {0.5f, true, false, false},  {0.99f, true, false, false}, {1.0f, true, true, false},
        {1.99f, true, true, false},  {2.0f, true, true, true},    {5.0f, true, true, true},
        {5.0f, false, false, false},
    };
    for (const Case& c : cases) {
        ks::test::TestWorld tw;
        CharacterBase* self = MakeContestant(tw, "Bot", Vec3(0, 0, 0));
        CharacterBase* other = MakeContestant(tw, "Player", Vec3(0, 0, 1));
        tw.Frame();
        self->isCanMove = true;
        self->isMoving = c.bumperRunning;
        // The collision is made by hand and passed straight to the handler, so the relative speed
        // is exactly the case's number and not what a physics step happens to give.
        ks::Collision hit;
        hit.gameObject = &other->gameObject();
        hit.relativeVelocity = Vec3(0, 0, -c.speed);
        self->OnCollisionEnter(hit);
        EXPECT_EQ(other->isFalling, c.otherTumbles) << c.speed << " running " << c.bumperRunning;
        EXPECT_EQ(self->isFalling, c.selfTumbles) << c.speed << " running " << c.bumperRunning;
    }
}

// ---- bot tables -----------------------------------------------------------------------------

// Every draw of the bot is replayed by a twin generator with the world's seed, so each case
// knows the draw r behind the record it gets.
template <class R, class Draw>
void CheckTable(const std::vector<R>& table, Draw draw, const char* what) {
    // Both generators start from the same seed and must stay in step: one Range call of the twin
    // for each draw of the bot. No frame is run in this world, since anything else drawing from
    // its generator would shift the sequence and make the expected rows wrong.
    constexpr uint64_t kSeed = 42;
    ks::test::TestWorld tw(kSeed);
    ks::Random twin(kSeed);
    ks::GameObject* o = tw.Make("Bot");
    auto* bot = o->AddComponent<BotController>();
    std::set<int> seenIndex;
    for (int i = 0; i < 600; ++i) {
        const int r = twin.Range(0, 99);
        int expected = -1;
        // The percents are rising upper bounds, not shares, and the first row above r wins. With
        // 30 and 100, r = 29 gives the first row and r = 30 the second. With 30 and 80, r = 80
        // passes both, expected stays -1 and the bot must return null.
        for (size_t k = 0; k < table.size(); ++k) {
            if (table[k].percent > r) {
                expected = static_cast<int>(k);
                break;
            }
        }
        const auto got = draw(*bot, table);
        if (expected < 0) {
            EXPECT_EQ(got, nullptr) << what << " r=" << r;
            continue;
        }
        ASSERT_NE(got, nullptr) << what << " r=" << r;
        // Rows are told apart by their percent alone, so two rows with the same bound look alike
        // here; the test of the empty band compares types instead.
        EXPECT_EQ(got->percent, table[static_cast<size_t>(expected)].percent) << what << " r=" << r;
        seenIndex.insert(expected);
    }
    // A table with rows must have given at least one of them, and an empty table none.
    EXPECT_EQ(seenIndex.empty(), table.empty()) << what;
}

TEST(BotController, TableDraws) {
    // The table is set again before every draw, so each draw must work from a freshly assigned
    // one.
    auto moveDraw = [](BotController& b, const std::vector<MoveData>& t) {
        b.moveDatas = t;
        return b.MoveDataRandomed();
    };
    MoveData wrong30;
    wrong30.moveType = MoveType::Wrong;
    wrong30.percent = 30;
    MoveData right100;
    right100.moveType = MoveType::Right;
    right100.percent = 100;
    MoveData right80 = right100;
    right80.percent = 80;
    CheckTable<MoveData>({wrong30, right100}, moveDraw, "wrong 30 / right 100");
    // A table that stops short of 100 gives nothing for the draws above its last bound.
    CheckTable<MoveData>({wrong30, right80}, moveDraw, "wrong 30 / right 80");
    CheckTable<MoveData>({}, moveDraw, "empty");

    auto rightDraw = [](BotController& b, const std::vector<MoveRightData>& t) {
        b.moveRightDatas = t;
        return b.MoveRightDataRandomed();
    };
    // With a bound of 5, only r from 0 to 4 gives NotMove.
    CheckTable<MoveRightData>(
        {MoveRightData(MoveRightType::NotMove, 5), MoveRightData(MoveRightType::MoveRight, 100)},
        rightDraw, "not move 5 / move right 100");

    auto wrongDraw = [](BotController& b, const std::vector<MoveWrongData>& t) {
        b.moveWrongDatas = t;
        return b.MoveWrongDataRandomed();
    };
    // The third row repeats the bound 50, so any r below it has already been taken by the second
    // row.
    const std::vector<MoveWrongData> generated = {
        MoveWrongData(MoveWrongType::StillMoveAfterScan, 20),
        MoveWrongData(MoveWrongType::StopThenMove, 50),
        MoveWrongData(MoveWrongType::ScanAroundToPushIt, 50),
        MoveWrongData(MoveWrongType::AlmostFall, 100)};
    CheckTable<MoveWrongData>(generated, wrongDraw, "20 / 50 / 50 / 100");
}

TEST(BotController, WrongTableWithAnEmptyBandNeverPicksIt) {
    ks::test::TestWorld tw(5);
    auto* bot = tw.Make("Bot")->AddComponent<BotController>();
    // The bands are r below 20, 20 to 49, none, and 50 upwards: the third row can never be the
    // first one above r.
    bot->moveWrongDatas = {MoveWrongData(MoveWrongType::StillMoveAfterScan, 20),
                           MoveWrongData(MoveWrongType::StopThenMove, 50),
                           MoveWrongData(MoveWrongType::ScanAroundToPushIt, 50),
                           MoveWrongData(MoveWrongType::AlmostFall, 100)};
    std::set<MoveWrongType> seen;
    for (int i = 0; i < 500; ++i) {
        auto d = bot->MoveWrongDataRandomed();
        ASSERT_NE(d, nullptr);
        seen.insert(d->moveWrongType);
    }
    EXPECT_EQ(seen.count(MoveWrongType::ScanAroundToPushIt), 0u);
    // The other three must all turn up, so the missing type is not just a generator stuck on a few
    // rows.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(BotController, DrawsHandOutCopiesThatFollowTheirTable) {
    // Draws reuse the copy made for each row; a caller changing what it was handed, or a row
    // changed in the table, must still get the row as it stands now.
    ks::test::TestWorld tw(5);
    auto* bot = tw.Make("Bot")->AddComponent<BotController>();
    MoveData right;
    right.moveType = MoveType::Right;
    right.percent = 100;
    bot->moveDatas = {right};
    auto first = bot->MoveDataRandomed();
    ASSERT_NE(first, nullptr);
    // Changes the record that was handed out; neither the table nor the next draw may see it.
    first->moveType = MoveType::Wrong;
    // The caller still holds the first record, so this draw must not reset that one to match the
    // row.
    auto second = bot->MoveDataRandomed();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->moveType, MoveType::Right);
    EXPECT_EQ(first->moveType, MoveType::Wrong);  // what the caller holds stays its own
    // The opposite direction: a row edited in place must show in the very next draw, even though a
    // copy of it was made before.
    bot->moveDatas[0].moveType = MoveType::Wrong;
    EXPECT_EQ(bot->MoveDataRandomed()->moveType, MoveType::Wrong);
    // A copied bot does not share its drawn records with the original.
    auto* copy = tw->Instantiate(bot->gameObject())->GetComponent<BotController>();
    ASSERT_NE(copy, nullptr);
    // Compares addresses, not contents: both records exist while they are compared, so equal
    // pointers could only mean one shared record.
    EXPECT_NE(copy->MoveDataRandomed().get(), bot->MoveDataRandomed().get());
}

// ---- names ----------------------------------------------------------------------------------

TEST(RandomName, FourOrFiveLettersAndThreeHundredDistinct) {
    ks::test::TestWorld tw(9);
    auto* names = tw.Make("RandomName")->AddComponent<RandomName>();
    std::set<std::string> distinct;
    // If the names come up evenly, 30000 draws give each of the 300 about 100 turns, so one that
    // never appears points to the name list and not to chance.
    for (int i = 0; i < 30000; ++i) {
        const std::string n = names->GetNameRandomed();
        ASSERT_GE(n.size(), 4u) << n;
        ASSERT_LE(n.size(), 5u) << n;
        distinct.insert(n);
    }
    // An exact count, so a lost name and an extra one both fail.
    EXPECT_EQ(distinct.size(), 300u);
}

}  // namespace
