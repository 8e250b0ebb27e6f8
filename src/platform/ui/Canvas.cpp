/*
 * Derives one scale from the screen size that Input reports and uses it to convert between pixels
 * and canvas units. Nothing is cached here, so a changed field or screen size counts from the next
 * call. A canvas is registered with UIEventSystem only between enable and disable.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UIEventSystem.h"

namespace ks {

KS_REFLECT(Canvas) {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("textScale", &Canvas::textScale);
    t.Property("scaleFactor", &Canvas::scaleFactor);
    t.Property("size", &Canvas::size);
}

Vec2 Canvas::ScreenSize() const {
    const Input& input = world().Service<Input>();
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

float Canvas::scaleFactor() const {
    const Vec2 screen = ScreenSize();
    const Vec2 ref = referenceResolution;
    // The negated tests also catch NaN, which a plain <= 0 would let through.
    if (!(ref.x > 0) || !(ref.y > 0)) return 1;  // bad content: draw unscaled
    // Blending in log space keeps a halfway match symmetric between wider and taller screens.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / ref.x);
    const float logH = std::log2(screen.y / ref.y);
    // With reference 1080x1920 on a 2160x1920 screen, logW is 1 and logH 0: match 0 gives 2, 0.5
    // about 1.41, 1 gives 1.
    return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPixels) const {
    const float s = scaleFactor();
    // The flip happens in pixels, before dividing: at scale 2 and height 1920, pixel y 1720
    // becomes canvas y 100.
    return {screenPixels.x / s, (ScreenSize().y - screenPixels.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
    const float s = scaleFactor();
    return {canvasPoint.x * s, ScreenSize().y - canvasPoint.y * s};
}

void Canvas::OnEnable() {
    world().Service<UIEventSystem>().Register(this);
}
void Canvas::OnDisable() {
    world().Service<UIEventSystem>().Unregister(this);
}

}  // namespace ks
