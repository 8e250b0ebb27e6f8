// A season driven through the control protocol, as a test script would drive it: the scene and
// the modes from their shipped files, every action a protocol line, every check a field read.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

class SeasonProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadGameScene(tw.world(), launch);
        Ok(R"({"op":"advance","frames":3})");
    }
    ks::Json Send(const std::string& line) { return ks::Json::parse(protocol.Handle(line)); }
    ks::Json Ok(const std::string& line) {
        ks::Json answer = Send(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    ks::Json Get(const std::string& field) {
        return Ok(R"({"op":"get","component":"GameManager","field":")" + field + "\"}")["value"];
    }
    void Call(const std::string& method) {
        Ok(R"({"op":"call","component":"GameManager","method":")" + method + R"(","args":[]})");
    }
    void Seconds(double s) { Ok(R"({"op":"advance","seconds":)" + std::to_string(s) + "}"); }
    std::string PathOf(const std::string& name) {
        ks::Json found = Ok(R"({"op":"find","name":")" + name + "\"}");
        return found["objects"].empty() ? std::string()
                                        : found["objects"][0]["path"].get<std::string>();
    }
    bool Shown(const std::string& name) {
        ks::Json found = Ok(R"({"op":"find","name":")" + name + "\"}");
        return !found["objects"].empty() && found["objects"][0]["active"].get<bool>();
    }

    ks::test::TestWorld tw;
    GameLaunch launch;
    ks::ControlProtocol protocol{tw.world(), [this] { tw.Frame(); }};
};

TEST_F(SeasonProtocolTest, WinLoseRetrySkipAndTheSeasonStep) {
    EXPECT_EQ(Get("SeasonIndex"), 1);
    EXPECT_EQ(Get("modeIndex"), 0);

    // Win the first mode: coins, the popup after its delay, and on to mode 1.
    Call("ShowWin");
    EXPECT_EQ(Get("CurrentCoin"), 1000);
    Seconds(Get("delayShowWin").get<double>() + 0.1);
    EXPECT_TRUE(Shown("WinPopup"));
    Ok(R"({"op":"click","path":")" + PathOf("NextButton") + "\"}");
    Seconds(0.1);
    EXPECT_EQ(Get("modeIndex"), 1);

    // Lose mode 1, then retry: back to mode 0 with season and coins kept.
    Call("ShowLose");
    Seconds(Get("delayShowLose").get<double>() + 0.1);
    EXPECT_TRUE(Shown("LosePopup"));
    Call("Replay");
    Seconds(0.1);
    EXPECT_EQ(Get("modeIndex"), 0);
    EXPECT_EQ(Get("CurrentCoin"), 1000);

    // Skip the last mode of the season: the season steps, no coins.
    Ok(R"({"op":"set","component":"GameManager","field":"modeIndex","value":2})");
    Call("ShowLose");
    Seconds(Get("delayShowLose").get<double>() + 0.1);
    Call("SkipLevelSuccess");
    Seconds(0.1);
    EXPECT_EQ(Get("SeasonIndex"), 2);
    EXPECT_EQ(Get("modeIndex"), 0);
    EXPECT_EQ(Get("CurrentCoin"), 1000);
    EXPECT_EQ(Get("isShowInAppReview"), true);

    // Events went out under their exact names, in order.
    const ks::Json expected = {"WIN_Light",   "LOSE_Candy", "BUTTON_RETRY_CLICKED",
                               "LOSE_Bridge", "WIN_Bridge", "BUTTON_NEXT_CLICKED"};
    EXPECT_EQ(Ok(R"({"op":"events"})")["events"], expected);
}

}  // namespace
