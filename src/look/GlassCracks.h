// GlassCracks: a breaking bridge panel is seen to crack before it goes. The moment a panel gives
// way, a cracked copy of it (a milky pane with dark splinter lines from near its middle) shows in
// its place with a sharp crack, and a moment later bursts into the pooled shards with the break
// sound. The panel itself goes at once, as it always did: the copy draws and nothing else, so the
// fall under it and every rule of the bridge keep their timing. A few copies are made when the
// mode is made and reused.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class Transform;
}  // namespace ks

class GlassCracks : public ks::Component {
    KS_COMPONENT(GlassCracks, ks::Component)

  public:
    static constexpr int kCopies = 3;

    float crackSeconds = 0.14f;  // game seconds the cracked copy shows before it bursts
    ks::Vec3 panelSize{1.8f, 0.1f, 1.8f};

    // Shows `panel` cracking where it stands; the burst follows crackSeconds later.
    void Crack(const ks::Transform& panel);
    // How many cracked copies show now.
    [[nodiscard]] int cracking() const;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Copy {
        ks::Ref<ks::GameObject> object;
        float age = 0;
    };
    void Burst(Copy& copy);

    std::array<Copy, kCopies> copies_{};
    int next_ = 0;
};
