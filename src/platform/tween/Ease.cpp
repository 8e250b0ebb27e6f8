/*
 * Turns linear progress into eased progress with one formula per curve, after pinning both ends to
 * exactly 0 and 1. The only state is a default curve shared by the whole process, which
 * EvaluateEase looks up at each call, so changing it also bends tweens already running on Default.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace ks {

namespace {
Ease gDefaultEase = Ease::OutQuad;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

void SetDefaultEase(Ease ease) {
    if (ease != Ease::Default) gDefaultEase = ease;
}

Ease DefaultEase() {
    return gDefaultEase;
}

float EvaluateEase(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Default:
            // Recurses once at most, because SetDefaultEase never stores Default.
            return EvaluateEase(gDefaultEase, t);
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // Both halves meet at 0.5; at t = 0.75, u is 0.5 and the result 0.9375.
            float u = -2 * t + 2;
            return 1 - u * u * u / 2;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace ks
