/*
 * Keeps live particles packed at the front of a pool, so that ending one means moving the last
 * into its place. Play starts a cycle with its burst, Simulate moves what is alive and then turns
 * elapsed time into new particles, and both add them through Emit, which checks the cap and the
 * pool before EmitOne fills a slot. The state passes from Playing to Stopping when emission ends,
 * and to Stopped once nothing is alive.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(ParticleSystem) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("burstCount", &ParticleSystem::burstCount);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("fadeOut", &ParticleSystem::fadeOut);
    t.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.Field("seed", &ParticleSystem::seed);
    t.Property("maxParticles", &ParticleSystem::maxParticles, &ParticleSystem::SetMaxParticles);
    t.Property("isPlaying", &ParticleSystem::isPlaying);
    t.Property("isStopped", &ParticleSystem::isStopped);
    t.Property("isEmitting", &ParticleSystem::isEmitting);
    t.Property("particleCount", &ParticleSystem::particleCount);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
    t.Method("Clear", &ParticleSystem::Clear);
    t.Method("Emit", &ParticleSystem::Emit);
    t.Method("SetBurst", &ParticleSystem::SetBurst);
}

namespace {
constexpr float kGravity = 9.81f;
}

// Live count, state, generator and list slot keep their defaults: a copied slot of 0 or more would
// make FxSystem's Register ignore the copy.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      gravityModifier(other.gravityModifier),
      emissionRate(other.emissionRate),
      burstCount(other.burstCount),
      shapeAngle(other.shapeAngle),
      shapeRadius(other.shapeRadius),
      fadeOut(other.fadeOut),
      useUnscaledTime(other.useUnscaledTime),
      seed(other.seed),
      maxParticles_(other.maxParticles_) {
    ReserveForBurst();
}

void ParticleSystem::SetMaxParticles(int count) {
    if (count < 0) {
        Log::Warning("ParticleSystem '" + gameObject().name() + "': maxParticles " +
                     std::to_string(count) + " read as 0");
        count = 0;
    }
    maxParticles_ = count;
    // Cuts from the end of the packed range, which is not age order, since Simulate fills gaps
    // with the last particle.
    aliveCount_ = std::min(aliveCount_, maxParticles_);
}

void ParticleSystem::SetBurst(int count) {
    burstCount = std::max(count, 0);
    ReserveForBurst();
}

void ParticleSystem::ReserveForBurst() {
    // Room for one burst when the effect is made, not when it first plays in the middle of a
    // frame (pooled effects are copies made at load time).
    const auto want = static_cast<size_t>(std::min(burstCount, maxParticles_));
    if (pool_.size() < want) pool_.resize(want);
}

void ParticleSystem::EnsureCapacity() {
    // Grows on demand, doubling up to the cap, and never shrinks: a system whose cap moves up
    // and down every frame stops allocating once it has held its largest crowd.
    if (static_cast<size_t>(aliveCount_) < pool_.size()) return;
    // With a cap of 1000 the sizes run 16, 32 and so on to 512, then 1000. Callers check
    // aliveCount_ against the cap first, or no slot would be gained.
    const size_t want = std::max<size_t>(pool_.size() * 2, 16);
    pool_.resize(std::min(want, static_cast<size_t>(maxParticles_)));
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && (looping || cycleTime_ < duration);
}

void ParticleSystem::Play() {
    if (state_ == State::Playing) return;
    // Seeded once, so a later Play carries the sequence on instead of repeating it. Seed 1 gives
    // state 3.
    if (rng_ == 0) rng_ = (uint64_t{seed} << 1) | 1;  // odd, never zero
    state_ = State::Playing;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    if (clear) Clear();
    if (state_ == State::Stopped) return;
    state_ = aliveCount_ > 0 ? State::Stopping : State::Stopped;
}

void ParticleSystem::Clear() {
    aliveCount_ = 0;
    if (state_ == State::Stopping) state_ = State::Stopped;
}

// Works without Play too, hence its own seeding. Particles beyond the cap are dropped, not owed.
void ParticleSystem::Emit(int count) {
    if (rng_ == 0) rng_ = (uint64_t{seed} << 1) | 1;
    for (int i = 0; i < count && aliveCount_ < maxParticles_; ++i) {
        EnsureCapacity();
        EmitOne();
    }
}

float ParticleSystem::NextUnit() {
    // xorshift64*: the system's own sequence, so effects never disturb the game's draws.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t bits = rng_ * 2685821657736338717ull;
    // The top 24 bits over 2^24, exact in a float: 0 can come out, 1 cannot.
    return static_cast<float>(bits >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    const Transform& t = transform();
    // A direction inside the cone about +z, from a point on the emission disc.
    const float phi = NextUnit() * 2 * 3.14159265f;
    // The tangent grows without bound towards 90 degrees, hence the stop at 89.
    const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDegToRad);
    // The root spreads points evenly over the disc: a draw of 0.25 gives 0.5, as half the radius
    // holds a quarter of the area.
    const float r = std::sqrt(NextUnit());
    const Vec3 local =
        glm::normalize(Vec3(std::cos(phi) * r * spread, std::sin(phi) * r * spread, 1));
    const Vec3 offset{std::cos(phi) * r * shapeRadius, std::sin(phi) * r * shapeRadius, 0};
    // The slot may hold a dead particle, so every field is written. The transform is read at birth
    // only; live particles do not follow the object.
    Particle& p = pool_[static_cast<size_t>(aliveCount_++)];
    p.position = t.TransformPoint(offset);
    p.velocity = t.rotation() * local * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0;
    p.lifetime = std::max(startLifetime, 1e-4f);
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round to turn away NaN as well.
    if (!(dt > 0)) return;
    // Age and move the live ones; dead ones are replaced by the last live one.
    const Vec3 gravity{0, -kGravity * gravityModifier * dt, 0};
    for (int i = 0; i < aliveCount_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The particle moved here has not been stepped yet, so i stays. If i was the last, it
            // copies itself and the loop ends.
            p = pool_[static_cast<size_t>(--aliveCount_)];
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        // Rebuilt from startColor each step, so the fade does not compound: halfway through a
        // life, an alpha of 1 reads 0.5.
        p.color = startColor;
        if (fadeOut) p.color.a = startColor.a * (1 - p.age / p.lifetime);
        ++i;
    }

    if (state_ == State::Playing) {
        const float before = cycleTime_;
        cycleTime_ += dt;
        // The remainder is kept: with duration 5, 4.9 plus a step of 0.2 goes on from 0.1. A
        // duration of 0 must not reach fmod, which would give NaN.
        if (looping && duration > 0 && cycleTime_ >= duration) {
            cycleTime_ = std::fmod(cycleTime_, duration);
            Emit(burstCount);  // a new cycle begins with its burst
        }
        // A single cycle emits only up to its end: at 4.9 of 5, a step of 0.2 counts as 0.1.
        const float emitting =
            looping ? dt : std::max(0.0f, std::min(cycleTime_, duration) - before);
        emitDebt_ += std::max(emissionRate, 0.0f) * emitting;
        // The fraction carries over: at 10 a second, a step of 0.0625 owes 0.625, and the second
        // makes 1.25, which emits one and leaves 0.25.
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        if (!looping && cycleTime_ >= duration) state_ = State::Stopping;
    }
    // Also catches a cycle that ended in this very step with nothing alive.
    if (state_ == State::Stopping && aliveCount_ == 0) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    world().Service<FxSystem>().Register(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    world().Service<FxSystem>().Unregister(this);
    // A hidden effect ends; shown again it plays anew.
    aliveCount_ = 0;
    state_ = State::Stopped;
}

}  // namespace ks
