// Pools of the shot and shatter effects: rings of hit and glass bursts and a growable list of
// bullets, so that no object is made per shot in normal play.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class BulletMove;
class PoolingParticleElement;

class ObjectPooling : public ks::Component {
    KS_COMPONENT(ObjectPooling, ks::Component)

  public:
    // Bullets start at plus or minus this x, by the parity of bulletIndex.
    static constexpr float kBulletSideX = 13;
    static constexpr float kBulletHeight = 11;
    static constexpr int kBulletMinZ = 20;
    static constexpr int kBulletMaxZ = 59;
    // The same for each shot whatever the distance, so a farther target means a faster bullet.
    static constexpr float kBulletFlightSeconds = 0.1f;

    // Set in Awake by the first pool.
    static inline ks::Ref<ObjectPooling> Instance;

    std::vector<ks::Ref<PoolingParticleElement>> hitAttacks;
    int hitAttackIndex = 0;
    // Grows in NewBullet when no bullet is idle. It needs a live first entry for that, as clones
    // take its parent.
    std::vector<ks::Ref<BulletMove>> bullets;
    ks::Ref<ks::GameObject> bulletPrefab;
    int bulletIndex = 0;
    std::vector<ks::Ref<PoolingParticleElement>> glassBreaks;
    int glassBreakIndex = 0;

    [[nodiscard]] int GetHitAttackIndex() const { return hitAttackIndex; }
    void SetHitAttackIndex(int value);
    [[nodiscard]] int GetBulletIndex() const { return bulletIndex; }
    void SetBulletIndex(int value);
    [[nodiscard]] int GetGlassBreakIndex() const { return glassBreakIndex; }
    void SetGlassBreakIndex(int value);

    void Awake() override;

    // The callback runs last, after the hit effect and once the bullet is put away. If no bullet
    // can be had, nothing is shown and the callback is not called.
    void StartSpawnBulletHitAttackEffect(ks::Vec3 targetPos,
                                         std::function<void()> OnBulletMoveComplete);
    void AssignHitAttackEffect(ks::Vec3 showPos);
    void AssignGlassBreakEffect(ks::Vec3 showPos);
    // Returns an inactive bullet for the caller to activate, or null when the list is empty or no
    // clone can be made.
    BulletMove* NewBullet(ks::Vec3 showPos);

  private:
    static void PlayBurst(std::vector<ks::Ref<PoolingParticleElement>>& ring, int& cursor,
                          const ks::Vec3& showPos);
};
