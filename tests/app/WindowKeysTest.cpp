// Keys and gamepad buttons in every mode, through the window host's own event path: each key or
// button goes into SDL's queue as the window system would put it there (the protocol's
// `windowEvent`), and the game's reaction is read back through the protocol.
#include <string>
#include <utility>
#include <vector>

#include "WindowGameTest.h"

namespace ks::test {
namespace {

class WindowKeys : public WindowGameTest {
  protected:
    // One key or button pressed and released, then two frames for the game to see it.
    void Press(const Json& event) {
        Json request = event;
        request["op"] = "windowEvent";
        Ok(request);
        Ok({{"op", "advance"}, {"frames", 2}});
    }
    static Json Key(const std::string& name) { return {{"event", "key"}, {"key", name}}; }
    static Json Pad(const std::string& name) { return {{"event", "pad"}, {"button", name}}; }
    Json Get(const std::string& component, const std::string& field) {
        return Ok({{"op", "get"}, {"component", component}, {"field", field}})
            .value("value", Json());
    }
    bool Active(const std::string& name, const std::string& path) {
        const Json found = Ok({{"op", "find"}, {"name", name}});
        for (const Json& o : found["objects"])
            if (o.value("path", "") == path) return o.value("active", false);
        return false;
    }
    void Call(const std::string& component, const std::string& method) {
        Ok({{"op", "call"}, {"component", component}, {"method", method}, {"args", Json::array()}});
    }
    void Seconds(double s) { Ok({{"op", "advance"}, {"seconds", s}}); }
    // Advances half a second at a time until `field` of `component` reads `value`.
    bool WaitFor(const std::string& component, const std::string& field, const Json& value,
                 double seconds) {
        for (double t = 0; t < seconds; t += 0.5) {
            if (Get(component, field) == value) return true;
            Seconds(0.5);
        }
        return Get(component, field) == value;
    }
};

TEST_F(WindowKeys, AMalformedWindowEventIsRefusedAndTheGameGoesOn) {
    Launch("keys-bad", 3);
    const Json bad[] = {
        {{"op", "windowEvent"}},
        {{"op", "windowEvent"}, {"event", "key"}, {"key", 5}},
        {{"op", "windowEvent"}, {"event", "key"}, {"key", "NoSuchKey"}},
        {{"op", "windowEvent"}, {"event", "key"}, {"key", "Space"}, {"phase", "sideways"}},
        {{"op", "windowEvent"}, {"event", "pad"}, {"button", "z"}},
        {{"op", "windowEvent"}, {"event", "focus"}, {"focused", "no"}},
    };
    for (const Json& request : bad) {
        const Json answer = game_->Request(request);
        EXPECT_FALSE(answer.value("ok", true)) << request.dump();
        EXPECT_FALSE(answer.value("error", "").empty()) << request.dump();
    }
    Ok({{"op", "advance"}, {"frames", 2}});
}

TEST_F(WindowKeys, SpaceEnterAndPadAPressTheTutorialsOnlyButton) {
    Launch("keys-tutorial", 3);
    Seconds(0.5);
    for (const Json& event : {Key("Space"), Key("Return"), Pad("a")}) {
        Call("GameManager", "ResetState");  // the tutorial again
        Ok({{"op", "advance"}, {"frames", 2}});
        ASSERT_TRUE(Active("TutorialText", "Canvas/TutorialText"));
        Press(event);
        EXPECT_FALSE(Active("TutorialText", "Canvas/TutorialText")) << event.dump();
    }
}

TEST_F(WindowKeys, EscapeStartAndALostFocusOpenThePausePanel) {
    Launch("keys-pause", 3);
    Seconds(0.5);
    const std::string panel = "Canvas/PausePanel";
    // Each opener, then what closes it again.
    const std::vector<std::pair<Json, Json>> cases = {
        {Key("Escape"), Key("Escape")},
        {Pad("start"), Pad("start")},
        {{{"event", "focus"}, {"focused", false}}, Key("Space")},  // Space presses RESUME
    };
    for (const auto& [open, close] : cases) {
        Press(open);
        EXPECT_TRUE(Active("PausePanel", panel)) << open.dump();
        EXPECT_EQ(Get("PausePanel", "isOpen"), true) << open.dump();
        // The panel holds the game still: the tutorial's button under it is not pressed.
        EXPECT_TRUE(Active("TutorialText", "Canvas/TutorialText"));
        if (open.value("event", "") == "focus") Press({{"event", "focus"}, {"focused", true}});
        Press(close);
        EXPECT_FALSE(Active("PausePanel", panel)) << close.dump();
        EXPECT_EQ(Get("PausePanel", "isOpen"), false) << close.dump();
    }
}

TEST_F(WindowKeys, EscapeClosesTheSettingsOverThePausePanelFirst) {
    Launch("keys-settings", 3);
    Seconds(0.5);
    Press(Key("Escape"));
    Press(Key("Down"));   // RESUME -> SETTINGS
    Press(Key("Space"));  // opens the settings over the pause panel
    ASSERT_TRUE(Active("SettingsScreen", "Canvas/SettingsScreen"));
    Press(Key("Escape"));
    EXPECT_FALSE(Active("SettingsScreen", "Canvas/SettingsScreen"));
    EXPECT_TRUE(Active("PausePanel", "Canvas/PausePanel")) << "one Escape closed both";
}

TEST_F(WindowKeys, LeftAndTheRightShoulderJumpOnTheBridge) {
    // The left jump lands left of the bridge's middle, the right one right of it.
    for (const auto& [event, side] : {std::pair{Key("Left"), -1.0}, {Pad("rightshoulder"), 1.0}}) {
        Launch("keys-bridge", 5);
        Ok({{"op", "advance"}, {"frames", 3}});
        for (int mode = 1; mode <= 2; ++mode) {
            Call("GameManager", "WinMode");
            Call("GameManager", "SpawnNextMode");
            Ok({{"op", "advance"}, {"frames", 5}});
        }
        Press(Key("Space"));  // the tutorial's PLAY
        ASSERT_TRUE(WaitFor("GlassBridgeController", "isCanMove", true, 20)) << event.dump();
        Press(event);
        EXPECT_EQ(Get("GlassBridgeController", "isJumping"), true) << event.dump();
        Seconds(1.5);
        const Json at = Ok({{"op", "get"},
                            {"path", "World/CharacterManager/Player"},
                            {"component", "Transform"},
                            {"field", "position"}})["value"];
        ASSERT_TRUE(at.is_array()) << at;
        EXPECT_GT(at[0].get<double>() * side, 0.2) << event.dump() << " landed at " << at;
        EXPECT_EQ(game_->Finish(), 0);
        game_.reset();
        TearDown();
    }
}

TEST_F(WindowKeys, KeysPlayTheCandyFromTheWinPopupToTheCut) {
    Launch("keys-candy", 7);
    Ok({{"op", "advance"}, {"frames", 3}});
    Call("GameManager", "ShowWin");
    Seconds(2.5);
    Press(Key("Return"));  // NEXT, the win popup's only button
    Seconds(0.5);
    ASSERT_EQ(Get("GameManager", "modeIndex"), 1);
    Press(Key("Space"));  // the tutorial's PLAY
    Seconds(0.3);
    Press(Pad("a"));  // the first candy of the selection, focused
    Seconds(4.6);
    ASSERT_EQ(Get("CandyCutController", "isStarted"), true);
    const double before = Get("CandyCutController", "posInForceBar").get<double>();
    Press(Key("Space"));
    const double after = Get("CandyCutController", "posInForceBar").get<double>();
    EXPECT_GT(after, before + 0.01) << "Space did not tap the force bar";
}

}  // namespace
}  // namespace ks::test
