/*
 * Works out rectangles on demand: ComputeLayout climbs the parents and caches nothing, so each
 * query sees the current anchors, scales and canvas size at a cost that grows with depth.
 * worldRect, screenRect and AnchoredPositionFor all build on its result. A parent with neither a
 * RectTransform nor a Canvas ends the climb, and the reference screen stands in for it.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"

namespace ks {

KS_REFLECT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Property("anchoredPosition", &RectTransform::anchoredPosition,
               &RectTransform::SetAnchoredPosition);
    t.Method("SetAsLastSibling", &RectTransform::SetAsLastSibling);
    t.Method("SetAsFirstSibling", &RectTransform::SetAsFirstSibling);
    t.Method("SetSiblingIndex", &RectTransform::SetSiblingIndex);
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // A NaN or infinity would spread into the rectangles of the elements laid out under this one,
    // so the previous position is kept.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Log::Warning("RectTransform: anchored position is not a number; ignored");
        return;
    }
    anchoredPosition_ = p;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    Layout out;
    // A canvas' own rectangle is the whole canvas, whatever its anchors say.
    if (auto* c = GetComponent<Canvas>()) {
        out.local = Rect{Vec2(0), c->size()};
        out.pivotPoint = out.local.min + pivot * out.local.size();
        return out;
    }
    Rect parent{Vec2(0), Vec2(1080, 1920)};  // under no canvas: the reference screen
    if (Transform* p = transform().parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) {
            const Layout pl = rt->ComputeLayout();
            parent = pl.local;
            out.parentToCanvas = pl.toCanvas;
        } else if (auto* c = p->GetComponent<Canvas>()) {
            parent = Rect{Vec2(0), c->size()};
        }
    }
    const Vec2 psize = parent.size();
    const Vec2 anchorLo = parent.min + anchorMin * psize;
    const Vec2 anchorHi = parent.min + anchorMax * psize;
    const Vec2 size = (anchorHi - anchorLo) + sizeDelta;
    // The reference point lies between the anchors at the pivot's fraction. In a 1000-wide parent,
    // anchors 0 and 1, pivot 0.5, sizeDelta -100 and position 20 give size 900, the pivot at 520
    // and a rectangle from 70 to 970.
    out.pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition_;
    out.local.min = out.pivotPoint - pivot * size;
    out.local.max = out.local.min + size;

    // This element's scale acts about its pivot, inside the parent's mapping.
    const Vec3 s3 = transform().localScale();
    const Vec2 s{s3.x, s3.y};
    // The offset holds the pivot still: with the pivot at 520 and a scale of 2 it is -520, so 520
    // stays at 520 and 530 goes to 540.
    const Affine own{s, out.pivotPoint - out.pivotPoint * s};
    out.toCanvas.scale = out.parentToCanvas.scale * own.scale;
    // This element's mapping runs first and the parent's second, hence the parent's scale on the
    // own offset.
    out.toCanvas.offset = out.parentToCanvas.scale * own.offset + out.parentToCanvas.offset;
    return out;
}

Rect RectTransform::worldRect() const {
    const Layout l = ComputeLayout();
    const Vec2 a = l.toCanvas.Apply(l.local.min);
    const Vec2 b = l.toCanvas.Apply(l.local.max);
    // A negative scale swaps the corners; sorting them keeps min below max, which Contains relies
    // on.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

Rect RectTransform::screenRect() const {
    const Rect w = worldRect();
    Canvas* c = canvas();
    if (!c) return w;
    const Vec2 a = c->CanvasToScreen(w.min);
    const Vec2 b = c->CanvasToScreen(w.max);
    // The y axis flips between canvas and screen, so the corners need sorting again.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPixels) const {
    return screenRect().Contains(screenPixels);
}

Vec2 RectTransform::AnchoredPositionFor(Vec2 canvasPoint) const {
    // The pivot moves one for one with the anchored position in the parent's space, and this
    // element's own scale leaves the pivot in place, so only the parent's mapping is undone.
    const Layout l = ComputeLayout();
    const Vec2 pivotCanvas = l.parentToCanvas.Apply(l.pivotPoint);
    Vec2 delta = canvasPoint - pivotCanvas;
    const Vec2 s = l.parentToCanvas.scale;
    // A parent scale of 0 cannot be undone, so that axis keeps its present position.
    delta.x = s.x != 0 ? delta.x / s.x : 0;
    delta.y = s.y != 0 ? delta.y / s.y : 0;
    return anchoredPosition_ + delta;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void RectTransform::SetAsLastSibling() {
    transform().SetAsLastSibling();
}
void RectTransform::SetAsFirstSibling() {
    transform().SetAsFirstSibling();
}
void RectTransform::SetSiblingIndex(int index) {
    transform().SetSiblingIndex(index);
}

}  // namespace ks
