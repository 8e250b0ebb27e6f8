// Bad protocol lines: each gets an error naming what was wrong, and the scene, the clock and
// the input are exactly as they were.
#include <gtest/gtest.h>

#include <string>

#include "ProbeScene.h"
#include "platform/automation/ControlProtocol.h"
#include "platform/input/Input.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace ks::test {
namespace {

// Sends the protocol lines it must refuse and checks both the answer and the absence of side
// effects. Each table row runs as its own test on a fresh probe scene: Snapshot turns the world,
// input and clock into a string before and after the line, and the two strings must match. The
// protocol must then still carry out a good line. A separate test sends names a mebibyte long and
// checks that the errors stay short.
struct BadLine {
    const char* line;
    const char* error;  // must appear in the error text
};

// The rows rely on the names, types and duplicates that BuildProbeScene sets up, so a change to
// that scene can change the expected text. The error is matched as a substring, which lets a row
// give only the telling part. Rows run from broken JSON through lookup, field, method and clock
// errors to input, search and log errors, and end with numbers too large for their field.
const BadLine kBadLines[] = {
    {R"({"op":"get",)", "malformed JSON"},
    {R"([1,2,3])", "a request must be a JSON object"},
    {R"({"path":"Scene/Probe"})", "missing 'op'"},
    {R"({"op":7})", "'op' must be a string"},
    {R"({"op":"fly"})", "unknown op 'fly'"},
    {R"({"op":"events"})", "op 'events' is not available in this build"},
    {R"({"op":"get","path":"Scene/Probe"})", "missing 'field'"},
    {R"({"op":"get","path":"Scene/Probe","field":3})", "'field' must be a string"},
    {R"({"op":"get","path":5,"field":"count"})", "'path' must be a non-empty string"},
    {R"({"op":"get","field":"count"})", "give 'path' and/or 'component'"},
    {R"({"op":"get","path":"Scene/Nope","field":"count"})", "no object at path 'Scene/Nope'"},
    {R"({"op":"get","path":"Twin","field":"name"})", "2 objects match path 'Twin': Twin, Twin"},
    {R"({"op":"get","component":"Probe","field":"count"})",
     "2 instances of component 'Probe': Scene/Probe, Scene/Target"},
    {R"({"op":"get","component":"Ghost","field":"count"})",
     "no live instance of component 'Ghost'"},
    {R"({"op":"get","path":"Canvas/Play","component":"Probe","field":"count"})",
     "the object at path 'Canvas/Play' has no component 'Probe'"},
    {R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"nope"})",
     "no field 'nope' on Probe on 'Scene/Probe'"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"count"})", "missing 'value'"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"count","value":"many"})",
     "bad value for Probe.count"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"offset","value":[1,2]})",
     "bad value for Probe.offset"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"mode","value":"Flying"})",
     "unknown enum value name 'Flying'"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"other","value":"Canvas/Play"})",
     "no object of the right kind at path 'Canvas/Play'"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"list","value":[1,"x"]})",
     "element 1"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"levelChanges","value":0})",
     "field 'levelChanges' of Probe is read-only"},
    {R"({"op":"set","path":"Scene/Probe","field":"name","value":"Other"})",
     "field 'name' of GameObject is read-only"},
    {R"({"op":"set","path":"Scene/Probe","field":"activeSelf","value":0})",
     "activeSelf must be true or false"},
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Jump"})",
     "no operation 'Jump' on Probe on 'Scene/Probe'"},
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":[1,2,3]})",
     "Probe.Add takes 1 or 2 argument(s), got 3"},
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":["x"]})",
     "Probe.Add: argument 0"},
    {R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":5})",
     "'args' must be an array"},
    {R"({"op":"call","path":"Canvas/Play","method":"SetActive","args":[]})",
     "GameObject.SetActive takes 1 argument, got 0"},
    {R"({"op":"advance"})", "give either 'frames' or 'seconds'"},
    {R"({"op":"advance","frames":1,"seconds":1})", "give either 'frames' or 'seconds'"},
    {R"({"op":"advance","frames":-1})", "'frames' must be in 0..216000"},
    {R"({"op":"advance","frames":1.5})", "'frames' must be a whole number"},
    {R"({"op":"advance","seconds":"1"})", "'seconds' must be a number"},
    {R"({"op":"advance","seconds":-0.5})", "'seconds' must be in 0.0..3600.0"},
    {R"({"op":"click"})", "missing 'path'"},
    {R"({"op":"click","path":"Scene/Probe"})", "has no Button or Toggle"},
    {R"({"op":"click","path":"Canvas/Locked"})", "not interactable"},
    {R"({"op":"click","path":"Canvas/Hidden"})", "not active"},
    {R"({"op":"joystick","x":0.5})", "missing 'y'"},
    {R"({"op":"joystick","x":"left","y":0})", "'x' must be a number"},
    {R"({"op":"joystick","release":"yes"})", "'release' must be true or false"},
    {R"({"op":"pointer","phase":"down","x":-1,"y":10})", "'x' must be in 0.0..1080.0"},
    {R"({"op":"pointer","phase":"down","x":10,"y":5000})", "'y' must be in 0.0..1920.0"},
    {R"({"op":"pointer","phase":"hover","x":1,"y":1})", "'phase' must be one of down, up, move"},
    {R"({"op":"key","key":"QQ","phase":"down"})", "unknown key 'QQ'"},
    {R"({"op":"key","key":"Q","phase":"tap"})", "'phase' must be one of down, up, press"},
    {R"({"op":"key","phase":"down"})", "missing 'key'"},
    {R"({"op":"find"})", "give 'name' and/or 'component'"},
    {R"({"op":"find","name":4})", "'name' must be a string"},
    {R"({"op":"log","level":"loud"})", "'level' must be one of debug, info, warning, error"},
    // Whole numbers no integer field can hold, as a float and as an unsigned.
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"count","value":1e35})",
     "integer out of range"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"count","value":18446744073709551615})",
     "integer out of range"},
    // Finite as a double, infinite as the float the field holds.
    {R"({"op":"set","path":"Scene/Probe","field":"position","value":[1e39,0,0]})",
     "within the range of a 32-bit float"},
    {R"({"op":"set","path":"Scene/Probe","component":"Probe","field":"offset","value":[0,-1e39,0]})",
     "within the range of a 32-bit float"},
};

// Everything a bad line could disturb: every reflected field of every object, the objects' own
// flags, the clock and the input state.
std::string Snapshot(World& world, int clicks) {
    // Gathers the state in one JSON value so that two moments can be compared as plain strings; a
    // failed comparison then prints both states.
    Json s = Json::object();
    CodecContext ctx{&world};
    world.ForEachObject([&](GameObject& o) {
        // Objects are appended to an array, not keyed by path, because the two "Twin" roots share
        // a path and one would overwrite the other.
        Json& entry = s["objects"].emplace_back();
        entry["path"] = World::PathOf(o);
        // This is the object's own flag, so a change shows on the object that was switched and not
        // on its children.
        entry["active"] = o.activeSelf();
        auto fields = [&](const Component& c) {
            c.Type().ForEachField([&](const FieldInfo& f) {
                // The type name in the key keeps equally named fields of different components
                // apart, as in "Probe.count". The pointer is converted to its Object base before
                // it loses its type, since the getter receives only an untyped address.
                entry[c.Type().Name() + "." + f.name] =
                    f.get(static_cast<const void*>(static_cast<const Object*>(&c)), ctx);
            });
        };
        // The transform is not in components(), so it is visited by itself; without this a line
        // that moved an object would go unnoticed.
        fields(o.transform());
        for (const auto& c : o.components()) fields(*c);
    });
    Input& input = world.Service<Input>();
    Vec2 stick{0};
    // Null stands for no override, which keeps a released stick distinct from one held at 0, 0.
    s["stick"] = input.joystickOverride(stick) ? Json::array({stick.x, stick.y}) : Json(nullptr);
    s["pointer"] = {input.GetPointer(), input.pointerPosition().x, input.pointerPosition().y};
    // Q is the key named by the row with a bad phase, so a press let through there would show
    // here.
    s["keyQ"] = input.GetKey(Key::Q);
    // Catches a refused advance that ran frames all the same.
    s["frame"] = world.time().frameCount();
    s["clicks"] = clicks;
    return s.dump();
}

class ProtocolErrors : public ::testing::TestWithParam<BadLine> {};

// A row passes only if the answer says ok is false, the error contains the expected text and the
// snapshot is unchanged.
TEST_P(ProtocolErrors, AnswerNamesTheFaultAndChangesNothing) {
    TestWorld tw;
    int clicks = 0;
    tw.world().LoadScene("Probe", [&](World& w) { BuildProbeScene(w, &clicks); });
    ControlProtocol protocol(tw.world());
    // Runs frame 1 before the first snapshot, so the scene has been updated once. The closing
    // advance by one frame then reports frame 2 and a time of 2/60 = 0.033333.
    tw.Frame();
    const std::string before = Snapshot(tw.world(), clicks);

    // The reply must be valid JSON even where the request was not; parse throws otherwise and the
    // test fails.
    const Json answer = Json::parse(protocol.Handle(GetParam().line));

    EXPECT_EQ(answer["ok"], false);
    // Stops here if there is no error string, because the get below would throw on another type.
    ASSERT_TRUE(answer["error"].is_string());
    EXPECT_NE(answer["error"].get<std::string>().find(GetParam().error), std::string::npos)
        << answer["error"];
    // No frame runs between the two snapshots, so the random draw in Probe::Update cannot account
    // for a difference.
    EXPECT_EQ(Snapshot(tw.world(), clicks), before);
    EXPECT_FALSE(protocol.quitRequested());
    // The protocol still answers afterwards.
    EXPECT_EQ(protocol.Handle(R"({"op":"advance","frames":1})"),
              R"({"ok":true,"frame":2,"time":0.033333})");
}

INSTANTIATE_TEST_SUITE_P(BadLines, ProtocolErrors, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) {
                             // Several rows expect the same text, such as "integer out of range",
                             // and test names must be unique, so the row's index is added.
                             return test::CaseName(info.param.error) + "_" +
                                    std::to_string(info.index);
                         });

// A name from a huge line comes back cut in its error, never whole.
TEST(ProtocolErrors, HugeNamesAreCutInTheirAnswers) {
    TestWorld tw;
    int clicks = 0;
    tw.world().LoadScene("Probe", [&](World& w) { BuildProbeScene(w, &clicks); });
    ControlProtocol protocol(tw.world());
    // 1 << 20 is 1048576, the byte count the shortened name has to report below.
    const std::string huge(1 << 20, 'x');
    // Each line puts the long name in a different place: the op, the path, the field, the key and
    // the phase. Building them with dump keeps them valid JSON, so the refusal comes from the name
    // and not from the parser.
    const std::string lines[] = {
        Json{{"op", huge}}.dump(),
        Json{{"op", "get"}, {"path", huge}, {"field", "count"}}.dump(),
        Json{{"op", "get"}, {"path", "Scene/Probe"}, {"field", huge}}.dump(),
        Json{{"op", "key"}, {"key", huge}, {"phase", "down"}}.dump(),
        Json{{"op", "key"}, {"key", "Q"}, {"phase", huge}}.dump(),
    };
    for (const std::string& line : lines) {
        const std::string answer = protocol.Handle(line);
        // The limit covers the whole answer, with its wording and JSON around the name. On failure
        // only the first 200 characters are printed, so a name that was not cut cannot flood the
        // test log.
        EXPECT_LT(answer.size(), 400u) << answer.substr(0, 200);
        const Json parsed = Json::parse(answer);
        EXPECT_EQ(parsed["ok"], false);
        // The cut name keeps its beginning and gives its full length, so the error still shows
        // what was sent.
        EXPECT_NE(parsed["error"].get<std::string>().find("xxx... (1048576 bytes)"),
                  std::string::npos)
            << parsed["error"];
    }
}

}  // namespace
}  // namespace ks::test
