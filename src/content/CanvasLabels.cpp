/*
 * Builds a text label as a child object and returns its text component, so the caller can style it
 * further.
 */
#include "content/CanvasLabels.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

ks::Text* FillLabel(ks::World& w, ks::GameObject* parent, std::string caption, float fontSize) {
    ks::GameObject* label = w.CreateObject("Label", parent);
    auto* rect = label->AddComponent<ks::RectTransform>();
    // Anchors at opposite corners with no extra size tie the label to its parent's size.
    rect->anchorMin = ks::Vec2(0);
    rect->anchorMax = ks::Vec2(1);
    rect->sizeDelta = ks::Vec2(0);
    auto* text = label->AddComponent<ks::Text>();
    text->text = std::move(caption);
    text->fontSize = fontSize;
    return text;
}
