// Image: a coloured, optionally sprite-textured rectangle of the UI. As a raycast target it
// takes the presses that land on it, so a full-screen overlay blocks what lies behind it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class Image : public Component {
    KS_COMPONENT(Image, Component)

  public:
    Image() = default;

    Color color = Color::White();
    std::string sprite;  // a name content registered in the SpriteTable; empty: plain colour
    bool raycastTarget = true;
    float fillAmount = 1;  // 0..1 of the rectangle drawn, for bars

    // Resizes the rectangle to the sprite's registered size; an unknown sprite logs a warning.
    void SetNativeSize();
    // Alpha alone, for fades.
    [[nodiscard]] float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

}  // namespace ks
