// One pooled bullet; its trail is cleared whenever it is put away so a reused bullet draws no
// streak from where it last was.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class TrailRenderer;
}

class BulletMove : public ks::Component {
    KS_COMPONENT(BulletMove, ks::Component)

  public:
    ks::Ref<ks::TrailRenderer> trailRenderer;

    void Start() override;
    void OnDisable() override;
};
