/*
 * Enabling the object starts a wait of lifeTime seconds that ends by deactivating it;
 * StopOldDelayDisable cancels that wait through the stored handle.
 */
#include "audiofx/PoolingParticleElement.h"

#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

void PoolingParticleElement::OnEnable() {
    delayDisableIE = StartRoutine(DelayDisable());
}

void PoolingParticleElement::StopOldDelayDisable() {
    if (delayDisableIE) StopRoutine(delayDisableIE);
}

ks::Routine PoolingParticleElement::DelayDisable() {
    co_await ks::Wait::Seconds(lifeTime);
    // Cleared before hiding, so StopOldDelayDisable has no finished routine to stop.
    delayDisableIE = {};
    gameObject().SetActive(false);
}

KS_REFLECT(PoolingParticleElement) {
    t.Field("ps", &PoolingParticleElement::ps);
    t.Field("lifeTime", &PoolingParticleElement::lifeTime);
    t.Method("StopOldDelayDisable", &PoolingParticleElement::StopOldDelayDisable);
}
