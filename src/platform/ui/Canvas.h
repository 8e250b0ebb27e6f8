// Canvas: the root of a screen UI. It maps screen pixels to canvas units, scaled so that the
// reference resolution fits the screen, and sorts against other canvases by sortingOrder.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class Canvas : public Component {
    KS_COMPONENT(Canvas, Component)

  public:
    Canvas() = default;

    Vec2 referenceResolution{1080, 1920};
    // 0 matches the screen's width to the reference width, 1 the height; between, a blend.
    float matchWidthOrHeight = 0;
    // Canvases with a higher order draw later, on top, and are hit first.
    int sortingOrder = 0;
    // Labels under this canvas are drawn this many times their font size (the player's large
    // text), each shrunk back only as far as it needs to stay inside its own rectangle.
    float textScale = 1;

    // Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    // The canvas rectangle's size in canvas units; its origin is the bottom-left corner.
    [[nodiscard]] Vec2 size() const;
    // Screen pixels (origin top-left, y down) to canvas units (origin bottom-left, y up).
    [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screenPixels) const;
    [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvasPoint) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    [[nodiscard]] Vec2 ScreenSize() const;
};

}  // namespace ks
