/*
 * Ties the overlay image's colour and tap blocking to this component being enabled or disabled.
 */
#include "content/candy/CandyChoiceOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Image.h"

void CandyChoiceOverlay::OnEnable() {
    ks::Image* image = overlay.get();
    if (!image) return;
    // The fade of the last closing may still be running under the popup's id.
    world().tweens().Kill(gameObject().GetInstanceID());
    image->color = dimColor;
    image->raycastTarget = true;
}

void CandyChoiceOverlay::OnDisable() {
    ks::Image* image = overlay.get();
    if (!image) return;
    image->color = ks::Color(0, 0, 0, 0);
    // Needed besides the clear colour: transparency alone does not stop an image from taking taps.
    image->raycastTarget = false;
}

// The overlay reference and dim colour are exposed by name.
KS_REFLECT(CandyChoiceOverlay) {
    t.Field("overlay", &CandyChoiceOverlay::overlay);
    t.Field("dimColor", &CandyChoiceOverlay::dimColor);
}
