// One panel of the glass bridge: whether it holds or breaks, the pose it was made in, and the
// green light that shows a holding panel during the showing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class Renderer;
}

class Glass : public ks::Component {
    KS_COMPONENT(Glass, ks::Component)

  public:
    // The tint of a panel lit as the holding one of its pair.
    static constexpr ks::Color kCanMoveColor{0.4f, 1.0f, 0.4f, 1.0f};

    bool isCanBreak = false;
    ks::Vec3 originPos{0};
    ks::Vec3 originEulerAngle{0};
    bool isBreaked = false;
    // The colour the panel was made with. Its opacity stays when the panel turns white after
    // the showing, so that a see-through holding panel never turns opaque and gives itself away
    // next to a breaking one.
    ks::Color originColor = ks::Color::White();

    void Awake() override;
    void OnEnable() override;

    void CanMove();
    void CanBreak();
    void ResetColor();
    void BreakGlass();

  private:
    void SetColor(const ks::Color& color);
    ks::Ref<ks::Renderer> renderer_;
};
