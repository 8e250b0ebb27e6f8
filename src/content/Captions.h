// Captions: a line in the lower screen for the sounds that carry information (the
// referee's calls, the ten-second countdown, the candy's cracks, a glass panel breaking), shown
// while captions are on or the sound effects are off, each for a few seconds.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class Text;
class World;
}  // namespace ks

class Captions : public ks::Component {
    KS_COMPONENT(Captions, ks::Component)

  public:
    ks::Ref<ks::Text> label;
    ks::Ref<ks::GameObject> strip;
    float showSeconds = 2.5f;

    // The caption for a clip of that name, or null for a sound that carries no information.
    static const char* CaptionFor(std::string_view clipName);
    [[nodiscard]] const std::string& shown() const { return shown_; }

    void Awake() override;
    void Update() override;

  private:
    [[nodiscard]] bool Wanted() const;
    std::string shown_;
    float left_ = 0;
};
