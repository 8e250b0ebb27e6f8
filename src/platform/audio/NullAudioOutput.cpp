// The silent output: counts frames and remembers the loudest sample.
#include "platform/audio/NullAudioOutput.h"

#include <cmath>

namespace ks {

void NullAudioOutput::Write(const float* interleaved, size_t frames) {
    for (size_t i = 0; i < frames * 2; ++i) {
        const float a = std::fabs(interleaved[i]);
        if (a > peak_) peak_ = a;
    }
    framesWritten_ += frames;
}

}  // namespace ks
