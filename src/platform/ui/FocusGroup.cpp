#include "platform/ui/FocusGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace ks {

const std::vector<Button*>& FocusGroup::Buttons() {
    found_.clear();
    gameObject().GetComponentsInChildren(found_, false);
    buttons_.clear();
    for (Button* b : found_)
        if (&b->gameObject() != &gameObject() && b->IsPressable()) buttons_.push_back(b);
    return buttons_;
}

Button* FocusGroup::Focused() {
    const auto& buttons = Buttons();
    if (buttons.empty()) return nullptr;
    Button* current = focused_.get();
    if (std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        // A focus never moved, or moved to a button that has gone: the first one.
        current = buttons.front();
        focused_ = current;
    }
    return current;
}

bool FocusGroup::Move(int step) {
    Button* current = Focused();
    if (!current) return false;
    const auto& buttons = buttons_;
    const auto n = static_cast<int>(buttons.size());
    const auto at =
        static_cast<int>(std::find(buttons.begin(), buttons.end(), current) - buttons.begin());
    focused_ = buttons[static_cast<size_t>(((at + step) % n + n) % n)];
    return true;
}

bool FocusGroup::Submit() {
    Button* b = Focused();
    return b && b->Click();
}

bool FocusGroup::Cancel() {
    Button* b = cancelButton.get();
    return b && b->Click();
}

void FocusGroup::OnEnable() {
    // Each opening starts on the first button, as a freshly shown dialog does.
    focused_.reset();
}

void FocusGroup::OnDisable() {
    // The frame comes home while the group is hidden, so a button destroyed meanwhile does not
    // take it along.
    if (GameObject* ring = highlight.get()) {
        ring->transform().SetParent(&gameObject().transform(), false);
        ring->SetActive(false);
    }
}

void FocusGroup::LateUpdate() {
    GameObject* ring = highlight.get();
    if (!ring) return;
    Button* b = Focused();
    GameObject& ringObject = *ring;
    if (!b) {
        if (ringObject.activeSelf()) ringObject.SetActive(false);
        return;
    }
    // The ring lives under the focused button, stretched a margin beyond it, drawn last.
    Transform& target = b->gameObject().transform();
    if (ringObject.transform().parent() != &target) {
        ringObject.transform().SetParent(&target, false);
        if (auto* rt = ringObject.GetComponent<RectTransform>()) {
            rt->anchorMin = Vec2(0);
            rt->anchorMax = Vec2(1);
            rt->SetAnchoredPosition(Vec2(0));
        }
    }
    if (!ringObject.activeSelf()) ringObject.SetActive(true);
}

KS_REFLECT(FocusGroup) {
    t.Field("cancelButton", &FocusGroup::cancelButton);
    t.Field("highlight", &FocusGroup::highlight);
    t.Method("Move", &FocusGroup::Move);
    t.Method("Submit", &FocusGroup::Submit);
    t.Method("Cancel", &FocusGroup::Cancel);
}

}  // namespace ks
