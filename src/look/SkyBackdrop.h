// SkyBackdrop: the sky the window host paints behind the scene, a gradient from the horizon to
// the zenith with soft drifting clouds and a sun glow. The live one is the last enabled; without
// one the host fills the background with the camera's plain colour.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class SkyBackdrop : public ks::Component {
    KS_COMPONENT(SkyBackdrop, ks::Component)

  public:
    static inline ks::Ref<SkyBackdrop> Current;

    ks::Color zenithColor{0.30f, 0.56f, 0.90f, 1};
    ks::Color horizonColor{0.78f, 0.89f, 0.98f, 1};
    ks::Color groundColor{0.45f, 0.62f, 0.42f, 1};  // below the horizon, where nothing is built
    ks::Color cloudColor{1, 1, 1, 1};
    float cloudCover = 0.45f;                     // 0 clear .. 1 overcast
    float cloudScale = 0.035f;                    // noise cells per world unit of the cloud layer
    float cloudSpeed = 1.5f;                      // world units a second the layer drifts
    ks::Vec3 sunDirection{-0.35f, 0.55f, 0.75f};  // towards the sun

    void OnEnable() override;
    void OnDisable() override;
};
