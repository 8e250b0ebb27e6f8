/*
 * Switches the warning image between flashColor and the same color at zero alpha, through two
 * methods that reflection exposes by name; without an image both do nothing.
 */
#include "content/light/WarningFlash.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

KS_REFLECT(WarningFlash) {
    t.Field("image", &WarningFlash::image)
        .Field("flashColor", &WarningFlash::flashColor)
        .Method("FlashOn", &WarningFlash::FlashOn)
        .Method("FlashOff", &WarningFlash::FlashOff);
}

void WarningFlash::FlashOn() {
    if (ks::Image* i = image.get()) i->color = flashColor;
}

void WarningFlash::FlashOff() {
    if (ks::Image* i = image.get())
        i->color = ks::Color{flashColor.r, flashColor.g, flashColor.b, 0};
}
