// Easing curves for tweens, and the project-wide default ease used by tweens that set none.
#pragma once

namespace ks {

enum class Ease {
    Default,  // the project-wide default (out-quad unless changed)
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// Maps linear progress t in [0, 1] to eased progress; 0 and 1 map to themselves.
float EvaluateEase(Ease ease, float t);
void SetDefaultEase(Ease ease);  // Default itself is refused
Ease DefaultEase();

}  // namespace ks
