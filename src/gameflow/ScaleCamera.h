// Scales every field of view the game asks for by the screen's aspect ratio, so that a view
// framed for 9:16 shows about the same width on a taller screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class VirtualCamera;
}

class ScaleCamera : public ks::Component {
    KS_COMPONENT(ScaleCamera, ks::Component)

  public:
    // originScaler / newScaler; 0 until a ScaleCamera has been created.
    static inline float scaler = 0;

    ks::Ref<ks::VirtualCamera> mainCamera;
    float fieldOfView = 60;
    float originScaler = 0.5625f;
    float newScaler = 0;

    void Awake() override;
    void ExecuteScaler();
};
