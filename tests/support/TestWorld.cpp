/*
 * Starts each test world with an emptied log capture, which Logged searches without consuming.
 */
#include "support/TestWorld.h"

#include <cmath>

namespace ks::test {

TestWorld::TestWorld(uint64_t seed) : world_(WorldConfig{seed}) {
    Log::SetConsoleEnabled(false);
    Log::ClearCapture();
}

void TestWorld::Seconds(double seconds) {
    // The 1e-9 keeps a quotient rounded just above 60 from becoming 61 frames.
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-9));
    Frames(frames);
}

bool TestWorld::Logged(const std::string& text) {
    for (const auto& l : Log::Peek())
        if (l.text == text) return true;
    return false;
}

}  // namespace ks::test
