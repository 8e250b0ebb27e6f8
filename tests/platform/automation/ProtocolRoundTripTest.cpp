// Every op of the control protocol against the probe scene, answers compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeScene.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "support/TestWorld.h"

namespace ks::test {
namespace {

// A request and the complete answer expected for it. The comparison is on text, so key order and
// number format count too: ok comes first, the other keys follow alphabetically, and a float field
// reads 1.0 while an int reads 1.
struct Exchange {
    const char* request;
    const char* answer;
};

// In order: later lines see what earlier ones did.
const Exchange kSession[] = {
    // Reads of every kind of value.
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"count"})",
     R"({"ok":true,"value":3})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"flag"})",
     R"({"ok":true,"value":false})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"speed"})",
     R"({"ok":true,"value":1.5})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"label"})",
     R"({"ok":true,"value":"probe"})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"offset"})",
     R"({"ok":true,"value":[1.0,2.0,3.0]})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"tint"})",
     R"({"ok":true,"value":[1.0,0.0,0.0,1.0]})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"mode"})",
     R"({"ok":true,"value":"Idle"})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"other"})",
     R"({"ok":true,"value":"Scene/Target"})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"list"})",
     R"({"ok":true,"value":[1,2]})"},
    // A path alone reaches the object's own fields, its transform and its components.
    {R"({"op":"get","path":"Scene/Probe","field":"name"})", R"({"ok":true,"value":"Probe"})"},
    {R"({"op":"get","path":"Scene/Probe","field":"position"})",
     R"({"ok":true,"value":[0.0,0.0,0.0]})"},
    {R"({"op":"get","path":"Scene/Probe","field":"label"})", R"({"ok":true,"value":"probe"})"},
    {R"({"op":"get","path":"Canvas/Hidden","component":"GameObject","field":"activeInHierarchy"})",
     R"({"ok":true,"value":false})"},
    // Writes answer the value as it reads back.
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"flag","value":true})",
     R"({"ok":true,"value":true})"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"mode","value":"Done"})",
     R"({"ok":true,"value":"Done"})"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"other","value":null})",
     R"({"ok":true,"value":null})"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"other","value":"Scene/Target"})",
     R"({"ok":true,"value":"Scene/Target"})"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"tint","value":[0,1,0,0.5]})",
     R"({"ok":true,"value":[0.0,1.0,0.0,0.5]})"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"list","value":[4,5,6]})",
     R"({"ok":true,"value":[4,5,6]})"},
    {R"({"op":"set","path":"Scene/Probe","field":"position","value":[1,2,3]})",
     R"({"ok":true,"value":[1.0,2.0,3.0]})"},
    // A property goes through its setter: clamped, and the change counted.
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"Level","value":42})",
     R"({"ok":true,"value":10})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"levelChanges"})",
     R"({"ok":true,"value":1})"},
    // Overloads are chosen by argument count; an operation without a result answers none.
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":[2]})",
     R"({"ok":true,"result":5})"},
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":[2,3]})",
     R"({"ok":true,"result":11})"},
    {R"({"op":"call","path":"Scene/Target","component":"Probe","method":"Reset"})",
     R"({"ok":true})"},
    {R"({"op":"get","path":"Scene/Target","component":"Probe","field":"count"})",
     R"({"ok":true,"value":0})"},
    // Buttons and toggles: only active, interactable ones take a press.
    {R"({"op":"set","path":"Canvas/Play","field":"activeSelf","value":false})",
     R"({"ok":true,"value":false})"},
    {R"({"op":"click","path":"Canvas/Play"})",
     R"({"ok":false,"error":"button at 'Canvas/Play' is not active"})"},
    {R"({"op":"call","path":"Canvas/Play","method":"SetActive","args":[true]})", R"({"ok":true})"},
    {R"({"op":"click","path":"Canvas/Play"})", R"({"ok":true})"},
    {R"({"op":"click","path":"Canvas/Locked"})",
     R"({"ok":false,"error":"button at 'Canvas/Locked' is not interactable"})"},
    {R"({"op":"click","path":"Canvas/Sound"})", R"({"ok":true,"isOn":false})"},
    // Find, in hierarchy order, inactive objects included.
    {R"({"op":"find","component":"Button"})",
     R"({"ok":true,"objects":[{"active":true,"path":"Canvas/Play"},{"active":true,"path":"Canvas/Locked"},{"active":false,"path":"Canvas/Hidden"}]})"},
    {R"({"op":"find","name":"Twin"})",
     R"({"ok":true,"objects":[{"active":true,"path":"Twin"},{"active":true,"path":"Twin"}]})"},
    {R"({"op":"find","name":"Probe","component":"Probe"})",
     R"({"ok":true,"objects":[{"active":true,"path":"Scene/Probe"}]})"},
    // A pressed key is down for exactly one frame.
    {R"({"op":"key","key":"Q","phase":"press"})", R"({"ok":true})"},
    {R"({"op":"advance","frames":1})", R"({"ok":true,"frame":1,"time":0.016667})"},
    {R"({"op":"advance","frames":2})", R"({"ok":true,"frame":3,"time":0.05})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"keyHeldFrames"})",
     R"({"ok":true,"value":1})"},
    {R"({"op":"key","key":"Q","phase":"down"})", R"({"ok":true})"},
    {R"({"op":"advance","seconds":0.05})", R"({"ok":true,"frame":6,"time":0.1})"},
    {R"({"op":"key","key":"Q","phase":"up"})", R"({"ok":true})"},
    {R"({"op":"advance","frames":1})", R"({"ok":true,"frame":7,"time":0.116667})"},
    // The clock also gives the game's scaled time and its time scale.
    {R"({"op":"clock"})",
     R"({"ok":true,"frame":7,"gameTime":0.116667,"time":0.116667,"timeScale":1.0})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"keyHeldFrames"})",
     R"({"ok":true,"value":4})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"keyDownFrames"})",
     R"({"ok":true,"value":2})"},
    // The joystick holds its (clamped) deflection.
    {R"({"op":"joystick","x":0.5,"y":-3})", R"({"ok":true,"clamped":true,"x":0.5,"y":-1.0})"},
    {R"({"op":"advance","frames":1})", R"({"ok":true,"frame":8,"time":0.133333})"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"stickY"})",
     R"({"ok":true,"value":-1.0})"},
    {R"({"op":"joystick","x":0.25,"y":0})", R"({"ok":true,"clamped":false,"x":0.25,"y":0.0})"},
    {R"({"op":"pointer","phase":"down","x":100,"y":200})", R"({"ok":true,"down":true})"},
    // Contributed ops answer through the registry, or say the build lacks them.
    {R"({"op":"autopilot","on":true})", R"({"ok":true,"on":true})"},
    {R"({"op":"screenshot","file":"x.png"})",
     R"({"ok":false,"error":"op 'screenshot' is not available in this build"})"},
    {R"({"op":"quit"})", R"({"ok":true})"},
};

// Both tests start from a newly loaded probe scene with one contributed op in the registry, and
// each makes its own ControlProtocol.
class ProtocolRoundTrip : public ::testing::Test {
  protected:
    // Members are initialized before this body runs, so the scene builder receives the address of
    // a counter that already exists. The op is registered here so that it is in place before a
    // test sends its first line.
    ProtocolRoundTrip() {
        tw.world().LoadScene("Probe", [this](World& w) { BuildProbeScene(w, &clicks); });
        // A contributed op reads the request q, fills the answer a, and on failure sets e and
        // returns false. The session sends it a valid request, which takes the success path.
        tw.world().Service<ProtocolOps>().Register(
            "autopilot", [](const Json& q, Json& a, std::string& e) {
                // contains has to come first, because reading a missing key from a const Json is
                // undefined.
                if (!q.contains("on") || !q["on"].is_boolean()) {
                    e = "'on' must be true or false";
                    return false;
                }
                // Only the op's own key is written; the ok in the expected answer is added outside
                // this handler.
                a["on"] = q["on"];
                return true;
            });
    }
    TestWorld tw;
    int clicks = 0;
};

// Runs the session against one world, so a new line in the middle can change later answers. Add
// with 2 gives 3 + 2 = 5, then Add with 2 and 3 gives 5 + 2 * 3 = 11. The pressed key is held for
// one frame; key down followed by 0.05 s adds 0.05 * 60 = 3 more, so keyHeldFrames reads 4 while
// keyDownFrames reads 2.
TEST_F(ProtocolRoundTrip, AnswersEveryOpExactly) {
    ControlProtocol protocol(tw.world());
    for (const Exchange& e : kSession) {
        // Stops if an earlier line already asked to quit, so the quit request has to stay last in
        // the table.
        ASSERT_FALSE(protocol.quitRequested()) << e.request;
        // A mismatch does not end the loop. As later answers build on earlier ones, the first
        // failure reported is the one to look at.
        EXPECT_EQ(protocol.Handle(e.request), e.answer) << e.request;
    }
    EXPECT_TRUE(protocol.quitRequested());
    // Of the three clicks sent to buttons, only one lands: Play is refused while inactive and
    // accepted once active again, and Locked is refused.
    EXPECT_EQ(clicks, 1);
    Input& input = tw.world().Service<Input>();
    // No frame is advanced after the pointer line, so the press is still new when it is read here.
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.pointerPosition(), Vec2(100, 200));
    Vec2 stick{0};
    // The last joystick line replaces the clamped one before it, and the override holds without
    // further frames.
    ASSERT_TRUE(input.joystickOverride(stick));
    EXPECT_EQ(stick, Vec2(0.25f, 0.0f));
}

// The log op returns what was written since the previous log op, so the order of writes and
// requests is what this test is about.
TEST_F(ProtocolRoundTrip, LogAnswersLinesSinceTheLastLogAtOrAboveItsLevel) {
    ControlProtocol protocol(tw.world());
    // Discards what was logged while the world and scene were set up, which would otherwise appear
    // in the first answer.
    Log::Drain();
    Log::Info("quiet");
    Log::Warning("loud");
    // The info line is below warning and is left out. It counts as read all the same, since the
    // next request, which has no level, does not return it.
    EXPECT_EQ(protocol.Handle(R"({"op":"log","level":"warning"})"),
              R"({"ok":true,"lines":[{"level":"warning","text":"loud"}]})");
    Log::Debug("later");
    // Without a level, debug lines are included.
    EXPECT_EQ(protocol.Handle(R"({"op":"log"})"),
              R"({"ok":true,"lines":[{"level":"debug","text":"later"}]})");
    // With nothing new, the answer is still a success and carries an empty list.
    EXPECT_EQ(protocol.Handle(R"({"op":"log"})"), R"({"ok":true,"lines":[]})");
}

}  // namespace
}  // namespace ks::test
