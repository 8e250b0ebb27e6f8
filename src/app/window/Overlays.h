// Where the host's own overlays sit (the full-screen ad, its close button, the banner strip,
// the rating dialog), shared by the renderer that draws them and the host that hit-tests them.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

// The game's letterboxed rectangle inside the drawable, in drawable pixels from the top-left.
struct Viewport {
    int x = 0, y = 0, width = 1, height = 1;
};

// The largest rectangle of the screen's aspect that fits the drawable, centred.
inline Viewport FitViewport(int drawableWidth, int drawableHeight, float screenWidth,
                            float screenHeight) {
    Viewport v;
    const float aspect = screenWidth / screenHeight;
    if (drawableWidth <= 0 || drawableHeight <= 0) return v;
    if (static_cast<float>(drawableWidth) / static_cast<float>(drawableHeight) > aspect) {
        v.height = drawableHeight;
        v.width = static_cast<int>(static_cast<float>(drawableHeight) * aspect + 0.5f);
    } else {
        v.width = drawableWidth;
        v.height = static_cast<int>(static_cast<float>(drawableWidth) / aspect + 0.5f);
    }
    if (v.width < 1) v.width = 1;
    if (v.height < 1) v.height = 1;
    v.x = (drawableWidth - v.width) / 2;
    v.y = (drawableHeight - v.height) / 2;
    return v;
}

// Drawable pixels to the logical screen's pixels; points outside the viewport are clamped to
// its edge so a drag that leaves the game keeps a sensible position.
inline ks::Vec2 DrawableToScreen(const Viewport& v, ks::Vec2 drawable, float screenWidth,
                                 float screenHeight) {
    float fx = (drawable.x - static_cast<float>(v.x)) / static_cast<float>(v.width);
    float fy = (drawable.y - static_cast<float>(v.y)) / static_cast<float>(v.height);
    fx = fx < 0 ? 0 : (fx > 1 ? 1 : fx);
    fy = fy < 0 ? 0 : (fy > 1 ? 1 : fy);
    return {fx * screenWidth, fy * screenHeight};
}

// Layout of the overlays in logical screen pixels (origin top-left, y down). Sizes follow the
// screen's width; on a 1080-pixel-wide phone (about 3 pixels a dp) every target is at least
// 150 pixels, so none is under 48 dp.
struct OverlayLayout {
    ks::Rect closeButton;
    ks::Rect banner;
    ks::Rect dialog;
    ks::Rect stars[5];
    ks::Rect notNow;

    OverlayLayout(float w, float h) {
        const float u = w / 1080.0f;
        closeButton = {{w - 210 * u, 50 * u}, {w - 50 * u, 210 * u}};
        banner = {{0, h - 160 * u}, {w, h}};
        dialog = {{90 * u, h * 0.5f - 330 * u}, {w - 90 * u, h * 0.5f + 330 * u}};
        const float starSize = 150 * u, gap = 20 * u;
        const float total = 5 * starSize + 4 * gap;
        const float left = (w - total) * 0.5f, top = h * 0.5f - 60 * u;
        for (int i = 0; i < 5; ++i) {
            const float x = left + static_cast<float>(i) * (starSize + gap);
            stars[i] = {{x, top}, {x + starSize, top + starSize}};
        }
        notNow = {{w * 0.5f - 220 * u, h * 0.5f + 140 * u},
                  {w * 0.5f + 220 * u, h * 0.5f + 290 * u}};
    }
};
