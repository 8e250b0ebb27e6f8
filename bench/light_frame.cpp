// One light-mode frame during a red light while the scanner sweeps: the game scene with its
// crowd grown to N contestants (game logic, physics, the scanner's rays and cone), timed frame
// by frame, beside raw Bullet at its default world settings stepping the same capsules with the
// same share of runners and casting as many rays. Our frame's heap allocations are counted too.
// A second run also poses every contestant's body after each frame, as the window does.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/BotController.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "modes/light/AdminController.h"
#include "modes/light/FieldOfViewPolygon.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/HumanBodyRenderer.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kFixedStep = 0.02f;
constexpr int kTimedFrames = 480;  // about two sweeps' worth of frames
constexpr uint64_t kSeed = 7;
// A crowd this large needs more columns than the stock start block's five; twelve still fit
// between the course walls.
constexpr int kCharPerRow = 12;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.8f;

// What our run saw, handed to the raw-Bullet run of the same size.
struct CrowdShape {
    std::vector<btVector3> feet;  // every contestant's position when the measured frames began
    double raysPerFrame = 0;
    double runnerShare = 0;  // contestants moving, averaged over the measured frames
    ks::Vec3 eye{0};
    float eyeYaw = 180;
};
std::map<int, CrowdShape>& Shapes() {
    static std::map<int, CrowdShape> shapes;
    return shapes;
}

// ---- the game's frame ----------------------------------------------------------------------

class LightFrame {
  public:
    explicit LightFrame(int contestants) : world_(ks::WorldConfig{kSeed}) {
        ks::Log::SetConsoleEnabled(false);
        LoadGameScene(world_, launch_);
        ks::GameObject* crowd = world_.Find("World/CharacterManager");
        ks::GameObject* bot = world_.Find("World/CharacterManager/Bot0");
        manager_ = crowd ? crowd->GetComponent<CharacterManager>() : nullptr;
        if (!manager_ || !bot) return;
        manager_->maxCharPerRow = kCharPerRow;
        // More bots the way the scene makes its own: copies of a bot below the crowd manager,
        // which gathers every contestant of its hierarchy when it starts.
        const int have = static_cast<int>(crowd->transform().childCount());
        for (int i = have; i < contestants; ++i) {
            ks::GameObject* copy = world_.Instantiate(*bot, &crowd->transform());
            copy->SetName("Bot" + std::to_string(i - 1));
        }
        // The stock floor ends ten units behind the start line; a long crowd stands behind it.
        ks::GameObject* floor = world_.CreateObject("CrowdFloor");
        floor->transform().SetPosition(ks::Vec3(0, -0.5f, -150));
        floor->AddComponent<ks::BoxCollider>()->SetSize(ks::Vec3(14, 1, 280));
        for (int i = 0; i < 30; ++i) world_.Step(kFrame);
        gm_ = GameManager::Instance.get();
        admin_ = AdminController::GetInstance();
        scanner_ = admin_ ? admin_->fieldOfViewPolygon.get() : nullptr;
    }

    [[nodiscard]] bool ready() const { return manager_ && gm_ && admin_ && scanner_; }
    [[nodiscard]] int contestants() const {
        return static_cast<int>(manager_->allCharacters.size());
    }

    // Plays untimed until a sweep is under way, starting the race (again, after it was lost,
    // timed out or won: a big crowd can shove the player over the line) as a player tapping
    // play and retry would.
    void ToSweep() {
        for (int guard = 0; guard < 60 * 120 && !Sweeping(); ++guard) {
            const bool idle = admin_->GetState() == AdminController::State::None;
            if ((gm_->isGameOver || gm_->isWin) && idle) {
                gm_->Replay();
                ++restarts_;
                started_ = false;
            }
            if (!started_ && idle && !gm_->isGameOver && !gm_->isWin) {
                gm_->StartGameFromTut();
                started_ = true;
            }
            world_.Step(kFrame);
        }
    }
    [[nodiscard]] int restarts() const { return restarts_; }
    // Plays untimed past the current sweep.
    void PastSweep() {
        for (int guard = 0; guard < 60 * 60 && Sweeping(); ++guard) world_.Step(kFrame);
    }
    [[nodiscard]] bool Sweeping() const {
        return scanner_->gameObject().activeInHierarchy() &&
               admin_->GetState() == AdminController::State::BackFace;
    }
    void Step() { world_.Step(kFrame); }
    void Bodies(std::vector<ks::HumanBodyRenderer*>& out) const {
        for (const auto& ref : manager_->allCharacters)
            if (CharacterBase* c = ref.get()) c->gameObject().GetComponentsInChildren(out);
    }
    [[nodiscard]] int rays() const { return scanner_->lastRayCount(); }
    [[nodiscard]] int Awake() const {
        int n = 0;
        for (const auto& ref : manager_->allCharacters)
            if (CharacterBase* c = ref.get())
                if (ks::Rigidbody* body = c->rigid.get(); body && !body->IsSleeping()) ++n;
        return n;
    }
    [[nodiscard]] int Runners() const {
        int n = 0;
        for (const auto& ref : manager_->allCharacters)
            if (CharacterBase* c = ref.get(); c && c->isMoving) ++n;
        return n;
    }
    void Describe(CrowdShape& shape) const {
        shape.feet.clear();
        for (const auto& ref : manager_->allCharacters)
            if (CharacterBase* c = ref.get()) {
                const ks::Vec3 p = c->transform().position();
                shape.feet.emplace_back(p.x, p.y, p.z);
            }
        shape.eye = scanner_->transform().position();
        shape.eyeYaw = scanner_->transform().eulerAngles().y;
    }

  private:
    GameLaunch launch_;
    ks::World world_;
    CharacterManager* manager_ = nullptr;
    GameManager* gm_ = nullptr;
    AdminController* admin_ = nullptr;
    FieldOfViewPolygon* scanner_ = nullptr;
    bool started_ = false;
    int restarts_ = 0;
};

using Clock = std::chrono::steady_clock;

// `posed`: every contestant's body is also posed after each frame, as the window's renderer
// poses those it draws (and a body seen when it is shot goes limp on the limp stage, whose
// steps then count in the frame); the posing is timed on its own.
void LightFrameRun(benchmark::State& state, bool posed) {
    LightFrame game(static_cast<int>(state.range(0)));
    if (!game.ready()) {
        state.SkipWithError("the light scene is missing its crowd, referee or scanner");
        return;
    }
    // One whole sweep first, so that buffers, pools and contact caches have grown.
    game.ToSweep();
    game.PastSweep();
    game.ToSweep();
    CrowdShape scratch;
    CrowdShape& shape = posed ? scratch : Shapes()[static_cast<int>(state.range(0))];
    game.Describe(shape);
    std::vector<ks::HumanBodyRenderer*> bodies;
    game.Bodies(bodies);
    double poseSeconds = 0;
    uint64_t poseAllocations = 0;
    uint64_t allocations = 0;
    long long rays = 0;
    long long runners = 0;
    long long awake = 0;
    long long framesWithAllocations = 0;
    // KS_ALLOC_TRACE=1 also records where the measured frames allocate (and slows them down).
    const bool trace = ks::bench::AllocationTraceRequested();
    for (auto _ : state) {
        game.ToSweep();
        const uint64_t before = ks::bench::AllocationCount();
        if (trace) ks::bench::SetAllocationTracing(true);
        const auto start = Clock::now();
        game.Step();
        const auto end = Clock::now();
        if (trace) ks::bench::SetAllocationTracing(false);
        const uint64_t made = ks::bench::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        allocations += made;
        framesWithAllocations += made > 0 ? 1 : 0;
        rays += game.rays();
        runners += game.Runners();
        awake += game.Awake();
        if (!posed) continue;
        const uint64_t beforePose = ks::bench::AllocationCount();
        const auto poseStart = Clock::now();
        for (ks::HumanBodyRenderer* b : bodies) benchmark::DoNotOptimize(b->Bones()[4][3].y);
        poseSeconds += std::chrono::duration<double>(Clock::now() - poseStart).count();
        poseAllocations += ks::bench::AllocationCount() - beforePose;
    }
    if (posed) {
        state.counters["pose_us"] = poseSeconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["pose_allocs"] = static_cast<double>(poseAllocations);
    }
    if (trace) {
        std::fprintf(stderr, "-- light frame, %d contestants --\n", game.contestants());
        ks::bench::PrintAllocationSites(stderr, 40);
    }
    const auto frames = static_cast<double>(state.iterations());
    shape.raysPerFrame = static_cast<double>(rays) / frames;
    shape.runnerShare = static_cast<double>(runners) / frames / game.contestants();
    state.counters["contestants"] = game.contestants();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["frames_allocating"] = static_cast<double>(framesWithAllocations);
    state.counters["rays_per_frame"] = shape.raysPerFrame;
    state.counters["runner_share"] = shape.runnerShare;
    state.counters["restarts"] = game.restarts();
    state.counters["awake_share"] = static_cast<double>(awake) / frames / game.contestants();
}

// ---- raw Bullet at its defaults --------------------------------------------------------------

struct RawCrowd {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<float> speeds;  // > 0 for the runners
    std::vector<btTransform> poses;

    explicit RawCrowd(const CrowdShape& shape) {
        world.setGravity({0, -9.81f, 0});
        // The game's ground, walls and the long floor behind the start.
        AddStatic({0, -0.5f, 14}, {7, 0.5f, 24});
        AddStatic({0, -0.5f, -150}, {7, 0.5f, 140});
        AddStatic({-6.25f, 1.5f, 14}, {0.25f, 1.5f, 24});
        AddStatic({6.25f, 1.5f, 14}, {0.25f, 1.5f, 24});
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        const auto n = shape.feet.size();
        const auto runners = static_cast<size_t>(std::lround(shape.runnerShare * n));
        for (size_t i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(shape.feet[i] + btVector3(0, kCapsuleHeight / 2, 0));
            auto body = std::make_unique<btRigidBody>(ci);
            body->setAngularFactor(0);  // upright
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
            // Runners spread through the crowd, each at its own speed.
            const bool runs = runners > 0 && i % (n / runners) == 0 && i / (n / runners) < runners;
            speeds.push_back(runs ? 5.0f * (0.8f + 0.4f * static_cast<float>(i % 7) / 6) : 0);
        }
        poses.resize(bodies.size());
    }
    void AddStatic(btVector3 at, btVector3 half) {
        // A static body the usual way: mass 0, added as a rigid body.
        boxes.push_back(std::make_unique<btBoxShape>(half));
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, boxes.back().get());
        ci.m_startWorldTransform.setIdentity();
        ci.m_startWorldTransform.setOrigin(at);
        auto o = std::make_unique<btRigidBody>(ci);
        world.addRigidBody(o.get());
        statics.push_back(std::move(o));
    }
    // What a game needs of a frame: runners' velocities, the fixed steps the frame owes, the
    // poses back, and the touching pairs for the bump rule.
    float Frame() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (speeds[i] <= 0) continue;
            btVector3 v = bodies[i]->getLinearVelocity();
            bodies[i]->setLinearVelocity({0, v.y(), speeds[i]});
            bodies[i]->activate();
        }
        world.stepSimulation(static_cast<btScalar>(kFrame), 8, kFixedStep);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
        float touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < pm->getNumContacts(); ++p)
                if (pm->getContactPoint(p).getDistance() <= 0.01f) {
                    touching += 1;
                    break;
                }
        }
        return touching;
    }
    [[nodiscard]] int Awake() const {
        int n = 0;
        for (const auto& b : bodies) n += b->isActive() ? 1 : 0;
        return n;
    }
};

void BM_LightFrame(benchmark::State& state) {
    LightFrameRun(state, false);
}

void BM_LightFramePosed(benchmark::State& state) {
    LightFrameRun(state, true);
}

void BM_RawBullet(benchmark::State& state) {
    const auto it = Shapes().find(static_cast<int>(state.range(0)));
    if (it == Shapes().end() || it->second.feet.empty()) {
        state.SkipWithError("runs after the game's frame of the same size, which it copies");
        return;
    }
    const CrowdShape& shape = it->second;
    RawCrowd crowd(shape);
    const int rayCount = static_cast<int>(std::lround(shape.raysPerFrame));
    const btVector3 eye(shape.eye.x, shape.eye.y, shape.eye.z);
    float sink = 0;
    auto frame = [&] {
        sink += crowd.Frame();
        for (int r = 0; r < rayCount; ++r) {
            const float yaw =
                (shape.eyeYaw - 80 +
                 160.0f * static_cast<float>(r) / static_cast<float>(std::max(1, rayCount - 1))) *
                3.14159265f / 180;
            const btVector3 to = eye + btVector3(std::sin(yaw), 0, std::cos(yaw)) * 55;
            btCollisionWorld::ClosestRayResultCallback ray(eye, to);
            crowd.world.rayTest(eye, to, ray);
            if (ray.hasHit()) sink += ray.m_closestHitFraction;
        }
    };
    for (int i = 0; i < 180; ++i) frame();  // the standers settle and fall asleep, as in a sweep
    long long awake = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        awake += crowd.Awake();
    }
    state.counters["awake_share"] = static_cast<double>(awake) /
                                    static_cast<double>(state.iterations()) /
                                    static_cast<double>(shape.feet.size());
    benchmark::DoNotOptimize(sink);
    state.counters["contestants"] = static_cast<double>(shape.feet.size());
    state.counters["rays_per_frame"] = rayCount;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);
}

}  // namespace

// Each size runs ours first: the raw run copies the crowd and the ray count it saw.
BENCHMARK(BM_LightFrame)->Arg(25)->Apply(Sizes);
BENCHMARK(BM_RawBullet)->Arg(25)->Apply(Sizes);
BENCHMARK(BM_LightFrame)->Arg(500)->Apply(Sizes);
BENCHMARK(BM_RawBullet)->Arg(500)->Apply(Sizes);
BENCHMARK(BM_LightFrame)->Arg(2000)->Apply(Sizes);
BENCHMARK(BM_RawBullet)->Arg(2000)->Apply(Sizes);
BENCHMARK(BM_LightFramePosed)->Arg(25)->Apply(Sizes);
BENCHMARK(BM_LightFramePosed)->Arg(500)->Apply(Sizes);
BENCHMARK(BM_LightFramePosed)->Arg(2000)->Apply(Sizes);
BENCHMARK_MAIN();
