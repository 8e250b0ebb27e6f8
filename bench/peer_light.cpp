// The load other engines are compared on: N upright capsules (radius 0.25, 1 between the cap
// centres) in rows of 5, 1.2 apart, on a ground; every physics step (50 Hz) each body's velocity
// is set, and the whole crowd runs half the time and stands the other half, as in a race; a fan
// of 321 rays from one eye point is cast each physics step; frames are 60 Hz. The same work runs
// through our layer (its cheaper ground contact and ray fan included) and written directly
// against Bullet with the same shapes and settings, side by side in one run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayFan.h"
#include "platform/physics/Rigidbody.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr int kPerRow = 5;
constexpr float kSpacing = 1.2f;
constexpr float kRadius = 0.25f;
constexpr float kCore = 1.0f;  // between the two cap centres
constexpr float kSpeed = 3.0f;
constexpr int kRays = 321;
constexpr float kFanDegrees = 120;
constexpr float kRayLength = 60;
constexpr int kPhaseSteps = 100;  // 2 s running, then 2 s standing
constexpr int kWarmupFrames = 240;
constexpr int kTimedFrames = 480;
// Both worlds rest a body after half a second still, as the game's world does.
constexpr float kSleepSeconds = 0.5f;

btVector3 StartOf(int i) {
    return {(static_cast<float>(i % kPerRow) - (kPerRow - 1) / 2.0f) * kSpacing,
            kCore / 2 + kRadius + 0.01f, -static_cast<float>(i / kPerRow) * kSpacing};
}
bool Running(int step) {
    return (step / kPhaseSteps) % 2 == 0;
}
// Each runner its own pace, so that rows close up and bump.
btVector3 VelocityOf(int i, float vy) {
    return {0, vy, kSpeed * (0.85f + 0.3f * static_cast<float>(i % 7) / 6)};
}
// The eye stands ahead of the crowd, looking back at it.
const btVector3 kEye(0, 1.2f, 20);
constexpr float kEyeYaw = 180;
btVector3 RayDirection(int r) {
    const float yaw = (kEyeYaw - kFanDegrees / 2 +
                       kFanDegrees * static_cast<float>(r) / static_cast<float>(kRays - 1)) *
                      3.14159265f / 180;
    return {std::sin(yaw), 0, std::cos(yaw)};
}

using Clock = std::chrono::steady_clock;

// Warms `frame` up, then times it; `awake()` counts the bodies awake after a frame.
template <class Frame, class Awake>
void Measure(benchmark::State& state, Frame& frame, Awake awake, bool countAllocations) {
    for (int i = 0; i < kWarmupFrames; ++i) frame();
    // KS_ALLOC_TRACE=1 also records where the measured frames allocate.
    const bool trace = countAllocations && ks::bench::AllocationTraceRequested();
    const ks::bench::AllocationScope allocations;
    long long awakeSum = 0;
    for (auto _ : state) {
        if (trace) ks::bench::SetAllocationTracing(true);
        const auto start = Clock::now();
        frame();
        const auto end = Clock::now();
        if (trace) ks::bench::SetAllocationTracing(false);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        awakeSum += awake();
    }
    const auto frames = static_cast<double>(state.iterations());
    if (countAllocations)
        state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / frames;
    if (trace) ks::bench::PrintAllocationSites(stderr, 20);
    state.counters["contestants"] = static_cast<double>(state.range(0));
    state.counters["awake_share"] =
        static_cast<double>(awakeSum) / frames / static_cast<double>(state.range(0));
}

// ---- through our layer ----------------------------------------------------------------------

class PeerRunner final : public ks::Component {
    KS_COMPONENT(PeerRunner, ks::Component)

  public:
    int index = 0;
    const int* step = nullptr;
    ks::Rigidbody* body = nullptr;
    void FixedUpdate() override {
        const float vy = body->velocity().y;
        const btVector3 v = Running(*step) ? VelocityOf(index, vy) : btVector3(0, vy, 0);
        body->SetVelocity({v.x(), v.y(), v.z()});
    }
};

KS_REFLECT(PeerRunner) {
    t.Field("index", &PeerRunner::index);
}

// The eye: its fan each physics step, after the runners have been given their velocities.
class PeerEye final : public ks::Component {
    KS_COMPONENT(PeerEye, ks::Component)

  public:
    int* step = nullptr;
    float sink = 0;
    void FixedUpdate() override {
        auto& physics = world().Service<ks::PhysicsWorld>();
        const ks::Vec3 eye(kEye.x(), kEye.y(), kEye.z());
        fan_.Begin(physics, eye, kEyeYaw - kFanDegrees / 2, kEyeYaw + kFanDegrees / 2, kRayLength,
                   ~0u);
        ks::RaycastHit hit;
        for (int r = 0; r < kRays; ++r) {
            const btVector3 d = RayDirection(r);
            if (fan_.Cast({d.x(), d.y(), d.z()}, kRayLength, hit)) sink += hit.distance;
        }
        fan_.End();
        ++*step;
    }

  private:
    ks::RayFan fan_;
};

KS_REFLECT(PeerEye) {
    t.Field("sink", &PeerEye::sink);
}

// Arguments: contestants, and 0 to run without the direct capsule-box ground contact (to see
// what it saves; the figure compared with the peer is the one with it).
void BM_PeerOurs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float savedSleep = gDeactivationTime;
    gDeactivationTime = kSleepSeconds;
    {
        ks::World world;
        auto& physics = world.Service<ks::PhysicsWorld>();
        physics.SetDirectCapsuleBoxContacts(state.range(1) != 0);
        physics.SetSleepDelay(kSleepSeconds);
        const float length = static_cast<float>(n / kPerRow) * kSpacing + 200;
        ks::GameObject* ground = world.CreateObject("ground");
        ground->transform().SetPosition({0, -0.5f, 40 - length / 2});
        ground->AddComponent<ks::BoxCollider>()->SetSize({20, 1, length});
        int step = 0;
        std::vector<ks::Rigidbody*> bodies;
        for (int i = 0; i < n; ++i) {
            ks::GameObject* o = world.CreateObject("runner");
            const btVector3 p = StartOf(i);
            o->transform().SetPosition({p.x(), p.y(), p.z()});
            auto* rb = o->AddComponent<ks::Rigidbody>();
            rb->SetFreezeRotation(true);
            auto* capsule = o->AddComponent<ks::CapsuleCollider>();
            capsule->SetRadius(kRadius);
            capsule->SetHeight(kCore + 2 * kRadius);
            auto* runner = o->AddComponent<PeerRunner>();
            runner->index = i;
            runner->step = &step;
            runner->body = rb;
            bodies.push_back(rb);
        }
        auto* eye = world.CreateObject("eye")->AddComponent<PeerEye>();
        eye->step = &step;
        auto frame = [&] { world.Step(kFrame); };
        auto awake = [&] {
            int a = 0;
            for (const ks::Rigidbody* b : bodies) a += b->IsSleeping() ? 0 : 1;
            return a;
        };
        Measure(state, frame, awake, true);
        benchmark::DoNotOptimize(eye->sink);
    }
    gDeactivationTime = savedSleep;
}

// ---- straight against Bullet ----------------------------------------------------------------

struct RawPeer {
    btDefaultCollisionConstructionInfo info;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btCapsuleShape capsule{kRadius, kCore};
    std::unique_ptr<btBoxShape> groundShape;
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;  // what a game reads back each step
    int step = 0;
    double accumulator = 0;
    float sink = 0;

    explicit RawPeer(int n) {
        // Our layer's settings: pools, solver iterations, bounds refreshed for awake bodies.
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
        world->setGravity({0, -9.81f, 0});
        world->setForceUpdateAllAabbs(false);
        world->getSolverInfo().m_numIterations = 6;
        const float length = static_cast<float>(n / kPerRow) * kSpacing + 200;
        groundShape = std::make_unique<btBoxShape>(btVector3(10, 0.5f, length / 2));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, groundShape.get());
        gi.m_startWorldTransform.setIdentity();
        gi.m_startWorldTransform.setOrigin({0, -0.5f, 40 - length / 2});
        ground = std::make_unique<btRigidBody>(gi);
        world->addRigidBody(ground.get());
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(StartOf(i));
            auto body = std::make_unique<btRigidBody>(ci);
            body->setAngularFactor(0);
            world->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        poses.resize(bodies.size());
    }
    ~RawPeer() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeRigidBody(ground.get());
    }
    void PhysicsStep() {
        const bool running = Running(step);
        for (size_t i = 0; i < bodies.size(); ++i) {
            btRigidBody& b = *bodies[i];
            const float vy = b.getLinearVelocity().y();
            const btVector3 v = running ? VelocityOf(static_cast<int>(i), vy) : btVector3(0, vy, 0);
            // As our layer's SetVelocity (and the peer's): only a zero velocity leaves a body
            // that sleeps asleep; any other wakes it.
            if (!b.isActive() && v.isZero()) continue;
            b.setLinearVelocity(v);
            b.activate();
        }
        for (int r = 0; r < kRays; ++r) {
            const btVector3 to = kEye + RayDirection(r) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback ray(kEye, to);
            world->rayTest(kEye, to, ray);
            if (ray.hasHit()) sink += ray.m_closestHitFraction * kRayLength;
        }
        world->stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
        ++step;
    }
    // A 60 Hz frame: the physics steps it owes.
    void Frame() {
        accumulator += kFrame;
        while (accumulator >= kStep) {
            accumulator -= kStep;
            PhysicsStep();
        }
    }
};

void BM_PeerRawBullet(benchmark::State& state) {
    const float savedSleep = gDeactivationTime;
    gDeactivationTime = kSleepSeconds;
    {
        RawPeer peer(static_cast<int>(state.range(0)));
        auto frame = [&] { peer.Frame(); };
        auto awake = [&] {
            int a = 0;
            for (const auto& b : peer.bodies) a += b->isActive() ? 1 : 0;
            return a;
        };
        Measure(state, frame, awake, false);
        benchmark::DoNotOptimize(peer.sink);
    }
    gDeactivationTime = savedSleep;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_PeerOurs)->Args({50, 1})->Apply(Sizes);
BENCHMARK(BM_PeerOurs)->Args({50, 0})->Apply(Sizes);
BENCHMARK(BM_PeerRawBullet)->Arg(50)->Apply(Sizes);
BENCHMARK(BM_PeerOurs)->Args({500, 1})->Apply(Sizes);
BENCHMARK(BM_PeerOurs)->Args({500, 0})->Apply(Sizes);
BENCHMARK(BM_PeerRawBullet)->Arg(500)->Apply(Sizes);
BENCHMARK(BM_PeerOurs)->Args({2000, 1})->Apply(Sizes);
BENCHMARK(BM_PeerOurs)->Args({2000, 0})->Apply(Sizes);
BENCHMARK(BM_PeerRawBullet)->Arg(2000)->Apply(Sizes);
BENCHMARK_MAIN();
