#include "platform/ui/UIEventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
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

UIEventSystem::Hit UIEventSystem::Raycast(Vec2 screenPixels) {
    sorted_.clear();
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled())
            sorted_.push_back(canvas);
    // Higher sorting orders draw on top; among equals the later canvas does.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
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

void UIEventSystem::OnFrameStart(World&) {
    const Input* input = world_.FindService<Input>();
    if (!input) return;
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
