// The same seed and the same lines give the same answers, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeScene.h"
#include "platform/automation/ControlProtocol.h"
#include "support/TestWorld.h"

namespace ks::test {
namespace {

const char* const kScript[] = {
    R"({"op":"advance","frames":10})",
    R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"roll"})",
    R"({"op":"joystick","x":0.3,"y":0.7})",
    R"({"op":"call","path":"Scene/Probe","component":"Probe","method":"Add","args":[4]})",
    R"({"op":"advance","seconds":1.25})",
    R"({"op":"get","path":"Scene/Target","component":"Probe","field":"roll"})",
    R"({"op":"get","path":"Scene/Probe","component":"Probe","field":"stickX"})",
    R"({"op":"bogus"})",
};

std::string Replay(uint64_t seed) {
    TestWorld tw(seed);
    int clicks = 0;
    tw.world().LoadScene("Probe", [&](World& w) { BuildProbeScene(w, &clicks); });
    ControlProtocol protocol(tw.world());
    std::string out;
    for (const char* line : kScript) out += protocol.Handle(line) + "\n";
    return out;
}

TEST(ProtocolDeterminism, SameSeedSameScriptSameBytes) {
    const std::string first = Replay(7);
    EXPECT_EQ(Replay(7), first);
    // The answers do carry the seeded draws, so a different seed shows up.
    EXPECT_NE(Replay(8), first);
}

}  // namespace
}  // namespace ks::test
