// Text: a text label, on a canvas or, without a RectTransform, as a world-space label drawn at
// its object's position.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
    KS_COMPONENT(Text, Component)

  public:
    Text() = default;

    std::string text;
    float fontSize = 48;  // canvas units (world-space labels: hundredths of a unit)
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = false;  // labels let presses through to what lies beneath

    void SetText(std::string value) { text = std::move(value); }
    [[nodiscard]] const std::string& GetText() const { return text; }
};

}  // namespace ks

KS_ENUM_NAMES(ks::TextAlignment, "Left", "Center", "Right")
