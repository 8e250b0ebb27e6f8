#include "platform/time/Time.h"

#include <cmath>
#include <string>

#include "platform/log/Log.h"

namespace ks {

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Warning("Time: refused time scale " + std::to_string(scale));
        return;
    }
    timeScale_ = scale;
}

void Time::BeginFrame(double realDeltaSeconds) {
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) realDeltaSeconds = 0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realDeltaSeconds);
    deltaTime_ = static_cast<float>(realDeltaSeconds * timeScale_);
    unscaledTime_ += realDeltaSeconds;
    time_ += realDeltaSeconds * timeScale_;
    fixedAccumulator_ += realDeltaSeconds * timeScale_;
}

int Time::TakeFixedSteps() {
    // A tiny tolerance keeps 0.02 s of accumulated frame time from reading as 0.0199999.
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    // Time owed beyond the cap is dropped, so a long stall does not become a spiral.
    if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > fixedDeltaTime_)
        fixedAccumulator_ = 0;
    return steps;
}

}  // namespace ks
