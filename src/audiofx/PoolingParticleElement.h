// One pooled particle burst: plays where it is placed and hides itself after its life time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class ParticleSystem;
}

class PoolingParticleElement : public ks::Component {
    KS_COMPONENT(PoolingParticleElement, ks::Component)

  public:
    ks::Ref<ks::ParticleSystem> ps;
    float lifeTime = 1;
    ks::RoutineHandle delayDisableIE;

    void OnEnable() override;
    void StopOldDelayDisable();
    ks::Routine DelayDisable();
};
