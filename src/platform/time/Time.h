// The clock: scaled and unscaled frame time, the time scale, the fixed physics step and the
// frame count. The frame loop advances it; everything else only reads it.
#pragma once

#include <cstdint>

namespace ks {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Frame time in seconds, scaled; during a fixed step it is the fixed step itself.
    [[nodiscard]] float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    [[nodiscard]] float fixedDeltaTime() const { return fixedDeltaTime_; }
    [[nodiscard]] float timeScale() const { return timeScale_; }
    // Negative or non-finite scales are refused with a warning.
    void SetTimeScale(float scale);
    // Seconds of scaled time since the world started.
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
    [[nodiscard]] int64_t frameCount() const { return frameCount_; }
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }

    // Frame loop only.
    void BeginFrame(double realDeltaSeconds);
    int TakeFixedSteps();  // how many fixed steps this frame owes, at most the cap
    void SetInFixedStep(bool on) { inFixedStep_ = on; }

  private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = kFixedDeltaTime;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

}  // namespace ks
