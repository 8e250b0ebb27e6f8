// RectTransform: a UI element's rectangle, anchored inside its parent's rectangle (or the
// canvas). Sibling order of the object's Transform is drawing order: the last sibling draws on
// top. The Transform's local scale scales the rectangle about its pivot.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

class Canvas;

struct Rect {
    Vec2 min{0};
    Vec2 max{0};
    [[nodiscard]] Vec2 size() const { return max - min; }
    [[nodiscard]] Vec2 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class RectTransform : public Component {
    KS_COMPONENT(RectTransform, Component)

  public:
    RectTransform() = default;

    // Fractions of the parent rectangle; equal anchors pin a point, unequal ones stretch.
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};          // fraction of this rectangle that sits at the anchored position
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span

    // Where the pivot sits relative to the anchors' reference point, in canvas units.
    [[nodiscard]] Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 p);
    // Anchors at the parent's corners with no size of its own: the rectangle is its parent's.
    void StretchToParent() {
        anchorMin = Vec2(0);
        anchorMax = Vec2(1);
        sizeDelta = Vec2(0);
    }

    // The rectangle in canvas units (origin at the canvas' bottom-left, y up), scales applied.
    [[nodiscard]] Rect worldRect() const;
    // The same rectangle in screen pixels (origin top-left, y down): min is the top-left.
    [[nodiscard]] Rect screenRect() const;
    [[nodiscard]] bool ContainsScreenPoint(Vec2 screenPixels) const;
    // The anchored position that puts this pivot at `canvasPoint`.
    [[nodiscard]] Vec2 AnchoredPositionFor(Vec2 canvasPoint) const;
    // The canvas this element belongs to, or null when it is under none.
    [[nodiscard]] Canvas* canvas() const;

    // Drawing order goes through the Transform's sibling order.
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int index);

  private:
    // Maps this element's own unscaled rectangle space into canvas units: p -> p * scale + offset.
    struct Affine {
        Vec2 scale{1};
        Vec2 offset{0};
        [[nodiscard]] Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    };
    struct Layout {
        Rect local;          // in the parent's unscaled space
        Vec2 pivotPoint{0};  // in the same space
        Affine parentToCanvas;
        Affine toCanvas;
    };
    [[nodiscard]] Layout ComputeLayout() const;

    Vec2 anchoredPosition_{0};
};

}  // namespace ks
