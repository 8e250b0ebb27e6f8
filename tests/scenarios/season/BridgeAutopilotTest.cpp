// The glass bridge in the real scene, driven through the control protocol: the autopilot
// crosses it from what it saw lit during the showing; a wrong jump drops the player through the
// glass in view of the camera and loses the mode; once an attempt is decided no jump is taken
// and no jump button is left on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "autoplay/BridgeAutopilot.h"
#include "characters/CharacterBase.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "platform/animation/Animator.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"
#include "support/TestWorld.h"

namespace {

class BridgeScenario : public ::testing::Test {
  protected:
    void Open(uint64_t seed) {
        tw = std::make_unique<ks::test::TestWorld>(seed);
        protocol = std::make_unique<ks::ControlProtocol>(tw->world(), [this] { tw->Frame(); });
        LoadGameScene(tw->world(), launch);
        Ok(R"({"op":"advance","frames":3})");
        // Modes load in order: through the candy to the bridge.
        for (int mode = 1; mode <= 2; ++mode) {
            Call("WinMode");
            Call("SpawnNextMode");
            Ok(R"({"op":"advance","frames":5})");
        }
        GameManager* gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->modeIndex, 2);
        ASSERT_NE(gm->currentModeObj, nullptr);
        bridge = gm->currentModeObj->GetComponentInChildren<GlassBridgeController>();
        ASSERT_NE(bridge, nullptr);
        player = PlayerBase::Instance.get();
        ASSERT_NE(player, nullptr);
    }
    // Opens the bridge, taps the tutorial and waits until the jumps are accepted.
    void OpenForPlay(uint64_t seed) {
        Open(seed);
        Call("StartGameFromTut");
        ASSERT_TRUE(AdvanceUntil(15, [&] { return bridge->isCanMove; }));
    }
    ks::Json Ok(const std::string& line) {
        ks::Json answer = ks::Json::parse(protocol->Handle(line));
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    void Call(const std::string& method) {
        Ok(R"({"op":"call","component":"GameManager","method":")" + method + R"(","args":[]})");
    }
    void Click(const std::string& button) {
        Ok(R"({"op":"click","path":"Mode2/JumpControls/)" + button + "\"}");
    }
    // Presses both jump buttons and calls both jumps directly, as a key would: once the attempt
    // is decided none of it may move the player or the bridge.
    void TryEveryJump() {
        for (const char* button : {"JumpLeftButton", "JumpRightButton"}) {
            ks::Json answer = ks::Json::parse(protocol->Handle(
                std::string(R"({"op":"click","path":"Mode2/JumpControls/)") + button + "\"}"));
            EXPECT_FALSE(answer.value("ok", true)) << button << " took a press: " << answer.dump();
        }
        for (int dir : {0, 1})
            Ok(R"({"op":"call","component":"GlassBridgeController","method":"Jump","args":[)" +
               std::to_string(dir) + "]}");
    }
    // The centre of a jump button on the screen, in pixels.
    ks::Vec2 ButtonCentre(const std::string& button) {
        ks::GameObject* o = (*tw)->Find("Mode2/JumpControls/" + button);
        auto* rect = o ? o->GetComponent<ks::RectTransform>() : nullptr;
        if (!rect) return ks::Vec2(-1);
        const ks::Rect r = rect->screenRect();
        return (r.min + r.max) * 0.5f;
    }
    // A finger's tap there, as the host delivers it.
    void Tap(ks::Vec2 at) {
        const std::string xy =
            R"(,"x":)" + std::to_string(at.x) + R"(,"y":)" + std::to_string(at.y);
        Ok(R"({"op":"pointer","phase":"down")" + xy + "}");
        Ok(R"({"op":"advance","frames":1})");
        Ok(R"({"op":"pointer","phase":"up")" + xy + "}");
        Ok(R"({"op":"advance","frames":1})");
    }
    // Whether what a press at `at` lands on lies under an object named `name`.
    bool LandsUnder(ks::Vec2 at, const std::string& name) {
        const ks::UIEventSystem::Hit hit = (*tw)->Service<ks::UIEventSystem>().Raycast(at);
        for (ks::GameObject* o = hit.target; o; o = o->ParentObject())
            if (o->name() == name) return true;
        return false;
    }
    // The name of the state the player's body plays.
    std::string PlayerState() {
        ks::Animator* anim = player->anim.get();
        return anim ? anim->CurrentStateName(0) : std::string();
    }
    // Whether the main camera sees the middle of the player's body.
    bool PlayerInView() {
        ks::Camera* camera = ks::Camera::Main(tw->world());
        if (!camera) return false;
        const ks::Vec3 p =
            camera->WorldToScreenPoint(player->transform().position() + ks::Vec3(0, 0.9f, 0));
        const ks::Input& input = (*tw)->Service<ks::Input>();
        return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(input.screenWidth()) &&
               p.y <= static_cast<float>(input.screenHeight());
    }
    bool Shown(const std::string& name) {
        ks::Json found = Ok(R"({"op":"find","name":")" + name + "\"}");
        return !found["objects"].empty() && found["objects"][0]["active"].get<bool>();
    }
    // Advances half a second at a time until `done` or `seconds` have passed.
    template <class Done>
    bool AdvanceUntil(double seconds, Done done) {
        for (double t = 0; t < seconds; t += 0.5) {
            if (done()) return true;
            Ok(R"({"op":"advance","seconds":0.5})");
        }
        return done();
    }

    // Advances one frame at a time until `done` or `frames` have passed.
    template <class Done>
    bool FramesUntil(int frames, Done done) {
        for (int i = 0; i < frames && !done(); ++i) Ok(R"({"op":"advance","frames":1})");
        return done();
    }

    GameLaunch launch;
    std::unique_ptr<ks::test::TestWorld> tw;
    std::unique_ptr<ks::ControlProtocol> protocol;
    GlassBridgeController* bridge = nullptr;
    PlayerBase* player = nullptr;
};

TEST_F(BridgeScenario, TheAutopilotCrossesFromWhatItSawLit) {
    for (uint64_t seed : {2u, 7u}) {
        Open(seed);
        Ok(R"({"op":"autopilot","on":true})");
        // When the jump buttons appear it has remembered exactly the holding panel of each pair.
        ASSERT_TRUE(AdvanceUntil(15, [&] { return bridge->isCanMove; })) << "seed " << seed;
        auto* pilot = (*tw)->Find("World/BridgeAutopilot")->GetComponent<BridgeAutopilot>();
        ASSERT_NE(pilot, nullptr);
        EXPECT_EQ(pilot->pairsRemembered, 5);
        for (int k = 0; k < 5; ++k) {
            const Glass* left = bridge->glasses[static_cast<size_t>(2 * k)].get();
            EXPECT_EQ(pilot->RememberedSide(k), left->isCanBreak ? 1 : 0) << "pair " << k;
        }
        ASSERT_TRUE(AdvanceUntil(40, [&] { return Shown("WinPopup") || Shown("LosePopup"); }))
            << "seed " << seed;
        EXPECT_TRUE(Shown("WinPopup")) << "seed " << seed;
        EXPECT_TRUE(player->isWin) << "seed " << seed;
        EXPECT_EQ(bridge->jumpIndex, GlassBridgeController::kPairsToWin);
        // Won: the buttons are gone from over the win popup and nothing jumps any more (the
        // autopilot would press NEXT meanwhile).
        EXPECT_FALSE(Shown("JumpControls")) << "seed " << seed;
        Ok(R"({"op":"autopilot","on":false})");
        const ks::Vec3 end = player->transform().position();
        TryEveryJump();
        Ok(R"({"op":"advance","seconds":1})");
        EXPECT_EQ(player->transform().position(), end) << "seed " << seed;
    }
}

TEST_F(BridgeScenario, AWrongJumpDropsThePlayerThroughTheGlassInViewAndLoses) {
    Open(3);
    // Nothing lights while the tutorial is up; its tap (through the protocol) starts the showing.
    Ok(R"({"op":"advance","seconds":6})");
    EXPECT_FALSE(bridge->isCanMove);
    Call("StartGameFromTut");
    ASSERT_TRUE(AdvanceUntil(15, [&] { return bridge->isCanMove; }));
    // Jump onto the breaking panel of the first pair with the on-screen button.
    const bool leftBreaks = bridge->glasses[0]->isCanBreak;
    Click(leftBreaks ? "JumpLeftButton" : "JumpRightButton");
    ASSERT_TRUE(FramesUntil(60, [&] { return player->isDeath; }));
    // The buttons go with the glass, before anything else is shown.
    EXPECT_FALSE(Shown("JumpControls"));
    EXPECT_TRUE(player->isDeath);
    const float deck = bridge->glasses[0]->transform().position().y;

    // The body falls the whole drop under gravity, and the camera keeps it in view until the lose
    // popup comes up over it.
    float lowest = deck;
    int framesOutOfView = 0;
    int frames = 0;
    for (; frames < 240 && !Shown("LosePopup"); ++frames) {
        Ok(R"({"op":"advance","frames":1})");
        lowest = std::min(lowest, player->transform().position().y);
        // The camera's move to the drop takes its first frames.
        if (frames > 30 && !PlayerInView()) ++framesOutOfView;
    }
    ASSERT_TRUE(Shown("LosePopup"));
    EXPECT_LT(lowest, deck - 10) << "the player stayed near the bridge";
    EXPECT_GT(lowest, -1.0f) << "the player fell through the floor of the drop";
    EXPECT_NEAR(player->transform().position().y, 0, 0.1f) << "not lying on the floor";
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_FALSE(Shown("WinPopup"));
    EXPECT_FALSE(Shown("JumpControls"));
    EXPECT_EQ(bridge->jumpIndex, 0);
    // The jump is over for the animator too: the body does not take it up again later.
    EXPECT_FALSE(player->anim->GetBool(CharacterBase::JumpAnim));
    const ks::Vec3 fallen = player->transform().position();
    TryEveryJump();
    Ok(R"({"op":"advance","seconds":1})");
    EXPECT_EQ(player->transform().position(), fallen);
    EXPECT_EQ(bridge->jumpIndex, 0);
}

// The camera keeps the drop in view on the last pair as on the first, on either side.
TEST_F(BridgeScenario, AFallFromTheLastPairIsInViewFromEitherSide) {
    bool sideSeen[2] = {false, false};
    for (uint64_t seed : {4u, 5u, 6u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        OpenForPlay(seed);
        const int last = GlassBridgeController::kPairsToWin - 1;
        for (int k = 0; k < last; ++k) {
            Click(bridge->glasses[static_cast<size_t>(2 * k)]->isCanBreak ? "JumpRightButton"
                                                                          : "JumpLeftButton");
            ASSERT_TRUE(FramesUntil(60, [&] { return !bridge->isJumping; }));
        }
        const int breaking = bridge->glasses[static_cast<size_t>(2 * last)]->isCanBreak ? 0 : 1;
        sideSeen[breaking] = true;
        Click(breaking == 0 ? "JumpLeftButton" : "JumpRightButton");
        ASSERT_TRUE(FramesUntil(60, [&] { return player->isDeath; }));
        Ok(R"({"op":"advance","frames":30})");  // the camera's move to the drop
        int framesOutOfView = 0;
        for (int f = 0; f < 60 && !Shown("LosePopup"); ++f) {
            Ok(R"({"op":"advance","frames":1})");
            if (!PlayerInView()) ++framesOutOfView;
        }
        EXPECT_EQ(framesOutOfView, 0);
        EXPECT_NEAR(player->transform().position().y, 0, 0.1f) << "not lying on the floor";
    }
    // The seeds are chosen so that both sides break once.
    EXPECT_TRUE(sideSeen[0] && sideSeen[1]);
}

// The body takes the falling pose through the glass and holds it to the lose popup; after the
// retry it stands at the start of the race instead of falling on.
TEST_F(BridgeScenario, TheFallThroughTheGlassPlaysTheFallingPoseUntilTheBridgeIsLeft) {
    OpenForPlay(5);
    Click(bridge->glasses[0]->isCanBreak ? "JumpLeftButton" : "JumpRightButton");
    ASSERT_TRUE(FramesUntil(60, [&] { return player->isDeath; }));
    Ok(R"({"op":"advance","frames":2})");
    EXPECT_EQ(PlayerState(), "FallingDown");
    ASSERT_TRUE(AdvanceUntil(5, [&] { return Shown("LosePopup"); }));
    EXPECT_EQ(PlayerState(), "FallingDown");
    Ok(R"({"op":"click","path":"Canvas/WinLoseParent/LosePopup/RetryButton"})");
    Ok(R"({"op":"advance","seconds":1})");
    ASSERT_EQ(GameManager::Instance->modeIndex, 0);
    EXPECT_EQ(PlayerState(), "Idle");
}

// The jump buttons draw beneath the screen's panels: a tap on one reaches it during play, and the
// pause panel, opened over the play, covers the buttons and takes their taps and their keys.
TEST_F(BridgeScenario, ThePausePanelCoversTheJumpButtonsAndTakesTheirTapsAndKeys) {
    OpenForPlay(6);
    auto holding = [&](int pair) {
        return bridge->glasses[static_cast<size_t>(2 * pair)]->isCanBreak ? "JumpRightButton"
                                                                          : "JumpLeftButton";
    };
    const ks::Vec2 first = ButtonCentre(holding(0));
    EXPECT_TRUE(LandsUnder(first, holding(0)));
    Tap(first);
    EXPECT_TRUE(bridge->isJumping) << "a tap on the button did not reach it";
    ASSERT_TRUE(FramesUntil(60, [&] { return !bridge->isJumping; }));
    ASSERT_EQ(bridge->jumpIndex, 1);

    Ok(R"({"op":"call","component":"PausePanel","method":"Open","args":[]})");
    ASSERT_TRUE(Shown("PausePanel"));
    const ks::Vec2 second = ButtonCentre(holding(1));
    EXPECT_TRUE(LandsUnder(second, "PausePanel"));
    const ks::Vec3 standing = player->transform().position();
    Tap(second);
    for (const char* key : {"Left", "Right"}) {
        Ok(std::string(R"({"op":"key","phase":"press","key":")") + key + "\"}");
        Ok(R"({"op":"advance","frames":2})");
    }
    EXPECT_FALSE(bridge->isJumping);
    Ok(R"({"op":"call","component":"PausePanel","method":"Resume","args":[]})");
    Ok(R"({"op":"advance","seconds":1})");
    EXPECT_FALSE(bridge->isJumping);
    EXPECT_EQ(bridge->jumpIndex, 1);
    EXPECT_EQ(player->transform().position(), standing);
}

// The time-out with the player standing on the platform, and with the player in the air over a
// holding panel: either way play is over at once, and the landing counts for nothing.
TEST_F(BridgeScenario, AfterTheTimeOutNoJumpIsTakenAndNoButtonShows) {
    for (const bool inTheAir : {false, true}) {
        SCOPED_TRACE(inTheAir ? "in the air" : "standing");
        OpenForPlay(4);
        const Glass* left = bridge->glasses[0].get();
        const Glass* right = bridge->glasses[1].get();
        const ks::Vec3 holding = (left->isCanBreak ? right : left)->transform().position();
        if (inTheAir) {
            Click(bridge->glasses[0]->isCanBreak ? "JumpRightButton" : "JumpLeftButton");
            Ok(R"({"op":"advance","frames":10})");
            ASSERT_TRUE(bridge->isJumping);
            // What the countdown calls when it runs out, now, halfway through the jump.
            Ok(R"({"op":"call","component":"GlassBridgeController","method":"FinishPlayTime","args":[]})");
        } else {
            // Until the countdown runs out and the shots are fired.
            ASSERT_TRUE(AdvanceUntil(40, [&] { return player->isTempDeath; }));
        }
        EXPECT_FALSE(Shown("JumpControls"));
        // Shot where it stands, or where its jump lands.
        ASSERT_TRUE(AdvanceUntil(5, [&] { return player->isDeath; }));
        Ok(R"({"op":"advance","seconds":1})");
        const ks::Vec3 standing = player->transform().position();
        // A jump in the air at the time-out still lands, on its holding panel.
        if (inTheAir) {
            EXPECT_LT(glm::distance(standing, holding), 0.05f);
        }
        TryEveryJump();
        ASSERT_TRUE(AdvanceUntil(5, [&] { return Shown("LosePopup"); }));
        EXPECT_EQ(player->transform().position(), standing);
        EXPECT_EQ(bridge->jumpIndex, 0);
        EXPECT_FALSE(Shown("JumpControls"));
        EXPECT_FALSE(Shown("WinPopup"));
        TryEveryJump();
        Ok(R"({"op":"advance","seconds":1})");
        EXPECT_EQ(player->transform().position(), standing);
    }
}

}  // namespace
