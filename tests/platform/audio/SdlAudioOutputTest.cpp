#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/SdlAudioOutput.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Either a device opens (the dummy driver in tests) and its ring never holds more than its
// capacity, or the fallback says so in one line.
TEST(SdlAudioOutputTest, RingIsBoundedOrFallbackIsLogged) {
    Log::ClearCapture();
    auto out = SdlAudioOutput::Open(0.1f);
    if (!out) {
        EXPECT_EQ(Log::Peek().size(), 1u);
        return;
    }
    const std::vector<float> frames(48000 * 2, 0.25f);
    out->Write(frames.data(), 48000);
    EXPECT_LE(out->queuedFrames(), 4800u);
    EXPECT_EQ(out->sampleRate(), 48000);
    EXPECT_TRUE(out->isDevice());
}

}  // namespace
}  // namespace ks
