// The effect pools: bullets fired from alternating sides, and rings of hit and glass bursts.
#include "audiofx/ObjectPooling.h"

#include "audiofx/BulletMove.h"
#include "audiofx/PoolingParticleElement.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/tween/Tweens.h"

namespace {
// An index outside the list goes back to 0, not round by remainder: with three entries 2 stays 2,
// while 3, 5 and -1 all give 0. An empty list gives 0 too, so callers must still check for
// emptiness before indexing.
int Wrapped(int value, size_t length) {
    return value >= static_cast<int>(length) || value < 0 ? 0 : value;
}
}  // namespace

void ObjectPooling::SetHitAttackIndex(int value) {
    hitAttackIndex = Wrapped(value, hitAttacks.size());
}
void ObjectPooling::SetBulletIndex(int value) {
    bulletIndex = Wrapped(value, bullets.size());
}
void ObjectPooling::SetGlassBreakIndex(int value) {
    glassBreakIndex = Wrapped(value, glassBreaks.size());
}

void ObjectPooling::Awake() {
    // The first pool to wake stays the shared one; a later one removes itself and leaves Instance
    // alone.
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
}

void ObjectPooling::StartSpawnBulletHitAttackEffect(ks::Vec3 targetPos,
                                                    std::function<void()> OnBulletMoveComplete) {
    // Odd indexes start at negative x and even ones at positive x, whichever bullet is then
    // picked.
    const float x = bulletIndex % 2 == 1 ? -kBulletSideX : kBulletSideX;
    const auto z = static_cast<float>(world().random().Range(kBulletMinZ, kBulletMaxZ));
    BulletMove* bullet = NewBullet(ks::Vec3(x, kBulletHeight, z));
    if (!bullet) return;
    bullet->gameObject().SetActive(true);
    // On landing: the hit effect at the target, the bullet put away, then the caller's callback.
    const uint32_t flight = bullet->BeginFlight(ks::Ref<ObjectPooling>(this), targetPos,
                                                std::move(OnBulletMoveComplete));
    // Held as a Ref, so a bullet destroyed in mid-flight is found missing when the tween ends.
    ks::Ref<BulletMove> shot(bullet);
    ks::Tweens::Move(bullet->transform(), targetPos, kBulletFlightSeconds)
        .OnComplete([shot, flight] {
            if (auto* b = shot.get()) b->Land(flight);
        });
    SetBulletIndex(bulletIndex + 1);
}

// Returns a bullet placed at showPos but still inactive; the caller must activate it. It tries the
// one at bulletIndex, then any idle one, then adds a copy of the prefab to the pool, and leaves
// bulletIndex where it was. An empty list gives null, since a new copy takes its parent from the
// first bullet.
BulletMove* ObjectPooling::NewBullet(ks::Vec3 showPos) {
    if (bullets.empty()) return nullptr;
    auto place = [&showPos](BulletMove* b) {
        b->transform().SetPosition(showPos);
        return b;
    };
    if (bulletIndex >= 0 && bulletIndex < static_cast<int>(bullets.size())) {
        auto* b = bullets[static_cast<size_t>(bulletIndex)].get();
        if (b && !b->gameObject().activeInHierarchy()) return place(b);
    }
    for (auto& ref : bullets)
        if (auto* b = ref.get(); b && !b->gameObject().activeInHierarchy()) return place(b);
    auto* prefab = bulletPrefab.get();
    auto* first = bullets.front().get();
    if (!prefab || !first) return nullptr;
    ks::GameObject* made =
        world().Instantiate(*prefab, showPos, ks::Quat(1, 0, 0, 0), first->transform().parent());
    made->SetActive(false);
    auto* bullet = made->GetComponent<BulletMove>();
    if (!bullet) return nullptr;
    bullets.emplace_back(bullet);
    return bullet;
}

// Plays the element at the cursor without asking whether it is still busy, so a full round of the
// ring takes over the oldest burst. The cursor moves on even if that entry is gone, so a missing
// element costs one burst and does not block the ring.
void ObjectPooling::PlayBurst(std::vector<ks::Ref<PoolingParticleElement>>& ring, int& cursor,
                              const ks::Vec3& showPos) {
    if (ring.empty()) return;
    cursor = Wrapped(cursor, ring.size());
    if (auto* element = ring[static_cast<size_t>(cursor)].get()) {
        // An earlier hide timer would otherwise switch the object off in the middle of the new
        // burst.
        element->StopOldDelayDisable();
        if (auto* ps = element->ps.get()) ps->Stop(true);
        element->transform().SetPosition(showPos);
        element->gameObject().SetActive(true);
        if (auto* ps = element->ps.get()) ps->Play();
    }
    cursor = Wrapped(cursor + 1, ring.size());
}

void ObjectPooling::AssignHitAttackEffect(ks::Vec3 showPos) {
    PlayBurst(hitAttacks, hitAttackIndex, showPos);
}

void ObjectPooling::AssignGlassBreakEffect(ks::Vec3 showPos) {
    PlayBurst(glassBreaks, glassBreakIndex, showPos);
}

KS_REFLECT(ObjectPooling) {
    using OP = ObjectPooling;
    t.Field("hitAttacks", &OP::hitAttacks);
    t.Field("hitAttackIndex", &OP::hitAttackIndex);
    t.Field("bullets", &OP::bullets);
    t.Field("bulletPrefab", &OP::bulletPrefab);
    t.Field("bulletIndex", &OP::bulletIndex);
    t.Field("glassBreaks", &OP::glassBreaks);
    t.Field("glassBreakIndex", &OP::glassBreakIndex);
    // These go through the setters and so through Wrapped, while the plain fields above take any
    // number; PlayBurst and NewBullet therefore check the range themselves.
    t.Property("HitAttackIndex", &OP::GetHitAttackIndex, &OP::SetHitAttackIndex);
    t.Property("BulletIndex", &OP::GetBulletIndex, &OP::SetBulletIndex);
    t.Property("GlassBreakIndex", &OP::GetGlassBreakIndex, &OP::SetGlassBreakIndex);
    t.Method("StartSpawnBulletHitAttackEffect", &OP::StartSpawnBulletHitAttackEffect);
    t.Method("AssignHitAttackEffect", &OP::AssignHitAttackEffect);
    t.Method("AssignGlassBreakEffect", &OP::AssignGlassBreakEffect);
    t.Method("NewBullet", &OP::NewBullet);
}
