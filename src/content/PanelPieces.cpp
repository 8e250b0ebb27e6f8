/*
 * Builds small pieces of panel UI in code: plain rectangles, backdrops, captioned buttons and the
 * frame that marks a focused button. Each helper creates a scene object under its parent, gives it
 * a rectangle through Rect and then adds components, so the objects belong to the scene and
 * callers only receive pointers to them. CaptionOf depends on the child name "Label", and AddFocus
 * hands its hidden frame to the focus group it adds.
 */
#include "content/PanelPieces.h"

#include "content/ScenePieces.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr ks::Color kFocusColor{1, 0.85f, 0.2f, 1};
constexpr float kFrameThickness = 8;
constexpr float kFrameMargin = 10;

// With equal anchors `size` is the whole size of the rectangle; with anchors 0 to 1 it is added to
// the parent's size, so zero means an exact fit.
ks::RectTransform* Rect(ks::GameObject* o, ks::Vec2 anchorMin, ks::Vec2 anchorMax, ks::Vec2 size,
                        ks::Vec2 pos) {
    auto* rt = o->AddComponent<ks::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

}  // namespace

ks::GameObject* PanelNode(ks::World& w, const char* name, ks::GameObject* parent, ks::Vec2 size,
                          ks::Vec2 pos) {
    ks::GameObject* o = w.CreateObject(name, parent);
    Rect(o, ks::Vec2(0.5f), ks::Vec2(0.5f), size, pos);
    return o;
}

ks::GameObject* PanelBackdrop(ks::World& w, const char* name, ks::GameObject* parent,
                              ks::Color color) {
    ks::GameObject* o = w.CreateObject(name, parent);
    Rect(o, ks::Vec2(0), ks::Vec2(1), ks::Vec2(0), ks::Vec2(0));
    o->AddComponent<ks::Image>()->color = color;
    return o;
}

ks::Button* PanelButton(ks::World& w, const char* name, ks::GameObject* parent, ks::Vec2 size,
                        ks::Vec2 pos, const char* caption, ks::Color color, float fontSize) {
    ks::GameObject* o = PanelNode(w, name, parent, size, pos);
    o->AddComponent<ks::Image>()->color = color;
    auto* button = o->AddComponent<ks::Button>();
    FillLabel(w, o, caption, fontSize);
    return button;
}

// Gives null for a null button, for one without a "Label" child and for a label without a Text, so
// callers must test the result.
ks::Text* CaptionOf(ks::Button* button) {
    if (!button) return nullptr;
    ks::Transform* label = button->gameObject().transform().Find("Label");
    return label ? label->gameObject().GetComponent<ks::Text>() : nullptr;
}

ks::FocusGroup* AddFocus(ks::World& w, ks::GameObject* popup, ks::Button* cancel) {
    auto* group = popup->AddComponent<ks::FocusGroup>();
    group->cancelButton = cancel;
    // Four bars just outside the button's edges: crisp at any button's shape, and hollow, so
    // the caption stays readable and presses pass through to the button.
    ks::GameObject* frame = w.CreateObject("FocusFrame", popup);
    // Stretched over its parent and 2 * 10 = 20 units larger, which leaves a margin of 10 on each
    // side.
    Rect(frame, ks::Vec2(0), ks::Vec2(1), ks::Vec2(2 * kFrameMargin), ks::Vec2(0));
    struct Bar {
        const char* name;
        ks::Vec2 anchorMin, anchorMax, size;
    };
    const Bar bars[] = {
        {"Top", {0, 1}, {1, 1}, {0, kFrameThickness}},
        {"Bottom", {0, 0}, {1, 0}, {0, kFrameThickness}},
        {"Left", {0, 0}, {0, 1}, {kFrameThickness, 0}},
        {"Right", {1, 0}, {1, 1}, {kFrameThickness, 0}},
    };
    for (const Bar& b : bars) {
        ks::GameObject* bar = w.CreateObject(b.name, frame);
        // Equal anchors on an axis mean the bar lies on an edge of that axis and has to move
        // inward by half its thickness. For "Top", x spans 0 to 1 and gives 0, y is 1 at both ends
        // and gives -1, so the bar moves by (0, -4) and its outer side meets the frame's edge.
        const ks::Vec2 inward{
            b.anchorMin.x == b.anchorMax.x ? (b.anchorMin.x > 0 ? -1.0f : 1.0f) : 0.0f,
            b.anchorMin.y == b.anchorMax.y ? (b.anchorMin.y > 0 ? -1.0f : 1.0f) : 0.0f};
        Rect(bar, b.anchorMin, b.anchorMax, b.size, inward * (kFrameThickness * 0.5f));
        auto* image = bar->AddComponent<ks::Image>();
        image->color = kFocusColor;
        image->raycastTarget = false;
    }
    frame->SetActive(false);
    group->highlight = frame;
    return group;
}
