#include "audiofx/BulletMove.h"

#include "platform/fx/TrailRenderer.h"

void BulletMove::Start() {
    trailRenderer = GetComponent<ks::TrailRenderer>();
}

void BulletMove::OnDisable() {
    // Put away before its first frame too: the trail is on the same object.
    if (!trailRenderer) trailRenderer = GetComponent<ks::TrailRenderer>();
    if (auto* trail = trailRenderer.get()) trail->Clear();
}

KS_REFLECT(BulletMove) {
    t.Field("trailRenderer", &BulletMove::trailRenderer);
}
