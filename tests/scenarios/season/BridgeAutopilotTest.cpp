// The glass bridge in the real scene, driven through the control protocol: the autopilot
// crosses it from what it saw lit during the showing, and a wrong jump loses the mode.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "content/bridge/BridgeAutopilot.h"
#include "gameflow/GameManager.h"
#include "modes/bridge/Glass.h"
#include "modes/bridge/GlassBridgeController.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/World.h"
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
    ks::Json Ok(const std::string& line) {
        ks::Json answer = ks::Json::parse(protocol->Handle(line));
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    void Call(const std::string& method) {
        Ok(R"({"op":"call","component":"GameManager","method":")" + method + R"(","args":[]})");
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
    }
}

TEST_F(BridgeScenario, AWrongJumpLosesTheMode) {
    Open(3);
    // Nothing lights while the tutorial is up; its tap (through the protocol) starts the showing.
    Ok(R"({"op":"advance","seconds":6})");
    EXPECT_FALSE(bridge->isCanMove);
    Call("StartGameFromTut");
    ASSERT_TRUE(AdvanceUntil(15, [&] { return bridge->isCanMove; }));
    // Jump onto the breaking panel of the first pair with the on-screen button.
    const bool leftBreaks = bridge->glasses[0]->isCanBreak;
    Ok(std::string(R"({"op":"click","path":"Mode2/JumpControls/)") +
       (leftBreaks ? "JumpLeftButton" : "JumpRightButton") + "\"}");
    ASSERT_TRUE(AdvanceUntil(10, [&] { return Shown("LosePopup"); }));
    EXPECT_TRUE(player->isDeath);
    EXPECT_FALSE(Shown("WinPopup"));
    EXPECT_EQ(bridge->jumpIndex, 0);
}

}  // namespace
