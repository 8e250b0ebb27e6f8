#include "platform/ui/UIEventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ks {

namespace {

// The control on this very object, if any, and whether it would take a press now.
Component* ControlOn(GameObject& node, bool& pressable) {
    if (auto* b = node.GetComponent<Button>(); b && b->enabled()) {
        pressable = b->IsPressable();
        return b;
    }
    if (auto* t = node.GetComponent<Toggle>(); t && t->enabled()) {
        pressable = t->IsPressable();
        return t;
    }
    if (auto* j = node.GetComponent<Joystick>(); j && j->enabled()) {
        pressable = j->interactable();
        return j;
    }
    return nullptr;
}

bool IsRaycastTarget(GameObject& node) {
    if (auto* img = node.GetComponent<Image>(); img && img->enabled() && img->raycastTarget)
        return true;
    if (auto* txt = node.GetComponent<Text>(); txt && txt->enabled() && txt->raycastTarget)
        return true;
    bool pressable = false;
    return ControlOn(node, pressable) && pressable;
}

}  // namespace

UIEventSystem::UIEventSystem(World& world) : world_(world) {}

void UIEventSystem::Register(Canvas* canvas) {
    for (const auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UIEventSystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UIEventSystem::OnSceneUnload(World&) {
    canvases_.clear();
    dragging_.reset();
}

Component* UIEventSystem::ControlAtOrAbove(GameObject& node) {
    // The nearest control takes the press, or swallows it when it is not interactable.
    for (GameObject* o = &node; o; o = o->ParentObject()) {
        bool pressable = false;
        if (Component* c = ControlOn(*o, pressable)) return pressable ? c : nullptr;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool UIEventSystem::HitNode(GameObject& node, Vec2 screenPixels, Hit& hit) const {
    if (!node.activeInHierarchy()) return false;
    // Children draw over their parent and later siblings over earlier ones: test in reverse.
    for (size_t i = node.ChildCount(); i-- > 0;)
        if (HitNode(node.ChildAt(i), screenPixels, hit)) return true;
    auto* rt = node.GetComponent<RectTransform>();
    if (!rt || !IsRaycastTarget(node) || !rt->ContainsScreenPoint(screenPixels)) return false;
    hit.target = &node;
    hit.control = ControlAtOrAbove(node);
    return true;
}

void UIEventSystem::SortCanvases() {
    sorted_.clear();
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled())
            sorted_.push_back(canvas);
    // Higher sorting orders draw on top; among equals the later canvas does.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
}

UIEventSystem::Hit UIEventSystem::Raycast(Vec2 screenPixels) {
    SortCanvases();
    Hit hit;
    for (size_t i = sorted_.size(); i-- > 0;)
        if (HitNode(sorted_[i]->gameObject(), screenPixels, hit)) break;
    return hit;
}

bool UIEventSystem::Press(Vec2 screenPixels) {
    const Hit hit = Raycast(screenPixels);
    if (!hit.control) return false;
    if (auto* b = dynamic_cast<Button*>(hit.control)) return b->Click();
    if (auto* t = dynamic_cast<Toggle*>(hit.control)) return t->Click();
    if (auto* j = dynamic_cast<Joystick*>(hit.control)) {
        if (Canvas* canvas = j->gameObject().GetComponentInParent<Canvas>()) {
            j->OnPointerDown(canvas->ScreenToCanvas(screenPixels));
            dragging_ = j;
            return true;
        }
    }
    return false;
}

namespace {

// The last group met in drawing order: children after their parent, later siblings after
// earlier ones.
void LastGroup(GameObject& node, FocusGroup*& last) {
    if (!node.activeInHierarchy()) return;
    if (auto* g = node.GetComponent<FocusGroup>(); g && g->enabled()) last = g;
    for (size_t i = 0; i < node.ChildCount(); ++i) LastGroup(node.ChildAt(i), last);
}

}  // namespace

FocusGroup* UIEventSystem::TopFocusGroup() {
    SortCanvases();
    FocusGroup* last = nullptr;
    for (Canvas* canvas : sorted_) LastGroup(canvas->gameObject(), last);
    return last;
}

void UIEventSystem::RouteKeys(Input& input) {
    const bool tap = input.GetActionDown(Action::Tap);
    const bool back = input.GetActionDown(Action::FocusPrevious);
    const bool next = input.GetActionDown(Action::FocusNext);
    const bool pause = input.GetActionDown(Action::Pause);
    if (!tap && !back && !next && !pause) return;
    FocusGroup* group = TopFocusGroup();
    if (!group) return;
    // A group shown takes the focus moves whether or not it has a button to move to, so the
    // arrows never steer or jump behind an open popup.
    if (back || next) {
        group->Move(next ? 1 : -1);
        input.TakeAction(Action::FocusPrevious);
        input.TakeAction(Action::FocusNext);
        input.TakeAction(Action::JumpLeft);
        input.TakeAction(Action::JumpRight);
    }
    if (pause && group->Cancel()) input.TakeAction(Action::Pause);
    if (!tap) return;
    // The focused button takes the tap only where a press on its centre would reach it.
    Button* focused = group->Focused();
    auto* rect = focused ? focused->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const Rect r = rect->screenRect();
    if (Raycast((r.min + r.max) * 0.5f).control != focused) return;
    if (group->Submit()) input.TakeAction(Action::Tap);
}

void UIEventSystem::OnFrameStart(World&) {
    Input* input = world_.FindService<Input>();
    if (!input) return;
    RouteKeys(*input);
    if (input->GetPointerDown()) {
        if (Joystick* j = dragging_.get()) j->OnPointerUp();  // released between frames
        dragging_.reset();
        Press(input->pointerPosition());
    }
    Joystick* j = dragging_.get();
    if (!j) return;
    if (!input->GetPointer() || !j->isActiveAndEnabled()) {
        j->OnPointerUp();
        dragging_.reset();
        return;
    }
    if (Canvas* canvas = j->gameObject().GetComponentInParent<Canvas>())
        j->OnDrag(canvas->ScreenToCanvas(input->pointerPosition()));
}

}  // namespace ks
