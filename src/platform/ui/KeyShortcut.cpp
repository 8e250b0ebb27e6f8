/*
 * Checks the action first, then the button's state, and last the raycast at its centre, so the
 * costlier search runs only on a frame with a press.
 */
#include "platform/ui/KeyShortcut.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"

namespace ks {

void KeyShortcut::Update() {
    Input* input = world().FindService<Input>();
    if (!input || !input->GetActionDown(action)) return;
    auto* button = gameObject().GetComponent<Button>();
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!button || !rect || !button->IsPressable()) return;
    const Rect r = rect->screenRect();
    const UIEventSystem::Hit hit = world().Service<UIEventSystem>().Raycast((r.min + r.max) * 0.5f);
    if (hit.control != button) return;
    // The action is taken only after a click that went through; a refused one leaves it untouched.
    if (button->Click()) input->TakeAction(action);
}

KS_REFLECT(KeyShortcut) {
    t.Field("action", &KeyShortcut::action);
}

}  // namespace ks
