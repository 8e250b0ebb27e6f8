/*
 * Closes a popup in two stages and looks after the overlay on its parent. DeactiveAction stores
 * what the closing should do and fires the animator's trigger; DeactiveEvent later hides the
 * object, optionally the overlay too, and runs the stored callback once. FadeInParentOverlay
 * tweens the overlay's alpha and sets isParentFaded, which tells DeactiveEvent to stop that tween
 * and restore the colour.
 */
#include "gameflow/PopupAnim.h"

#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Image.h"

namespace {
constexpr float kOverlayFadeSeconds = 0.3f;
constexpr float kOverlayAlpha = 0.8f;
}  // namespace

void PopupAnim::Start() {
    TakeParts();
}

void PopupAnim::TakeParts() {
    anim = GetComponent<ks::Animator>();
    // Without a parent the overlay keeps its earlier value; with a parent that has no Image it
    // becomes null, which the methods using it test for.
    if (auto* parent = gameObject().ParentObject())
        parentOverlay = parent->GetComponent<ks::Image>();
}

void PopupAnim::DeactiveAction(bool _isDeactiveParent) {
    isDeactiveParent = _isDeactiveParent;
    if (!anim) TakeParts();  // closed before its first frame
    if (auto* a = anim.get()) a->SetTrigger(deactiveTrigger);
}

void PopupAnim::DeactiveAction(bool _isDeactiveParent, std::function<void()> callback) {
    // Stored before the trigger is set, so it is in place whenever the closing event arrives. The
    // one-argument overload leaves a stored callback as it is.
    deactiveCallback = std::move(callback);
    DeactiveAction(_isDeactiveParent);
}

void PopupAnim::DeactiveEvent() {
    gameObject().SetActive(false);
    if (isDeactiveParent) {
        if (auto* overlay = parentOverlay.get()) {
            overlay->gameObject().SetActive(false);
            if (isParentFaded) {
                // Stopped before the colour is restored, or a fade still running would overwrite
                // the alpha. The id is this popup's instance id, the one FadeInParentOverlay gives
                // its tween.
                world().tweens().Kill(gameObject().GetInstanceID());
                overlay->color = ks::Color(0, 0, 0, kOverlayAlpha);
                isParentFaded = false;
            }
        }
    }
    if (deactiveCallback) {
        // Cleared before the call, so a callback that closes again cannot run itself twice.
        auto callback = std::move(deactiveCallback);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        deactiveCallback = nullptr;
        // Runs last, with the popup already hidden, so a callback that shows it again is not
        // undone here.
        callback();
    }
}

// Takes the overlay's alpha from its current value down to 0 in 0.3 seconds. The lambdas hold a
// Ref and test it, because the image may be gone before the tween ends.
void PopupAnim::FadeInParentOverlay() {
    auto* overlay = parentOverlay.get();
    if (!overlay) return;
    ks::Ref<ks::Image> target(overlay);
    world()
        .tweens()
        .To([target] { return target ? target->alpha() : 0.0f; },
            [target](float a) {
                if (auto* img = target.get()) img->SetAlpha(a);
            },
            0.0f, kOverlayFadeSeconds)
        .SetId(gameObject().GetInstanceID())
        .SetTarget(overlay);
    isParentFaded = true;
}

void PopupAnim::DeactivePausePopup() {
    // Sets the scale to 1 whatever it was before; no earlier value is remembered.
    world().time().SetTimeScale(1);
}

KS_REFLECT(PopupAnim) {
    t.Field("deactiveTrigger", &PopupAnim::deactiveTrigger);
    t.Field("anim", &PopupAnim::anim);
    t.Field("isDeactiveParent", &PopupAnim::isDeactiveParent);
    t.Field("parentOverlay", &PopupAnim::parentOverlay);
    t.Field("isParentFaded", &PopupAnim::isParentFaded);
    t.Field("deactiveCallback", &PopupAnim::deactiveCallback);
    // The casts pick one overload each, as the bare member name would be ambiguous.
    t.Method("DeactiveAction", static_cast<void (PopupAnim::*)(bool)>(&PopupAnim::DeactiveAction));
    t.Method("DeactiveAction", static_cast<void (PopupAnim::*)(bool, std::function<void()>)>(
                                   &PopupAnim::DeactiveAction));
    t.Method("DeactiveEvent", &PopupAnim::DeactiveEvent);
    t.Method("FadeInParentOverlay", &PopupAnim::FadeInParentOverlay);
    t.Method("DeactivePausePopup", &PopupAnim::DeactivePausePopup);
}
