// The light-race load: N upright capsules on a floor between side walls, velocities set every
// physics step, and a fan of 321 rays per frame. Runs the same work through our physics layer
// and written directly against Bullet, side by side, and counts heap allocations per frame.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/AllocationCounter.h"

namespace {

// Two benchmarks build the same scene, one through ks::World components and one through RawCrowd,
// and hand a frame lambda to MeasureFrames, which warms it up and times it. StartOf, VelocityOf,
// RayDirection and kEye feed both sides, so a change there alters both loads alike. A step counter
// drives the motion: it goes up by one per frame, warm-up included, and both sides use its value
// from before the increment. Ray distances, plus contact speeds on the Bullet side, add up in a
// sink that keeps the results from being optimised away.
constexpr float kStep = 0.02f;
constexpr int kRays = 321;
constexpr float kRayLength = 200;
constexpr float kSpacing = 1.2f;
constexpr int kPerRow = 16;
// 16 * 1.2 / 2 + 0.5 = 10.1, the inner face of each side wall. The outermost capsules start at x =
// ±9 with radius 0.5, which leaves a gap of 0.6.
constexpr float kHalfWidth = kPerRow * kSpacing / 2 + 0.5f;
constexpr int kWarmupFrames = 50;

// Where capsule i starts, and the velocity it is given in step s: runners that surge and ease
// off out of phase, drifting sideways, so neighbours bump.
btVector3 StartOf(int i) {
    // The integer remainder picks the column and the integer quotient the row: i = 17 gives x = (1
    // - 8 + 0.5) * 1.2 = -7.8 and z = 1.2. A height of 1 rests a capsule of half-height 1 on the
    // floor, whose top is at y = 0.
    return {(static_cast<float>(i % kPerRow) - kPerRow / 2.0f + 0.5f) * kSpacing, 1.0f,
            static_cast<float>(i / kPerRow) * kSpacing};
}
btVector3 VelocityOf(int i, int step) {
    const float t = static_cast<float>(step) * kStep + static_cast<float>(i) * 0.37f;
    return {0.6f * std::sin(t * 1.3f), 0.0f, 1.5f * std::sin(t * 0.5f) + 0.5f};
}
btVector3 RayDirection(int r) {
    // Dividing by kRays - 1 puts the last ray exactly on +80 degrees: 160 / 320 is half a degree
    // per ray, and r = 160 looks straight along +z.
    const float yaw = (-80.0f + 160.0f * static_cast<float>(r) / (kRays - 1)) * 3.14159265f / 180;
    return {std::sin(yaw), 0, std::cos(yaw)};
}
const btVector3 kEye(0, 1, -8);

// ---- through our layer ----------------------------------------------------------------------

class CrowdDriver final : public ks::Component {
    KS_COMPONENT(CrowdDriver, ks::Component)

  public:
    int index = 0;
    // Points at the benchmark's own counter. This and body must be set before the first world
    // step, because FixedUpdate dereferences both unchecked.
    int* step = nullptr;
    ks::Rigidbody* body = nullptr;
    void FixedUpdate() override {
        const btVector3 v = VelocityOf(index, *step);
        body->SetVelocity({v.x(), v.y(), v.z()});
    }
};

KS_REFLECT(CrowdDriver) {
    t.Field("index", &CrowdDriver::index);
}

void StaticBox(ks::World& w, ks::Vec3 at, ks::Vec3 size) {
    ks::GameObject* o = w.CreateObject("static");
    o->transform().SetPosition(at);
    o->AddComponent<ks::BoxCollider>()->SetSize(size);
}

// Warms `frame` up, then times it and reports the heap allocations each frame made.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame& frame) {
    // Warm-up runs before the allocation scope opens, so buffers that grow in the first frames
    // don't count against the steady state.
    for (int i = 0; i < kWarmupFrames; ++i) frame();
    const ks::bench::AllocationScope allocations;
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

void BM_OurLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ks::World world;
    auto& physics = world.Service<ks::PhysicsWorld>();
    int step = 0;
    // Sizes here are full extents, while RawCrowd::AddStatic takes halves: 60 x 1 x 400 here is 30
    // x 0.5 x 200 there. Change both together.
    StaticBox(world, {0, -0.5f, 100}, {60, 1, 400});
    StaticBox(world, {-kHalfWidth - 0.5f, 1, 100}, {1, 4, 400});
    StaticBox(world, {kHalfWidth + 0.5f, 1, 100}, {1, 4, 400});
    for (int i = 0; i < n; ++i) {
        ks::GameObject* o = world.CreateObject("runner");
        const btVector3 p = StartOf(i);
        o->transform().SetPosition({p.x(), p.y(), p.z()});
        auto* rb = o->AddComponent<ks::Rigidbody>();
        rb->SetFreezeRotation(true);
        o->AddComponent<ks::CapsuleCollider>();
        auto* d = o->AddComponent<CrowdDriver>();
        d->index = i;
        d->step = &step;
        d->body = rb;
    }
    ks::RaycastHit hit;
    float sink = 0;
    auto frame = [&] {
        world.Step(kStep);  // one fixed step: drivers, physics, callbacks
        // Raised only after the step, so the drivers see 0 in the first frame, as RawCrowd::Step
        // does.
        ++step;
        for (int r = 0; r < kRays; ++r) {
            const btVector3 d = RayDirection(r);
            if (physics.Raycast({kEye.x(), kEye.y(), kEye.z()}, {d.x(), d.y(), d.z()}, kRayLength,
                                ~0u, hit))
                sink += hit.distance;
        }
    };
    MeasureFrames(state, frame);
    benchmark::DoNotOptimize(sink);
}

// ---- straight against Bullet ---------------------------------------------------------------

struct RawCrowd {
    btDefaultCollisionConstructionInfo info;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // Radius 0.5 and a 1.0 cylinder part make a total height of 2. All the bodies share this one
    // shape.
    btCapsuleShape capsule{0.5f, 1.0f};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;  // what the game reads back each step

    explicit RawCrowd(int n) {
        // Same tuning as our layer, so the comparison is of the layer alone.
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        // Pool sizes must be in info by now, since the configuration reserves its pools on
        // construction. Once a pool is full Bullet turns to the heap; with 2000 runners the floor
        // pairs alone outnumber 1024.
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
        world->setGravity({0, -9.81f, 0});
        // Sleeping and static objects then keep their old bounds instead of having them recomputed
        // every step.
        world->setForceUpdateAllAabbs(false);
        world->getSolverInfo().m_numIterations = 6;
        AddStatic({0, -0.5f, 100}, {30, 0.5f, 200});
        AddStatic({-kHalfWidth - 0.5f, 1, 100}, {0.5f, 2, 200});
        AddStatic({kHalfWidth + 0.5f, 1, 100}, {0.5f, 2, 200});
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(StartOf(i));
            auto body = std::make_unique<btRigidBody>(ci);
            // No torque can turn the capsules, so they stay upright, matching SetFreezeRotation on
            // the other side.
            body->setAngularFactor(0);
            // Bullet scales angular velocity by (1 - damping)^dt. Here 1 - damping is 1.001^-50,
            // about 0.951, so a 0.02 step divides the velocity by 1.001, that is by 1 + 0.05 *
            // kStep.
            body->setDamping(0, 1 - std::pow(1 + 0.05f * kStep, -1 / kStep));
            world->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        // Sized once here, so that Step only overwrites elements and allocates nothing for them.
        poses.resize(bodies.size());
    }
    void AddStatic(btVector3 at, btVector3 half) {
        boxes.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(boxes.back().get());
        o->getWorldTransform().setOrigin(at);
        // A plain collision object, not a rigid body, so btRigidBody::upcast gives null for it and
        // Step counts its velocity as zero.
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world->addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }
    // What the game needs of a step: set velocities, step, read poses, read touching pairs
    // with their speeds.
    float Step(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setLinearVelocity(VelocityOf(static_cast<int>(i), step));
            // Setting a velocity doesn't wake a sleeping body, and a runner that eased off for
            // long enough would otherwise stay put.
            bodies[i]->activate();
        }
        // With zero substeps Bullet advances once by exactly kStep, with no time accumulator or
        // interpolation.
        world->stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
        float speeds = 0;
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(m);
            for (int p = 0; p < pm->getNumContacts(); ++p) {
                const btManifoldPoint& pt = pm->getContactPoint(p);
                // Bullet keeps points whose surfaces are still apart, and a positive distance is
                // that gap: 0.02 is skipped, 0.005 or any overlap counts as touching.
                if (pt.getDistance() > 0.01f) continue;
                const auto* a = btRigidBody::upcast(pm->getBody0());
                const auto* b = btRigidBody::upcast(pm->getBody1());
                btVector3 rel = (b ? b->getLinearVelocity() : btVector3(0, 0, 0)) -
                                (a ? a->getLinearVelocity() : btVector3(0, 0, 0));
                speeds += rel.length();
                // One touching point is enough, so a pair adds its relative speed once however
                // many contacts it has.
                break;
            }
        }
        return speeds;
    }
};

void BM_RawBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RawCrowd crowd(n);
    int step = 0;
    float sink = 0;
    auto frame = [&] {
        sink += crowd.Step(step++);
        for (int r = 0; r < kRays; ++r) {
            const btVector3 to = kEye + RayDirection(r) * kRayLength;
            // Made afresh for each ray, because the closest fraction starts at 1 and only shrinks;
            // a reused callback would hide farther hits.
            btCollisionWorld::ClosestRayResultCallback ray(kEye, to);
            crowd.world->rayTest(kEye, to, ray);
            // The fraction runs along the whole segment, so 0.05 means a distance of 10.
            if (ray.hasHit()) sink += ray.m_closestHitFraction * kRayLength;
        }
    };
    MeasureFrames(state, frame);
    benchmark::DoNotOptimize(sink);
}

}  // namespace

// The argument is the number of runners: 2000 fill 125 rows, the last at z = 148.8, well inside
// the floor's end at 300.
BENCHMARK(BM_RawBullet)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurLayer)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
