// ParticleSystem: emits and simulates particles from its object (bursts at the start of each
// cycle, a rate over time, lifetime, speed, colour, gravity) for the renderer to draw. The
// particles live in a pool that grows up to maxParticles and never shrinks, so a warm system
// never allocates. FxSystem steps every enabled system after the tweens.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ks {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color color = Color::White();
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
    KS_COMPONENT(ParticleSystem, Component)

  public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);  // a copy starts with no live particles

    float duration = 5;  // seconds per cycle
    bool looping = true;
    bool playOnAwake = true;  // plays each time its object is shown
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 downwards
    float emissionRate = 10;    // particles per second
    int burstCount = 0;         // particles emitted at the start of each cycle
    float shapeAngle = 25;      // emission cone about the object's forward (+z), degrees
    float shapeRadius = 0;      // emission disc radius
    bool fadeOut = true;        // alpha falls to 0 over a particle's life
    bool useUnscaledTime = false;
    uint32_t seed = 1;

    void Play();  // from the start of a cycle, unless already playing
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // One burst of `count` particles at the start of each cycle.
    void SetBurst(int count);
    [[nodiscard]] int maxParticles() const { return maxParticles_; }
    // Negative values read as 0, with a warning. Lowering it ends the particles beyond it.
    void SetMaxParticles(int count);

    [[nodiscard]] bool isPlaying() const { return state_ == State::Playing; }
    // Not playing and no particle alive.
    [[nodiscard]] bool isStopped() const { return state_ == State::Stopped; }
    [[nodiscard]] bool isEmitting() const;
    [[nodiscard]] int particleCount() const { return aliveCount_; }
    [[nodiscard]] const Particle* particles() const { return pool_.data(); }
    [[nodiscard]] float time() const { return cycleTime_; }
    [[nodiscard]] size_t poolCapacity() const { return pool_.capacity(); }

    // Advances the simulation by `dt` seconds (FxSystem calls it with the frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    enum class State { Stopped, Playing, Stopping };
    void EmitOne();
    float NextUnit();  // 0..1 from the system's own generator
    void EnsureCapacity();
    void ReserveForBurst();

    int maxParticles_ = 1000;
    std::vector<Particle> pool_;  // [0, aliveCount_) are alive
    int aliveCount_ = 0;
    State state_ = State::Stopped;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
    int systemSlot_ = -1;  // place in FxSystem's list while enabled
    friend class FxSystem;
};

}  // namespace ks
