/*
 * Keeps Current pointing at the sky enabled last, and lists the sky's settings for reflection.
 */
#include "look/SkyBackdrop.h"
#include "platform/core/Reflection.h"

void SkyBackdrop::OnEnable() {
    Current = this;
}

void SkyBackdrop::OnDisable() {
    // A sky replaced by a later one must not clear Current, which by then belongs to its
    // successor.
    if (Current.get() == this) Current = nullptr;
}

KS_REFLECT(SkyBackdrop) {
    t.Field("zenithColor", &SkyBackdrop::zenithColor);
    t.Field("horizonColor", &SkyBackdrop::horizonColor);
    t.Field("groundColor", &SkyBackdrop::groundColor);
    t.Field("cloudColor", &SkyBackdrop::cloudColor);
    t.Field("cloudCover", &SkyBackdrop::cloudCover);
    t.Field("cloudScale", &SkyBackdrop::cloudScale);
    t.Field("cloudSpeed", &SkyBackdrop::cloudSpeed);
    t.Field("sunDirection", &SkyBackdrop::sunDirection);
}
