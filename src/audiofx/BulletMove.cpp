/*
 * Keeps a record for each shot in the air and settles it when the shot ends. BeginFlight stores
 * the record and returns its number; Land looks that number up, so a landing settles its own shot
 * even if the bullet has been fired again since.
 */
#include "audiofx/BulletMove.h"

#include <algorithm>

#include "audiofx/ObjectPooling.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/fx/TrailRenderer.h"

void BulletMove::Start() {
    trailRenderer = GetComponent<ks::TrailRenderer>();
}

void BulletMove::OnDisable() {
    // Put away before its first frame too: the trail is on the same object.
    if (!trailRenderer) trailRenderer = GetComponent<ks::TrailRenderer>();
    if (auto* trail = trailRenderer.get()) trail->Clear();
}

uint32_t BulletMove::BeginFlight(ks::Ref<ObjectPooling> pool, ks::Vec3 target,
                                 std::function<void()> done) {
    const uint32_t id = nextFlight_++;
    flights_.list.push_back({id, pool, target, std::move(done)});
    return id;
}

void BulletMove::Land(uint32_t flight) {
    auto& list = flights_.list;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Flight& f) { return f.id == flight; });
    if (it == list.end()) return;
    // Taken out of the list before anything runs, since done may fire this bullet again and add to
    // the list.
    Flight landed = std::move(*it);
    list.erase(it);
    if (auto* pool = landed.pool.get()) pool->AssignHitAttackEffect(landed.target);
    gameObject().SetActive(false);
    if (landed.done) landed.done();
}

KS_REFLECT(BulletMove) {
    t.Field("trailRenderer", &BulletMove::trailRenderer);
}
