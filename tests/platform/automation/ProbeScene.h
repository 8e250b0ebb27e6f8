// A tiny scene for the protocol tests: a component with a field of every kind, an overloaded
// operation and a property with a side effect; buttons, a toggle and two same-named objects.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace ks::test {

enum class ProbeMode { Idle, Running, Done };

class Probe : public Component {
    KS_COMPONENT(Probe, Component)

  public:
    bool flag = false;
    int count = 3;
    float speed = 1.5f;
    std::string label = "probe";
    Vec3 offset{1, 2, 3};
    Color tint{1, 0, 0, 1};
    ProbeMode mode = ProbeMode::Idle;
    Ref<Probe> other;
    std::vector<int> list{1, 2};
    int levelChanges = 0;  // read-only: counts what the Level setter did
    int keyDownFrames = 0;
    int keyHeldFrames = 0;
    float stickX = 0;
    float stickY = 0;
    int roll = 0;  // a random draw each frame, for determinism checks

    [[nodiscard]] int Level() const { return level_; }
    // Clamps to 0..10 and counts the change, so a set shows the setter ran.
    void SetLevel(int level);

    int Add(int a) { return count += a; }
    int Add(int a, int b) { return count += a * b; }
    void Reset() { count = 0; }

    void Update() override;

  private:
    int level_ = 1;
};

// Builds: Scene/Probe (Probe), Scene/Target (Probe), on the canvas "Canvas" side by side:
// Canvas/Play (Button, counts clicks in `clicks`), Canvas/Locked (Button, not interactable),
// Canvas/Hidden (Button, inactive), Canvas/Sound (Toggle); Twin and Twin (two roots of the same
// name).
void BuildProbeScene(World& world, int* clicks);

}  // namespace ks::test

KS_ENUM_NAMES(ks::test::ProbeMode, "Idle", "Running", "Done")
