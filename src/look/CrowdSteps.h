// CrowdSteps: the patter of the contestants running near the camera. A few voices (kVoices, made
// once) each follow one of the nearest running contestants within earshot and play its
// footfalls, one of several thuds in turn at a runner's pace, quieter with distance. The
// player's own steps come from its animation; it is left to them. Who is nearest is looked at
// a few times a second, not every frame, and nothing is allocated after the voices are made.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class AudioSource;
}
class CharacterBase;

class CrowdSteps : public ks::Component {
    KS_COMPONENT(CrowdSteps, ks::Component)

  public:
    static constexpr int kVoices = 3;

    float hearing = 14;         // metres from the camera within which steps are heard
    float stepSeconds = 0.3f;   // between one runner's footfalls
    float lookSeconds = 0.25f;  // between looks for the nearest runners
    float volume = 0.35f;       // of a step right at the camera

    // The contestant voice `i` follows now (none when it is quiet).
    [[nodiscard]] CharacterBase* following(int voice) const;
    // Footfalls played since the game began, for every voice.
    [[nodiscard]] int steps() const { return steps_; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Voice {
        ks::Ref<ks::AudioSource> source;
        ks::Ref<CharacterBase> runner;
        float untilStep = 0;
    };
    void Look(const ks::Vec3& ear);
    [[nodiscard]] static bool Running(const CharacterBase& c);

    std::array<Voice, kVoices> voices_{};
    float untilLook_ = 0;
    int steps_ = 0;
};
