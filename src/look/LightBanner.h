// LightBanner: says the referee's light in words and a shape as well as colour, for players who
// cannot tell red from green. At each change a banner ("GREEN LIGHT" with a runner, "RED LIGHT"
// with a raised hand) pops in over the upper course, holds, then settles into a small chip below
// the top-left buttons, where it stays while the light holds. It shows only during the light
// race's play. Made under the canvas before the popups, so every popup covers it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/events/EventBus.h"

namespace ks {
class Image;
class RectTransform;
class Text;
}  // namespace ks

class LightBanner : public ks::Component {
    KS_COMPONENT(LightBanner, ks::Component)

  public:
    enum class Light : int { None = 0, Green = 1, Red = 2 };

    ks::Color greenColor{0.16f, 0.62f, 0.30f, 0.95f};
    ks::Color redColor{0.82f, 0.16f, 0.18f, 0.95f};
    ks::Vec2 popPosition{0, 120};  // canvas units from the centre
    ks::Vec2 chipPosition{-335, 530};
    float popScale = 1.5f;
    float holdSeconds = 0.9f;  // real seconds at full size before settling
    float settleSeconds = 0.35f;

    ks::Ref<ks::RectTransform> banner;
    ks::Ref<ks::Image> plate;
    ks::Ref<ks::Image> icon;
    ks::Ref<ks::Text> label;

    [[nodiscard]] Light shown() const { return shown_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    [[nodiscard]] Light Current() const;
    void Show(Light light);

    ks::EventToken onGreen_, onRed_;
    Light heard_ = Light::None;  // the last light the referee called
    Light shown_ = Light::None;
    float age_ = 0;  // real seconds since the light changed
};

KS_ENUM_NAMES(LightBanner::Light, "None", "Green", "Red")
