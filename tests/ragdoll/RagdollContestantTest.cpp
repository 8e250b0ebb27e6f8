// The ragdoll contestant base and player: one handler per event, numbers, bullet death that
// kills the rig, the win walk's timing, the balance callbacks, joystick steering, the finish
// line and the two testing keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Joystick.h"
#include "ragdoll/BotHumanController.h"
#include "ragdoll/CharacterHumanManager.h"
#include "ragdoll/PlayerHumanBase.h"
#include "ragdoll/RagdollCrowdFixture.h"
#include "shared/EventID.h"

namespace {

using ks::RagdollBone;
using ks::Vec3;
using ks::test::MakeRagdollContestant;
using ks::test::MakeRagdollGround;
using ks::test::TestWorld;

// Tests the shared contestant base through bots, then the player through a joystick and keys. Most
// tests build a small world, run one frame so that the components come alive, call a method or
// feed input, and let simulated seconds pass before reading flags, the rig and the captured log.
// CountLines counts exact matches in that log, which stands in for effects with no other trace,
// such as a bullet fired; tests that count clear the log first.
int CountLines(const std::string& text) {
    int n = 0;
    for (const ks::LogLine& line : ks::Log::Peek())
        if (line.text == text) ++n;
    return n;
}

// Without a parent the bot stands alone; the tests on numbers and on the crowd's list pass one,
// because both depend on it.
BotHumanController* MakeBot(TestWorld& tw, Vec3 at, ks::GameObject* parent = nullptr) {
    return MakeRagdollContestant<BotHumanController>(tw, "Bot", at, parent, "Bot").contestant;
}

TEST(CharacterHumanBase, EnablingAndDisablingKeepsOneHandlerPerEvent) {
    TestWorld tw;
    MakeRagdollGround(tw);
    BotHumanController* bot = MakeBot(tw, Vec3(0));
    tw.Frame();
    auto& bus = GameEvents(tw.world());
    const EventID ids[] = {EventID::StartMove, EventID::ContinueMove, EventID::PauseMove,
                           EventID::Frighten};
    for (int i = 0; i < 4; ++i) {
        bot->InactiveState();
        for (EventID id : ids) EXPECT_EQ(bus.HandlerCount(id), 0u);
        bot->ActiveState();
        // Registers a second time on purpose, as ActiveState has already done it. Four rounds of
        // doubled handlers would show in the count below.
        bot->RegisterEventStartMove();
        tw.Frame();
    }
    for (EventID id : ids) EXPECT_EQ(bus.HandlerCount(id), 1u) << ks::EnumName(id);
    // One handler in the list is not enough: this shows that it is still bound to the bot and
    // acts.
    bus.Post(nullptr, EventID::StartMove);
    EXPECT_TRUE(bot->isCanMove);
}

TEST(CharacterHumanBase, NumberIsTheRigParentsPlacePlusOneHundred) {
    TestWorld tw;
    MakeRagdollGround(tw);
    ks::GameObject* crowd = tw.Make("Crowd");
    std::vector<BotHumanController*> bots;
    // All five share one parent, so the loop index is also each bot's place under it: index 3
    // gives 103.
    for (int i = 0; i < 5; ++i)
        bots.push_back(MakeBot(tw, Vec3(static_cast<float>(i), 0, 0), crowd));
    tw.Frame();
    const struct {
        int index;
        const char* label;
    } cases[] = {{0, "100"}, {3, "103"}, {4, "104"}};
    for (const auto& c : cases) {
        bots[static_cast<size_t>(c.index)]->InitName();
        EXPECT_EQ(bots[static_cast<size_t>(c.index)]->indexText->text, c.label);
    }
}

// A manager with bots as its children, for the tests on who remains. The frame at the end lets the
// manager and the bots come alive, after which its characterRemaining list holds them all.
struct Crowd {
    explicit Crowd(TestWorld& tw, int bots) {
        MakeRagdollGround(tw);
        manager = tw.Make("Crowd")->AddComponent<CharacterHumanManager>();
        // The parameter hides the member of the same name, hence `this->` in the loop.
        for (int i = 0; i < bots; ++i)
            this->bots.push_back(MakeBot(tw, Vec3(0), &manager->gameObject()));
        tw.Frame();
    }
    CharacterHumanManager* manager = nullptr;
    std::vector<BotHumanController*> bots;
};

TEST(CharacterHumanBase, DeathIsCommittedOnceAndLetsTheBodyGoLimp) {
    TestWorld tw;
    Crowd crowd(tw, 3);
    BotHumanController* bot = crowd.bots[1];
    tw.Seconds(0.5);
    // With no bullet pool in the world each shot logs this line, so counting it counts the shots.
    const std::string flight =
        "CharacterHumanBase: no bullet pool; the shot lands without a bullet";
    ks::Log::ClearCapture();
    // The first call settles the matter, its removal flag included: the repeat and the call with
    // false neither fire again nor undo the removal.
    bot->Death(true);
    bot->Death(true);
    bot->Death(false);
    EXPECT_EQ(CountLines(flight), 1) << "one bullet";
    // Two stages: isTempDeath is set at once when the shot is fired, isDeath only when it lands,
    // within the 0.2 s that follow.
    EXPECT_TRUE(bot->isTempDeath);
    EXPECT_FALSE(bot->isDeath);
    tw.Seconds(0.2);
    EXPECT_TRUE(bot->isDeath);
    // Three bots less the one shot with removal.
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 2u);
    EXPECT_EQ(bot->ragdollRig->state(), ks::RagdollState::Dead);
    EXPECT_FALSE(bot->nameText->gameObject().activeSelf());
    auto* suit = bot->gameObject().GetComponentInChildren<ks::SkinnedMeshRenderer>();
    EXPECT_EQ(suit->sharedMaterial, bot->deadMat);
    tw.Seconds(3);
    EXPECT_LT(bot->ragdollRig->BonePosition(RagdollBone::Head).y, 0.6f) << "the body collapsed";

    // A second landing changes nothing.
    bot->ragdollRig->SetState(ks::RagdollState::Alive);
    // The rig was set back to Alive by hand just before, so a landing that acted twice would kill
    // it again or take another bot off the list.
    bot->OnBulletMoveComplete(true);
    EXPECT_EQ(bot->ragdollRig->state(), ks::RagdollState::Alive);
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 2u);
}

TEST(CharacterHumanBase, AWinnerIsShotTooAndALandingWithoutRemovalKeepsTheList) {
    TestWorld tw;
    Crowd crowd(tw, 3);
    BotHumanController* winner = crowd.bots[0];
    winner->isWin = true;
    // Having won does not protect, and false keeps the bot listed: it is dead, yet three remain.
    winner->Death(false);
    EXPECT_TRUE(winner->isTempDeath);
    tw.Seconds(0.2);
    EXPECT_TRUE(winner->isDeath);
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 3u);
    // The landing alone does the removal; no Death call has to come before it.
    crowd.bots[2]->OnBulletMoveComplete(true);
    EXPECT_EQ(crowd.manager->characterRemaining.size(), 2u);
}

TEST(CharacterHumanBase, PrepareDeathShootsAfterItsShortWait) {
    TestWorld tw;
    MakeRagdollGround(tw);
    BotHumanController* bot = MakeBot(tw, Vec3(0));
    tw.Frame();
    bot->PrepareDeath();
    // Brackets the wait from both sides: no shot by 0.08 s, one by 0.22 s.
    tw.Seconds(0.08);
    EXPECT_FALSE(bot->isTempDeath);
    tw.Seconds(0.14);
    EXPECT_TRUE(bot->isTempDeath);
}

TEST(CharacterHumanBase, TheWinWalkTakesItsDistanceTimesTheSecondsPerUnit) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        TestWorld tw(seed);
        MakeRagdollGround(tw);
        auto data = std::make_shared<CharacterBaseData>();
        // Seconds for each unit walked, so a win walk of 3 units should take 1.5 s, or 90 frames.
        data->movePerUnit = 0.5f;
        auto r =
            MakeRagdollContestant<BotHumanController>(tw, "Bot", Vec3(0), nullptr, "Bot", data);
        BotHumanController* bot = r.contestant;
        tw.Frame();
        bot->isCanMove = true;
        bot->scaleSpeed = 0.8f;
        bot->moveDir = Vec3(0, 0, 1);
        // The shortest walk is 1.5 units, so the bot passes this point 1 unit ahead. If it kept
        // facing the point it would turn round, which the last check in the loop would catch.
        bot->lookAtPoint = bot->transform().position() + Vec3(0, 0, 1);  // soon walked past
        const float z0 = bot->transform().position().z;
        bot->Win();  // a bot's win walks on and dances
        tw.Frame();
        EXPECT_NEAR(bot->moveVector.z, 0.8f, 1e-5f) << "walks while it glides";
        // Starts at 1 for the frame already run above. The longest walk, 4 units at 0.5 s, takes
        // 120 frames, so 400 only keeps a walk that never ends from hanging the test.
        int frames = 1;
        while (bot->isCanMove && frames < 400) {
            tw.Frame();
            ++frames;
        }
        const float d = bot->transform().position().z - z0;
        EXPECT_GE(d, 1.5f - 1e-3f);
        EXPECT_LE(d, 4 + 1e-3f);
        // Allows one and a half frames, since the walk can end only on a frame.
        EXPECT_NEAR(frames / 60.0f, d * 0.5f, 1.5f / 60) << "seed " << seed;
        // The dance is drawn at random from 1 to 5, so the range is checked and not a value.
        const int dance = bot->anim->GetInteger(CharacterHumanBase::WinAnim);
        EXPECT_GE(dance, 1);
        EXPECT_LE(dance, 5);
        EXPECT_EQ(bot->moveVector, Vec3(0)) << "the dancer stops walking";
        EXPECT_GT(bot->transform().forward().z, 0.99f) << "faced the way it walked";
    }
}

TEST(CharacterHumanBase, BalanceCallbacksLogTheirNameAndSetMoving) {
    TestWorld tw;
    MakeRagdollGround(tw);
    BotHumanController* bot = MakeBot(tw, Vec3(0));
    tw.Frame();
    const struct {
        const char* operation;
        bool moving;
    } cases[] = {{"OnGetUpProne", true},           {"OnGetUpSupine", true},
                 {"OnLoseBalance", true},          {"OnLoseBalanceFromRig", true},
                 {"OnLoseBalanceFromGetUp", true}, {"OnRegainBalance", false}};
    for (const auto& c : cases) {
        // Starts from the opposite value, so a callback that left the flag alone would fail.
        bot->isMoving = !c.moving;
        ks::Log::ClearCapture();
        // Called by name, as the rig does, so renaming one of these methods breaks the link
        // without a compile error. The frame after it gives the call time to run.
        bot->Invoke(c.operation, 0);
        tw.Frame();
        EXPECT_EQ(bot->isMoving, c.moving) << c.operation;
        EXPECT_EQ(CountLines(c.operation), 1) << c.operation;
    }
}

TEST(CharacterHumanBase, TheRigsBalanceReachesTheContestantByName) {
    TestWorld tw;
    MakeRagdollGround(tw);
    BotHumanController* bot = MakeBot(tw, Vec3(0));
    // Lets the body settle on its feet, so that the push is what upsets it.
    tw.Seconds(0.5);
    ks::Log::ClearCapture();
    // Pushed backwards at the chest, it lands on its back, which is why the supine way of getting
    // up is expected below.
    bot->ragdollRig->Push(RagdollBone::Chest, Vec3(0, 0, -5));
    tw.Frames(3);
    EXPECT_TRUE(bot->isMoving);
    EXPECT_EQ(CountLines("OnLoseBalance"), 1);
    // Covers the whole fall and rise. Each callback must come once, and regaining balance clears
    // isMoving at the end.
    tw.Seconds(6);
    EXPECT_EQ(CountLines("OnGetUpSupine"), 1);
    EXPECT_EQ(CountLines("OnRegainBalance"), 1);
    EXPECT_FALSE(bot->isMoving);
}

// ---- the player -------------------------------------------------------------------------------

struct Player {
    // The stick is handed over before the first frame, and OnStartMove is called directly, without
    // an event, so the player may move as soon as the constructor returns.
    explicit Player(TestWorld& tw) {
        MakeRagdollGround(tw);
        stick = tw.Make("Stick")->AddComponent<ks::Joystick>();
        player = MakeRagdollContestant<PlayerHumanBase>(tw, "Player", Vec3(0), nullptr, "Player")
                     .contestant;
        player->joyInput = stick;
        tw.Frame();
        player->OnStartMove();
    }
    // The override stays until the next call, so a test that wants the player to stand still must
    // send 0, 0 itself.
    void Stick(TestWorld& tw, float x, float y, int frames = 2) {
        tw->Service<ks::Input>().SetJoystickOverride(true, {x, y});
        tw.Frames(frames);
    }
    ks::Joystick* stick = nullptr;
    PlayerHumanBase* player = nullptr;
};

TEST(PlayerHumanBase, ADeflectionPastTheDeadZoneWalksAtFullSpeed) {
    const struct {
        float x, y;
        bool walks;
    } cases[] = {{0, 0, false},       {0.2f, 0, false}, {0.2f, 0.2f, false},
                 {0.25f, 0.2f, true}, {0, 0.5f, true},  {-1, 0, true}};
    for (const auto& c : cases) {
        // A new world for each case puts the player back at the origin, so its distance from there
        // is the distance walked.
        TestWorld tw;
        Player p(tw);
        p.Stick(tw, c.x, c.y);
        const float speed = ks::math::Length(p.player->moveVector);
        EXPECT_EQ(p.player->isMoving, c.walks) << c.x << "," << c.y;
        // Full speed or none: 0, 0.5 and -1, 0 both give 1. The edge lies between the third case,
        // of length 0.28, and the fourth, of length 0.32.
        EXPECT_NEAR(speed, c.walks ? 1.0f : 0.0f, 1e-5f) << c.x << "," << c.y;
        p.Stick(tw, c.x, c.y, 120);
        const float moved = ks::math::Length(p.player->transform().position());
        if (c.walks)
            EXPECT_NEAR(moved, 2, 0.25f) << "two seconds at one unit a second";
        else
            EXPECT_LT(moved, 0.05f);
    }
}

TEST(PlayerHumanBase, WinsAtTheFinishLine) {
    TestWorld tw;
    Player p(tw);
    ks::GameObject* line = tw.Make("Finish");
    line->SetTag("FinishLine");
    line->transform().SetPosition(Vec3(0, 1, 3));
    auto* box = line->AddComponent<ks::BoxCollider>();
    // Half a unit deep around z = 3, so its near face is at 2.75. At one unit a second the player
    // reaches it well within the 240 frames, or 4 s, walked below.
    box->SetSize(Vec3(10, 2, 0.5f));
    box->SetIsTrigger(true);
    ks::Log::ClearCapture();
    p.Stick(tw, 0, 1, 240);
    EXPECT_TRUE(p.player->isWin);
    // Must match the logged text letter for letter. One line means that crossing the trigger wins
    // once.
    EXPECT_EQ(CountLines("WIn ne"), 1);
    tw.Seconds(3);
    EXPECT_FALSE(p.player->isCanMove);
    EXPECT_GE(p.player->anim->GetInteger(CharacterHumanBase::WinAnim), 1);
}

TEST(PlayerHumanBase, KeysDAndRKillAndReviveTheBody) {
    TestWorld tw;
    Player p(tw);
    // One second to the right takes the player about a unit from the origin, so that its return
    // after the revival can be seen.
    p.Stick(tw, 1, 0, 60);
    auto press = [&](ks::Key key) {
        // Down for one frame and up for the next, so a second press of a key would count as new.
        tw->Service<ks::Input>().SetKey(key, true);
        tw.Frame();
        tw->Service<ks::Input>().SetKey(key, false);
        tw.Frame();
    };
    press(ks::Key::D);
    EXPECT_EQ(p.player->ragdollRig->state(), ks::RagdollState::Dead);
    tw.Seconds(3);
    EXPECT_LT(p.player->ragdollRig->BonePosition(RagdollBone::Head).y, 0.6f);
    // Centres the stick before the revival; otherwise the revived player would walk off and miss
    // the checks on its position.
    p.Stick(tw, 0, 0);
    press(ks::Key::R);
    tw.Seconds(1);
    EXPECT_EQ(p.player->ragdollRig->state(), ks::RagdollState::Alive);
    EXPECT_EQ(p.player->balanceBehaviour->state(), ks::BalanceState::Balanced);
    // Near 0 and no longer near 1: R brings the body back to the origin as well as to life. The
    // head above 1.5 shows it standing.
    const Vec3 pelvis = p.player->ragdollRig->BonePosition(RagdollBone::Pelvis);
    EXPECT_NEAR(pelvis.x, 0, 0.1f);
    EXPECT_NEAR(pelvis.z, 0, 0.1f);
    EXPECT_GT(p.player->ragdollRig->BonePosition(RagdollBone::Head).y, 1.5f);
}

TEST(PlayerHumanBase, ResetPutsThePlayerAtTheOriginAndShowsItsTag) {
    TestWorld tw;
    Player p(tw);
    p.Stick(tw, 1, 0, 60);
    p.player->Death(false);
    tw.Seconds(1);
    // The stick is still held right from the walk, and would carry the player off the origin once
    // it is active.
    p.Stick(tw, 0, 0);
    // The reset comes first, clearing the death and the position, and then ActiveState brings the
    // player back into play.
    p.player->ResetState();
    p.player->ActiveState();
    tw.Seconds(1);
    EXPECT_FALSE(p.player->isDeath);
    // Death had hidden the name tag, so it has to be shown again.
    EXPECT_TRUE(p.player->nameText->gameObject().activeSelf());
    EXPECT_EQ(p.player->transform().position().x, 0);
    // The rig's bones are checked apart from the transform, since the body could have stayed where
    // it fell.
    const Vec3 pelvis = p.player->ragdollRig->BonePosition(RagdollBone::Pelvis);
    EXPECT_NEAR(pelvis.x, 0, 0.1f);
    EXPECT_GT(p.player->ragdollRig->BonePosition(RagdollBone::Head).y, 1.5f);
}

}  // namespace
