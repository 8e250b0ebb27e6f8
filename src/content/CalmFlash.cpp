/*
 * Swaps the warning's wash for a pulsing border while reduceFlashing is set. FlashOn and FlashOff
 * only record whether a warning is running and restart the pulse; LateUpdate does the swap each
 * frame, so a changed setting takes effect even in the middle of a warning. Without both the
 * WarningFlash and the border it does nothing.
 */
#include "content/CalmFlash.h"

#include <cmath>

#include "content/PlayerSettings.h"
#include "content/light/WarningFlash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

}  // namespace

void CalmFlash::FlashOn() {
    on_ = true;
    time_ = 0;
}

void CalmFlash::FlashOff() {
    on_ = false;
}

void CalmFlash::LateUpdate() {
    WarningFlash* wash = flash.get();
    ks::GameObject* frame = border.get();
    if (!wash || !frame) return;
    // Must be read before the alpha is overwritten below; -1 marks it as not yet read.
    if (fullAlpha_ < 0) fullAlpha_ = wash->flashColor.a;
    const PlayerSettings* s = PlayerSettings::Instance.get();
    const bool calm = s && s->reduceFlashing;
    // The wash itself is turned down at its source, so no frame ever shows it.
    wash->flashColor.a = calm ? 0 : fullAlpha_;
    const bool show = calm && on_;
    if (frame->activeSelf() != show) frame->SetActive(show);
    if (!show) return;
    time_ += world().time().deltaTime();
    // Swings between 0.2 and 0.9, so the border never vanishes during a warning.
    const float alpha = 0.55f + 0.35f * std::sin(time_ * pulseHertz * kTwoPi);
    for (size_t i = 0; i < frame->ChildCount(); ++i)
        if (auto* image = frame->ChildAt(i).GetComponent<ks::Image>()) image->SetAlpha(alpha);
}

KS_REFLECT(CalmFlash) {
    t.Field("flash", &CalmFlash::flash);
    t.Field("border", &CalmFlash::border);
    t.Field("pulseHertz", &CalmFlash::pulseHertz);
    t.Method("FlashOn", &CalmFlash::FlashOn);
    t.Method("FlashOff", &CalmFlash::FlashOff);
}
