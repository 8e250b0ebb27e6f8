// The glass bridge: the draw and the showing of the holding panels on a bare bridge, and the
// jumps, the fall, the win, the time-out and a second visit on a bridge in the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audiofx/EffectClips.h"
#include "audiofx/ObjectPooling.h"
#include "audiofx/PoolingParticleElement.h"
#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "look/GlassCracks.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "modes/bridge/GlassBridgeStarter.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using ks::Color;
using ks::Vec3;

// A tinted see-through panel, so that "white" and "the panel's own colour" can be told apart.
constexpr Color kPanelColor{0.8f, 0.9f, 1.0f, 0.4f};
// Keeps the panel's alpha, because SameColor compares alpha too: a holding panel turns white but
// stays as see-through as before.
constexpr Color kWhite{1, 1, 1, kPanelColor.a};
constexpr float kMove = 0.5f;  // seconds of each timed camera move
constexpr float kJumpSeconds = 0.5f;

// The last value of a pose is the seconds its move takes. The first pose has 0, so a test can
// expect it in the same frame as InitState; the others take kMove. The four offsets all differ, so
// followOffset alone tells which pose the rig has reached.
const CameraTransform kInitPose{Vec3(0, 6, -9), Vec3(20, 0, 0), 50, 0};
const CameraTransform kViewPose{Vec3(0, 24, 2), Vec3(70, 0, 0), 60, kMove};
const CameraTransform kFollowPose{Vec3(0, 16, -6), Vec3(35, 0, 0), 45, kMove};
const CameraTransform kWinPose{Vec3(0, 14, 26), Vec3(20, 180, 0), 40, kMove};

// Plain pointers into the world that built the bridge, so they are good only while that world
// lives. The panels are in pair order: pair p, side s is at 2 * p + s.
struct Bridge {
    ks::GameObject* root = nullptr;
    GlassBridgeController* controller = nullptr;
    std::vector<Glass*> glasses;
    ks::GameObject* controls = nullptr;
    ks::Transform* end = nullptr;
};

// pos is the middle of the box, so the surface to stand on is pos.y + size.y / 2. The platforms
// give 10.5 + 0.5 = 11 and the panels 10.95 + 0.05 = 11, one level for the whole bridge, which is
// the height the tests expect under the player.
ks::GameObject* Slab(ks::World& w, const std::string& name, ks::GameObject* parent, Vec3 pos,
                     Vec3 size) {
    ks::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    o->AddComponent<ks::BoxCollider>()->SetSize(size);
    return o;
}

// A start platform, five pairs of panels along +z, an end platform and hidden controls.
Bridge BuildBridge(ks::World& w, bool withStarter) {
    // All the wiring is done before EndConstruction, so the controller has its poses, panels and
    // end point, and the starter its controller, by the time construction ends.
    w.BeginConstruction();
    Bridge b;
    b.root = w.CreateObject("Bridge");
    auto* c = b.root->AddComponent<GlassBridgeController>();
    b.controller = c;
    c->totalTime = 30;
    c->initCmTran = kInitPose;
    c->viewGlassCanWalkCmTran = kViewPose;
    c->followPlayerCmTran = kFollowPose;
    c->winCmTran = kWinPose;
    c->jumpPower = 1;
    c->jumpDuration = kJumpSeconds;
    // Two rows of four standing places, all inside the 6 by 4 platform. Place 5, for example, is
    // column 1 of row 1: x = -1.8 + 1.2 = -0.6 and z = -1.5 + 1.2 = -0.3.
    for (int i = 0; i < 8; ++i)
        c->characterPos.emplace_back(-1.8f + 1.2f * static_cast<float>(i % 4), 0,
                                     -1.5f + 1.2f * static_cast<float>(i / 4));
    Slab(w, "Platform", b.root, Vec3(0, 10.5f, 0), Vec3(6, 1, 4));
    for (int k = 0; k < 5; ++k) {
        for (int side = 0; side < 2; ++side) {
            // Pair 3, side 1 is panel 7, at x = 1 and z = 4 + 9 = 13. Panels are 1.6 deep and 3
            // apart, which leaves 1.4 of open air between one pair and the next.
            const int index = 2 * k + side;
            ks::GameObject* panel = Slab(w, "Glass" + std::to_string(index), b.root,
                                         Vec3(side == 0 ? -1.0f : 1.0f, 10.95f, 4.0f + 3.0f * k),
                                         Vec3(1.6f, 0.1f, 1.6f));
            // One material for each panel: with a shared one, lighting a panel could tint the
            // others and the colour checks would mean nothing.
            auto material = std::make_shared<ks::Material>("Glass", kPanelColor);
            material->transparent = true;
            panel->AddComponent<ks::MeshRenderer>()->sharedMaterial = material;
            auto* glass = panel->AddComponent<Glass>();
            // Both lists are filled in the same step, so an index names the same panel for the
            // controller and for the tests.
            c->glasses.emplace_back(glass);
            b.glasses.push_back(glass);
        }
    }
    // Reaches from z = 19 to 22, beyond the last pair at z = 16. The end point is in the middle of
    // its top surface.
    Slab(w, "EndPlatform", b.root, Vec3(0, 10.5f, 20.5f), Vec3(4, 1, 3));
    ks::GameObject* end = w.CreateObject("EndPoint", b.root);
    end->transform().SetPosition(Vec3(0, 11, 20.5f));
    b.end = &end->transform();
    c->endPoint = b.end;
    b.controls = w.CreateObject("JumpControls", b.root);
    // Hidden from the start, so that controls seen later were shown by the controller and not left
    // over from the build.
    b.controls->SetActive(false);
    c->controlButton = b.controls;
    // Without the starter nothing here begins the mode: a test calls InitState itself, or goes
    // straight to the showing, and can change the controller's fields first.
    if (withStarter) b.root->AddComponent<GlassBridgeStarter>()->controller = c;
    w.EndConstruction();
    return b;
}

// Compares axis by axis, not by distance, and a difference of exactly eps already counts as apart.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

bool SameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f &&
           std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

// Reads the colour through the renderer's own material() and not the shared one set at build time,
// so it sees the tint the panel has now. The panel must have a renderer.
Color ColorOf(Glass* g) {
    return g->GetComponent<ks::Renderer>()->material().color;
}

// ---- the draw and the showing, on a bridge with nothing around it ------------------------------

TEST(GlassBridgeShowing, OneHoldingPanelPerPairAndEachSideAboutHalfTheTime) {
    ks::test::TestWorld tw(7);
    Bridge b = BuildBridge(tw.world(), false);
    tw->time().SetTimeScale(50);  // a one-second wait passes in two frames
    constexpr int kStarts = 200;
    int firstHolds[5] = {};
    int sameAsNextPair = 0;
    for (int run = 0; run < kStarts; ++run) {
        // Alternate the panels' leftover state so that a pair the draw skipped shows up.
        for (Glass* g : b.glasses) g->isCanBreak = run % 2 == 0;
        b.controller->CompleteViewGlassCanWalkCallback();
        // At two frames a wait, the five pairs need about ten frames. Twenty let the showing
        // finish before the next run resets the flags and draws again.
        tw.Frames(20);
        for (int k = 0; k < 5; ++k) {
            Glass* first = b.glasses[static_cast<size_t>(2 * k)];
            Glass* second = b.glasses[static_cast<size_t>(2 * k + 1)];
            // Both panels of a pair enter a run with the same flag, so they can differ only if
            // this run's draw set them. The assert also makes it enough to count the first panel
            // below.
            ASSERT_NE(first->isCanBreak, second->isCanBreak) << "run " << run << " pair " << k;
            if (!first->isCanBreak) ++firstHolds[k];
        }
        // Panels 0 and 2 are the first panels of pairs 0 and 1. If one draw were used for the
        // whole bridge, this would count all 200 runs.
        if (b.glasses[0]->isCanBreak == b.glasses[2]->isCanBreak) ++sameAsNextPair;
    }
    // Binomial(200, 1/2) has a spread of about 7; 35 either way is five spreads.
    for (int k = 0; k < 5; ++k) {
        EXPECT_GT(firstHolds[k], 65) << "pair " << k;
        EXPECT_LT(firstHolds[k], 135) << "pair " << k;
    }
    // Pairs draw independently: the first two agree about half the time, not always.
    EXPECT_GT(sameAsNextPair, 65);
    EXPECT_LT(sameAsNextPair, 135);
}

TEST(GlassBridgeShowing, OnlyTheCurrentPairIsLitForASecondAndNoneAfterwards) {
    ks::test::TestWorld tw(3);
    Bridge b = BuildBridge(tw.world(), false);
    for (Glass* g : b.glasses) EXPECT_TRUE(SameColor(ColorOf(g), kPanelColor));
    b.controller->CompleteViewGlassCanWalkCallback();
    std::vector<int> litPairPerFrame;
    // Six seconds of frames: five for the lit pairs and one more to see that the bridge stays
    // dark.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        int lit = -1;
        int litCount = 0;
        for (size_t i = 0; i < b.glasses.size(); ++i) {
            if (SameColor(ColorOf(b.glasses[i]), Glass::kCanMoveColor)) {
                ++litCount;
                lit = static_cast<int>(i);
                EXPECT_FALSE(b.glasses[i]->isCanBreak) << "a lit panel must be the holding one";
            }
        }
        ASSERT_LE(litCount, 1) << "frame " << frame;
        // Panel index to pair: panels 6 and 7 both give 3. The sample is taken before the frame is
        // stepped, so the first one shows what the callback lit at once.
        litPairPerFrame.push_back(lit < 0 ? -1 : lit / 2);
        tw.Frame();
    }
    // Pairs 0..4 in order, each lit for one second, with no gap between them, then nothing.
    std::vector<std::pair<int, int>> runs;  // (pair, frames)
    // Folds equal neighbours into runs, ideally (0, 60), (1, 60) and so on to (4, 60), then (-1,
    // 60). A dark frame before the first pair or between two pairs would add a run of its own, so
    // the count of six rules out gaps.
    for (int pair : litPairPerFrame) {
        if (runs.empty() || runs.back().first != pair) runs.emplace_back(pair, 0);
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 6u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(runs[static_cast<size_t>(k)].first, k);
        EXPECT_NEAR(runs[static_cast<size_t>(k)].second, 60, 1) << "pair " << k;
    }
    EXPECT_EQ(runs.back().first, -1);
    for (Glass* g : b.glasses) {
        if (g->isCanBreak)
            EXPECT_TRUE(SameColor(ColorOf(g), kPanelColor)) << "a breaking panel is never tinted";
        else
            EXPECT_TRUE(SameColor(ColorOf(g), kWhite)) << "a holding panel ends white";
    }
}

// ---- the bridge in the real scene -------------------------------------------------------------

class GlassBridgeTest : public ::testing::Test {
  protected:
    // The singletons are read only after a few frames of the loaded scene. The raw pointers kept
    // here belong to that scene, and the asserts stop a test before it could use a missing one.
    void SetUp() override {
        LoadGameScene(tw.world(), launch);
        tw.Frames(3);
        gm = GameManager::Instance.get();
        crowd = CharacterManager::Instance.get();
        player = PlayerBase::Instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(crowd, nullptr);
        ASSERT_NE(player, nullptr);
        // The player has tapped past the tutorial, unless a test says otherwise.
        gm->tutorialText->SetActive(false);
    }

    // Call this first in a test that uses b or c. By default the mode is not begun, which leaves
    // room to set the time or the number of contestants before InitState.
    void Build(bool withStarter = false) {
        b = BuildBridge(tw.world(), withStarter);
        c = b.controller;
    }
    // Steps until play opens; false if it does not within ten seconds.
    bool WaitForPlay() {
        // With the built bridge play opens after about 8 s (2 + 0.5 + 5 + 0.5), so ten seconds
        // leave a margin and a bridge that never opens still ends the loop.
        for (int i = 0; i < 10 * 60 && !c->isCanMove; ++i) tw.Frame();
        return c->isCanMove;
    }
    // Means something only after the draw. Before it both flags can be false, and the answer is 0
    // whatever the draw will bring. After it, 1 minus this is the side that breaks.
    int HoldingDir(int pair) const {
        return b.glasses[static_cast<size_t>(2 * pair)]->isCanBreak ? 1 : 0;
    }
    Glass* Panel(int pair, int dir) const { return b.glasses[static_cast<size_t>(2 * pair + dir)]; }
    // Asks the tween registry, under the controller's id, whether a jump is really in motion. This
    // is not the same as isJumping, which stays true after a fall though nothing moves any more.
    bool Jumping() const { return tw.world().tweens().IsTweening(c->gameObject().GetInstanceID()); }
    // The extra 0.05 s is three frames, enough for the landing to be handled. After the fifth safe
    // landing the final jump is already under way when this returns.
    void JumpAndLand(int dir) {
        c->Jump(dir);
        tw.Seconds(kJumpSeconds + 0.05);
    }
    // Counts the bursts active now, not those ever started; a burst that has ended and been
    // switched off no longer counts.
    int ActiveGlassBursts() const {
        int n = 0;
        for (const auto& e : ObjectPooling::Instance->glassBreaks)
            if (e && e->gameObject().activeSelf()) ++n;
        return n;
    }
    // The enum value is the index into the clip list. Sources count while their object is active
    // and holds that clip; isPlaying is not asked.
    int PlayingSounds(SingleSoundFx fx) const {
        SoundManager* sm = SoundManager::Instance.get();
        const auto& clip = sm->singleSoundClips[static_cast<size_t>(fx)];
        int n = 0;
        for (const auto& s : sm->singleSoundFxs)
            if (s && s->gameObject().activeSelf() && s->clip == clip) ++n;
        return n;
    }
    ks::VirtualCamera& Rig() const { return *gm->cmCam; }

    // Mutable because the const helpers need the world in a form they can query. Declared first,
    // so it is destroyed last, after the pointers into it.
    mutable ks::test::TestWorld tw;
    GameLaunch launch;
    GameManager* gm = nullptr;
    CharacterManager* crowd = nullptr;
    PlayerBase* player = nullptr;
    Bridge b;
    GlassBridgeController* c = nullptr;
};

TEST_F(GlassBridgeTest, TheShowingWaitsForTheTutorialTap) {
    gm->tutorialText->SetActive(true);
    Build(true);
    // Long enough for the delay and a camera move with time to spare, so only the tutorial can be
    // what holds the showing back.
    tw.Seconds(c->delayViewGlassCanWalk + 3 * kMove);
    for (Glass* g : b.glasses) EXPECT_FALSE(SameColor(ColorOf(g), Glass::kCanMoveColor));
    EXPECT_EQ(gm->countdownUiText->text, GameManager::FormatTime(c->totalTime));
    gm->tutorialText->SetActive(false);
    // 0.8 s leaves room for a camera move of 0.5 s and still ends within the one second for which
    // the first pair is lit.
    tw.Seconds(kMove + 0.3);
    int lit = 0;
    for (Glass* g : b.glasses) lit += SameColor(ColorOf(g), Glass::kCanMoveColor) ? 1 : 0;
    EXPECT_EQ(lit, 1) << "the first pair lights once the overlay is gone";
    EXPECT_FALSE(c->isCanMove);
}

TEST_F(GlassBridgeTest, JumpsAreRefusedBeforePlayOpensDuringAJumpAndAfterAFall) {
    Build();
    const double begun = tw->time().time();
    c->InitState();
    EXPECT_TRUE(Near(Rig().followOffset, kInitPose.followOffset));
    EXPECT_EQ(gm->timeRemaining, 30);
    tw.Seconds(4);  // the pairs are being shown
    const Vec3 standing = player->transform().position();
    EXPECT_NEAR(standing.y, 11, 0.2);
    // Both sides are tried, since one of them is sure to be a holding panel: the refusal must come
    // from the phase of play and not from the choice of panel.
    c->Jump(0);
    c->Jump(1);
    EXPECT_FALSE(c->isJumping);
    EXPECT_FALSE(Jumping());
    EXPECT_FALSE(b.controls->activeSelf());

    ASSERT_TRUE(WaitForPlay());
    // 2 s, the camera move to the bridge, five pairs, the camera move to the player
    EXPECT_NEAR(tw->time().time() - begun, 2 + kMove + 5 + kMove, 0.05);
    EXPECT_TRUE(b.controls->activeSelf());
    EXPECT_TRUE(Near(Rig().followOffset, kFollowPose.followOffset));

    // Three presses, one jump: had either of the later two been taken, the player would be over
    // the other panel or jumpIndex would not be 1. The check comes 0.75 s after the first press,
    // well past a landing at 0.5 s.
    const int first = HoldingDir(0);
    c->Jump(first);
    c->Jump(1 - first);  // a second press in the same frame
    EXPECT_TRUE(c->isJumping);
    tw.Seconds(kJumpSeconds / 2);
    c->Jump(1 - first);  // and one in mid-air
    tw.Seconds(kJumpSeconds);
    EXPECT_EQ(c->jumpIndex, 1);
    EXPECT_FALSE(c->isJumping);
    const Vec3 landed = player->transform().position();
    const Vec3 panel = Panel(0, first)->transform().position();
    EXPECT_NEAR(landed.x, panel.x, 0.05);
    EXPECT_NEAR(landed.z, panel.z, 0.05);

    const int wrong = 1 - HoldingDir(1);
    JumpAndLand(wrong);
    EXPECT_FALSE(Panel(1, wrong)->gameObject().activeSelf());
    EXPECT_TRUE(player->isDeath);
    EXPECT_TRUE(gm->isGameOver);
    // The flag is left up after a fall, so it cannot show whether a new press was taken. The
    // missing tween and the unchanged jumpIndex do.
    EXPECT_TRUE(c->isJumping);
    c->Jump(0);
    c->Jump(1);
    EXPECT_FALSE(Jumping());
    EXPECT_EQ(c->jumpIndex, 1);
}

TEST_F(GlassBridgeTest, FiveSafeLandingsJumpToTheEndOnTheirOwnAndTheWinPoseFollowsTheLanding) {
    Build();
    c->InitState();
    ASSERT_TRUE(WaitForPlay());
    // Only four, because the fifth landing starts the last jump by itself and has to be watched in
    // steps.
    for (int k = 0; k < 4; ++k) JumpAndLand(HoldingDir(k));
    EXPECT_EQ(c->jumpIndex, 4);
    EXPECT_TRUE(b.controls->activeSelf());

    c->Jump(HoldingDir(4));
    tw.Seconds(kJumpSeconds + 0.05);  // landed on the fifth pair; the final jump is in the air
    EXPECT_EQ(c->jumpIndex, 5);
    EXPECT_FALSE(b.controls->activeSelf());
    EXPECT_TRUE(Jumping());
    EXPECT_FALSE(player->isWin);
    EXPECT_TRUE(Near(Rig().followOffset, kFollowPose.followOffset));

    // The last jump began about 0.5 s after the press and this brings the time to 1.05 s, so it
    // has just landed. The camera has had only a few frames of its half-second move, which is why
    // it must not be at the win pose yet.
    tw.Seconds(kJumpSeconds);
    EXPECT_TRUE(player->isWin);
    EXPECT_TRUE(gm->isWin);
    const Vec3 at = player->transform().position();
    EXPECT_NEAR(at.x, b.end->position().x, 0.05);
    EXPECT_NEAR(at.z, b.end->position().z, 0.05);
    EXPECT_FALSE(Near(Rig().followOffset, kWinPose.followOffset, 0.01f));
    tw.Seconds(kMove + 0.05);
    EXPECT_TRUE(Near(Rig().followOffset, kWinPose.followOffset));
    // The yaw of 180 sets the win pose apart from the other three, so the rig must have turned
    // round as well as moved.
    EXPECT_NEAR(Rig().eulerAngles().y, kWinPose.eulerAngle.y, 0.1);
}

TEST_F(GlassBridgeTest, ABreakingPanelGivesOneBurstAndOneBreakSoundAndBreaksOnce) {
    Build();
    c->InitState();
    ASSERT_TRUE(WaitForPlay());
    const int wrong = 1 - HoldingDir(0);
    Glass* panel = Panel(0, wrong);
    EXPECT_EQ(ActiveGlassBursts(), 0);
    EXPECT_EQ(PlayingSounds(SingleSoundFx::GlassBreak), 0);
    c->Jump(wrong);
    // Steps single frames and stops in the one where the panel goes, so the counts below are taken
    // at the break itself. Sixty frames are twice the length of the jump.
    for (int i = 0; i < 60 && panel->gameObject().activeSelf(); ++i) tw.Frame();
    ASSERT_FALSE(panel->gameObject().activeSelf());
    EXPECT_TRUE(panel->isBreaked);
    EXPECT_EQ(ActiveGlassBursts(), 1);
    EXPECT_EQ(PlayingSounds(SingleSoundFx::GlassBreak), 1);
    // The cursor stands on the next slot to use, so the last burst is one before it. Adding the
    // size first keeps the index from going negative: with 4 slots and the cursor at 0, (0 + 4 -
    // 1) % 4 = 3.
    const int cursor = ObjectPooling::Instance->glassBreakIndex;
    const auto& burst = ObjectPooling::Instance->glassBreaks[static_cast<size_t>(
        (cursor + static_cast<int>(ObjectPooling::Instance->glassBreaks.size()) - 1) %
        static_cast<int>(ObjectPooling::Instance->glassBreaks.size()))];
    EXPECT_TRUE(Near(burst->transform().position(), panel->originPos));

    // The unmoved cursor matters as much as the count: a second burst that took over an active
    // slot would leave the count at 1.
    panel->BreakGlass();
    EXPECT_EQ(ObjectPooling::Instance->glassBreakIndex, cursor);
    EXPECT_EQ(ActiveGlassBursts(), 1);
    EXPECT_EQ(PlayingSounds(SingleSoundFx::GlassBreak), 1);
}

// On a bridge dressed to show cracks, the panel goes at once as before (the fall is not held up)
// while a cracked copy shows in its place with the crack sound; the burst and the break sound
// come only when the copy goes, once.
TEST_F(GlassBridgeTest, ABreakingPanelCracksBeforeItBursts) {
    Build();
    // Added before InitState, so it is on the bridge's root well before any panel can break.
    auto* cracks = b.root->AddComponent<GlassCracks>();
    c->InitState();
    ASSERT_TRUE(WaitForPlay());
    const int wrong = 1 - HoldingDir(0);
    Glass* panel = Panel(0, wrong);
    const auto crackSounds = [] {
        int n = 0;
        for (const auto& s : SoundManager::Instance->singleSoundFxs)
            if (s && s->gameObject().activeSelf() && s->clip == EffectClips::GlassCrack()) ++n;
        return n;
    };
    c->Jump(wrong);
    for (int i = 0; i < 60 && panel->gameObject().activeSelf(); ++i) tw.Frame();
    ASSERT_FALSE(panel->gameObject().activeSelf()) << "the panel must go at once";
    // The height at the moment the panel goes, kept to show below that the player went on falling
    // while the copy was still cracking.
    const float fallingFrom = player->transform().position().y;
    EXPECT_EQ(cracks->cracking(), 1);
    EXPECT_EQ(crackSounds(), 1);
    EXPECT_EQ(ActiveGlassBursts(), 0) << "burst before the crack was seen";
    EXPECT_EQ(PlayingSounds(SingleSoundFx::GlassBreak), 0);
    ks::GameObject* copy = nullptr;
    tw->ForEachObject([&](ks::GameObject& o) {
        // Only an active copy will do; a hidden object of the same name is passed over.
        if (o.name() == "CrackedGlass" && o.activeSelf()) copy = &o;
    });
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Near(copy->transform().position(), panel->originPos));

    tw.Seconds(cracks->crackSeconds + 0.05);
    EXPECT_EQ(cracks->cracking(), 0);
    EXPECT_EQ(ActiveGlassBursts(), 1);
    EXPECT_EQ(PlayingSounds(SingleSoundFx::GlassBreak), 1);
    EXPECT_LT(player->transform().position().y, fallingFrom - 0.1f) << "the fall was held up";
    // A second break, then a full crack time more: long enough for a wrongly started crack to end
    // in a second burst.
    panel->BreakGlass();
    tw.Seconds(cracks->crackSeconds + 0.05);
    EXPECT_EQ(crackSounds(), 0);
    EXPECT_EQ(ActiveGlassBursts(), 1);
}

TEST_F(GlassBridgeTest, TheTimeOutKillsTheFirstContestantsOfTheListAndNoOthers) {
    Build();
    // Both values are set before InitState: a clock of one second keeps the test short, and three
    // contestants make the limit on the killing visible.
    c->totalTime = 1;
    c->characterRemainingNum = 3;
    c->InitState();
    // Bring three more contestants back on stage, so that killing too many would show.
    for (size_t i = 3; i < 6; ++i) crowd->allCharacters[i]->gameObject().SetActive(true);
    ASSERT_TRUE(WaitForPlay());
    // One and a half seconds in, the time is not up yet, so nobody may have been marked. The next
    // wait carries the clock past its end.
    tw.Seconds(1.5);  // the clock shows 1 and 0
    for (const auto& ch : crowd->allCharacters) EXPECT_FALSE(ch->isTempDeath);
    tw.Seconds(1.0);  // the time-out, each contestant's short wait and its bullet
    for (size_t i = 0; i < crowd->allCharacters.size(); ++i) {
        CharacterBase* ch = crowd->allCharacters[i].get();
        EXPECT_EQ(ch->isDeath, i < 3) << "contestant " << i;
        EXPECT_EQ(ch->isTempDeath, i < 3) << "contestant " << i;
    }
    EXPECT_TRUE(gm->isGameOver);
    // Play is over: the controls are gone and a press takes no jump.
    EXPECT_FALSE(b.controls->activeSelf());
    const Vec3 standing = player->transform().position();
    c->Jump(0);
    c->Jump(1);
    tw.Seconds(1.0);
    EXPECT_FALSE(c->isJumping);
    // Exact equality on purpose: after the time-out two presses and a whole second must not shift
    // the player at all.
    EXPECT_EQ(player->transform().position(), standing);
}

TEST_F(GlassBridgeTest, ASecondVisitStartsAtTheFirstPairWithEveryPanelBack) {
    Build(true);  // the starter begins the mode as the template is shown
    ASSERT_TRUE(WaitForPlay());
    JumpAndLand(HoldingDir(0));
    const int wrong = 1 - HoldingDir(1);
    JumpAndLand(wrong);
    ASSERT_TRUE(player->isDeath);
    ASSERT_FALSE(Panel(1, wrong)->gameObject().activeSelf());
    // Pushed out of place while still active, so the second visit has to restore positions as well
    // as switch broken panels back on.
    Glass* moved = Panel(3, 0);
    moved->transform().SetPosition(moved->originPos + Vec3(0, -3, 1));

    tw.Seconds(1);
    gm->ResetState();
    // No frame is stepped between hiding the bridge and the checks, so the reset has to happen as
    // it is hidden, not at the next showing.
    b.root->SetActive(false);
    EXPECT_EQ(c->jumpIndex, 0);
    EXPECT_FALSE(b.controls->activeSelf());
    tw.Seconds(1);
    // Showing the root lets the starter begin the mode again. The checks down to the refused jump
    // also run without a frame, so panels, colours and player must be back at once.
    b.root->SetActive(true);
    EXPECT_FALSE(c->isJumping);
    EXPECT_FALSE(c->isCanMove);
    EXPECT_FALSE(b.controls->activeSelf());
    for (Glass* g : b.glasses) {
        EXPECT_TRUE(g->gameObject().activeInHierarchy()) << g->gameObject().name();
        EXPECT_FALSE(g->isBreaked);
        // False for both panels of a pair at this point: the new draw has not been made, and
        // nothing of the last one may remain.
        EXPECT_FALSE(g->isCanBreak);
        EXPECT_TRUE(Near(g->transform().position(), g->originPos)) << g->gameObject().name();
        EXPECT_TRUE(SameColor(ColorOf(g), kPanelColor));
    }
    EXPECT_FALSE(player->isDeath);
    EXPECT_NEAR(player->transform().position().y, 11, 0.2);
    c->Jump(0);
    EXPECT_FALSE(Jumping());

    gm->tutorialText->SetActive(false);  // the reset showed the tutorial again: tapped past
    ASSERT_TRUE(WaitForPlay());
    for (int k = 0; k < 5; ++k) EXPECT_NE(Panel(k, 0)->isCanBreak, Panel(k, 1)->isCanBreak);
    const int first = HoldingDir(0);
    JumpAndLand(first);
    EXPECT_EQ(c->jumpIndex, 1);
    EXPECT_FALSE(player->isDeath);
    const Vec3 landed = player->transform().position();
    EXPECT_NEAR(landed.x, Panel(0, first)->transform().position().x, 0.05);
    EXPECT_NEAR(landed.z, Panel(0, first)->transform().position().z, 0.05);
}

TEST_F(GlassBridgeTest, TheTemplateBeginsTheModeWhenShownAndItsButtonsJump) {
    // Filled in by the callback and null until then; the two frames below give the load time to
    // complete.
    const ks::Template* loaded = nullptr;
    tw->Service<ks::AssetRegistry>().LoadAsync("Assets/Prefabs/Mode/Mode2.prefab",
                                               [&](const ks::Template* t) { loaded = t; });
    tw.Frames(2);
    ASSERT_NE(loaded, nullptr);
    ks::GameObject* mode = loaded->Instantiate(tw.world());
    auto* bridge = mode->GetComponent<GlassBridgeController>();
    ASSERT_NE(bridge, nullptr);
    c = bridge;
    ASSERT_EQ(bridge->glasses.size(), 10u);
    for (const auto& g : bridge->glasses) {
        const ks::Material& m = g->GetComponent<ks::Renderer>()->material();
        EXPECT_TRUE(m.transparent);
        EXPECT_LT(m.color.a, 1.0f);
    }
    // Shown means begun: the crowd is on the platform and the time is on the blackboard.
    EXPECT_EQ(gm->countdownUiText->text, GameManager::FormatTime(bridge->totalTime));
    EXPECT_NEAR(player->transform().position().y, 11, 0.2);
    EXPECT_FALSE(bridge->controlButton->activeSelf());
    // Compares panels of the same side in neighbouring pairs, 0 with 2 up to 6 with 8. Jumps
    // follow the list order, so a pair out of place would send the player backwards.
    for (int k = 0; k < 4; ++k) {
        const Vec3 a = bridge->glasses[static_cast<size_t>(2 * k)]->transform().position();
        const Vec3 next = bridge->glasses[static_cast<size_t>(2 * k + 2)]->transform().position();
        EXPECT_LT(a.z, next.z) << "pairs run in order towards the end point";
    }
    EXPECT_LT(bridge->glasses[8]->transform().position().z, bridge->endPoint->position().z);

    // The template has its own delays and camera times, hence the longer limit and the use of its
    // own jumpDuration below.
    for (int i = 0; i < 12 * 60 && !bridge->isCanMove; ++i) tw.Frame();
    ASSERT_TRUE(bridge->isCanMove);
    ks::GameObject* right = tw->Find("Mode2/JumpControls/JumpRightButton");
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(right->GetComponent<ks::Button>()->Click());
    EXPECT_TRUE(bridge->isJumping);
    tw.Seconds(bridge->jumpDuration + 0.05);
    // The draw is not looked at, so the panel may hold or break. Either way x and z are those of
    // panel 1, and originPos gives its place even if it has been switched off.
    const Vec3 landed = player->transform().position();
    EXPECT_NEAR(landed.x, bridge->glasses[1]->originPos.x, 0.05);
    EXPECT_NEAR(landed.z, bridge->glasses[1]->originPos.z, 0.05);
    ASSERT_NE(tw->Find("Mode2/JumpControls/JumpLeftButton"), nullptr);
}

}  // namespace
