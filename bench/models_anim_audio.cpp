// Animator and mixer costs: a frame of 1,000 animated objects, and heap allocations per
// steady-state frame of the animator walk and of the mixer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "support/AllocationCounter.h"

namespace ks {
namespace {

// A relay like the contestants' own: footsteps and the end of a tumble.
class StepRelay : public Component {
    KS_COMPONENT(StepRelay, Component)

  public:
    int steps = 0;
    int falls = 0;
    void Footstep() { ++steps; }
    void EndFalling() { ++falls; }
};

// The names registered here are the ones the controller's states give their events, so renaming a
// method means changing the string here and in Contestant() together.
KS_REFLECT(StepRelay) {
    t.Field("steps", &StepRelay::steps);
    t.Method("Footstep", &StepRelay::Footstep);
    t.Method("EndFalling", &StepRelay::EndFalling);
}

using Mode = AnimatorConditionMode;

// BuildCrowd calls this once and gives the same controller to each Animator, while parameter
// values are set through the single Animator.
std::shared_ptr<AnimatorController> Contestant() {
    auto c = std::make_shared<AnimatorController>("contestant");
    c->AddFloat("MoveSpeed").AddInt("Death").AddBool("Tumble").AddTrigger("FallingDown");
    c->AddState("Idle", 1.2f, true);
    c->AddState("Run", 0.6f, true).Event(0.25f, "Footstep").Event(0.75f, "Footstep");
    c->AddState("Tumble", 0.8f).Event(1.0f, "EndFalling");
    for (int i = 1; i <= 5; ++i) c->AddState("Death" + std::to_string(i), 2);
    c->AddTransition("Idle", "Run").When("MoveSpeed", Mode::Greater, 0.1f);
    c->AddTransition("Run", "Idle").When("MoveSpeed", Mode::Less, 0.1f);
    // Tumble has no timed way out: the object stays in it until the bool is cleared, even after
    // EndFalling.
    c->AddTransition("Tumble", "Idle").When("Tumble", Mode::IfNot);
    // Numbering starts at 1, so a Death value of 0 matches none of the five.
    for (int i = 1; i <= 5; ++i)
        c->AddAnyStateTransition("Death" + std::to_string(i)).When("Death", Mode::Equals, i);
    c->AddAnyStateTransition("Tumble").When("Tumble", Mode::If);
    return c;
}

// 1,000 running contestants; every fifth also toggles its tumble now and then.
void BuildCrowd(World& world, int count) {
    auto controller = Contestant();
    // Controller and speed are assigned while construction is open; parameters are written only
    // after EndConstruction.
    world.BeginConstruction();
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.CreateObject("body" + std::to_string(i));
        o->AddComponent<StepRelay>();
        auto* a = o->AddComponent<Animator>();
        a->controller = controller;
        // Speeds spread from 0.8 to about 1.2 over 1,000 objects (0.8 + 0.0004 * 999 = 1.1996), so
        // the crowd drifts out of phase and its footsteps do not all land on the same frame.
        a->speed = 0.8f + 0.0004f * static_cast<float>(i);
    }
    world.EndConstruction();
    // A MoveSpeed of 1 passes the 0.1 threshold from Idle to Run, and nothing lowers it later, so
    // the crowd keeps running and raising footsteps.
    world.ForEachObject([](GameObject& o) {
        if (auto* a = o.GetComponent<Animator>()) a->SetFloat("MoveSpeed", 1);
    });
}

// Times the animation step alone by calling the system directly, which keeps the rest of
// World::Step out of the figure. No tumbles are toggled here.
void BM_AnimatorFrame1000(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildCrowd(world, 1000);
    auto& system = world.Service<AnimationSystem>();
    for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);  // warm: caches bound, buffers grown
    for (auto _ : state) system.OnAfterTweens(world);
    state.counters["animators"] = static_cast<double>(system.animatorCount());
    state.SetLabel("one animation step of 1,000 animators");
}
BENCHMARK(BM_AnimatorFrame1000)->Unit(benchmark::kMicrosecond);

void BM_AnimatorAllocationsPerFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    BuildCrowd(world, 1000);
    std::vector<Animator*> animators;
    // Gathered before the timed loop, so that neither the scene walk nor the vector's growth is
    // counted.
    world.ForEachObject([&](GameObject& o) {
        if (auto* a = o.GetComponent<Animator>()) animators.push_back(a);
    });
    for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
    auto& system = world.Service<AnimationSystem>();
    uint64_t frames = 0, allocations = 0;
    // Selects the tumble phase: frames 0 to 29 set the bool, 30 to 59 clear it, and so on, for
    // every fifth animator (200 of 1,000).
    int frame = 0;
    for (auto _ : state) {
        // A fresh scope per iteration covers the parameter writes as well as the animation step.
        bench::AllocationScope scope;
        // Parameter writes as the game makes them each frame, and a tumble on some.
        for (size_t i = 0; i < animators.size(); i += 5)
            animators[i]->SetBool("Tumble", (frame / 30) % 2 == 0);
        system.OnAfterTweens(world);
        allocations += scope.Count();
        ++frames;
        ++frame;
    }
    // An average, so rare allocations show as a fraction: 3 over 600 frames give 0.005.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimatorAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// Odd sources loop and even ones are one-shots, so the argument of 20 gives ten of each.
void BM_MixerFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    Synth synth;
    auto loop = synth.MakeClip("pop", synth.Tone(Waveform::Triangle, 300, 600, 0.4f));
    auto shot = synth.MakeClip("shot", synth.Noise(0.3f, 0.8f, {0.001f, 0.1f, 0.2f, 0.1f}));
    std::vector<AudioSource*> shots;
    world.BeginConstruction();
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        auto* s = world.CreateObject("src" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = i % 2 ? loop : shot;
        s->loop = i % 2 != 0;
        // Only one-shots are kept for restarting; the loops are started once, below.
        if (!s->loop) shots.push_back(s);
    }
    world.EndConstruction();
    world.ForEachObject([](GameObject& o) {
        if (auto* s = o.GetComponent<AudioSource>()) s->Play();
    });
    auto& mixer = world.Service<AudioMixer>();
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        // True on the first measured frame and every twentieth after it (0, 20, 40). The Play
        // calls fall inside both the timing and the allocation scope.
        if (frames % 20 == 0)
            for (auto* s : shots) s->Play();  // one-shots restarted as the pool does
        mixer.OnAfterLateUpdate(world);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    // Read once after the loop, so it describes the last mix and is not a total.
    state.counters["frames_mixed"] = static_cast<double>(mixer.lastMixFrames());
}
BENCHMARK(BM_MixerFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ks

BENCHMARK_MAIN();
