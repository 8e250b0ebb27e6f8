// The capsule-box contact against Bullet's general convex test: for a table of poses (standing,
// touching, sinking in, tilted, leaning on a wall, on a turned box, with the box first or the
// capsule first, and the poses handed back to Bullet: over an edge, lying flat, deep inside),
// both give the same manifold: the same number of points, at the same place, with the same
// normal and depth. Each pose is also reached through a few steps of motion, so the manifold's
// keeping of old points is compared too.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleBoxAlgorithm.h"

namespace ks {
namespace {

constexpr float kDeg = 3.14159265358979323846f / 180;

// A collision world of one capsule and one box, with or without our algorithm.
struct Pair {
    explicit Pair(bool ours, bool boxFirst, btVector3 boxHalf, int capsuleAxis) {
        btDefaultCollisionConstructionInfo info;
        info.m_customCollisionAlgorithmMaxElementSize = sizeof(CapsuleBoxAlgorithm);
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        if (ours) {
            const auto* general = static_cast<const btConvexConvexAlgorithm::CreateFunc*>(
                config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE,
                                                        BOX_SHAPE_PROXYTYPE));
            create = std::make_unique<CapsuleBoxAlgorithm::CreateFunc>(*general);
            dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                    create.get());
            dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                                    create.get());
        }
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, config.get());
        box = std::make_unique<btBoxShape>(boxHalf);
        if (capsuleAxis == 0) capsule = std::make_unique<btCapsuleShapeX>(0.25f, 1.0f);
        if (capsuleAxis == 1) capsule = std::make_unique<btCapsuleShape>(0.25f, 1.0f);
        if (capsuleAxis == 2) capsule = std::make_unique<btCapsuleShapeZ>(0.25f, 1.0f);
        boxObject.setCollisionShape(box.get());
        capsuleObject.setCollisionShape(capsule.get());
        if (boxFirst) {
            world->addCollisionObject(&boxObject);
            world->addCollisionObject(&capsuleObject);
        } else {
            world->addCollisionObject(&capsuleObject);
            world->addCollisionObject(&boxObject);
        }
    }
    ~Pair() {
        world->removeCollisionObject(&capsuleObject);
        world->removeCollisionObject(&boxObject);
    }
    void Place(const btTransform& boxPose, const btTransform& capsulePose) {
        boxObject.setWorldTransform(boxPose);
        capsuleObject.setWorldTransform(capsulePose);
        world->performDiscreteCollisionDetection();
    }
    [[nodiscard]] const btPersistentManifold* Manifold() const {
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() > 0) return m;
        }
        return nullptr;
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<CapsuleBoxAlgorithm::CreateFunc> create;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btCapsuleShape> capsule;
    btCollisionObject boxObject;
    btCollisionObject capsuleObject;
};

struct Pose {
    const char* name;
    btVector3 boxHalf;
    float boxYaw, boxRoll;  // degrees
    int capsuleAxis;        // 0 x, 1 y, 2 z
    btVector3 capsuleAt;    // centre, in the box's frame
    float tiltX, tiltZ;     // degrees
    bool fast;              // the pose is one our contact settles itself
};

btTransform Turned(float yaw, float roll, const btVector3& at) {
    btQuaternion q;
    q.setEulerZYX(roll * kDeg, yaw * kDeg, 0);
    return btTransform(q, at);
}

class CapsuleBoxContactTest : public ::testing::TestWithParam<Pose> {};

TEST_P(CapsuleBoxContactTest, SameManifoldAsBulletsGeneralTest) {
    const Pose& p = GetParam();
    // The capsule's feet are 0.75 below its centre; the ground's top face is at y = half.y.
    for (const bool boxFirst : {false, true}) {
        Pair bullet(false, boxFirst, p.boxHalf, p.capsuleAxis);
        Pair ours(true, boxFirst, p.boxHalf, p.capsuleAxis);
        const btTransform boxPose = Turned(p.boxYaw, p.boxRoll, btVector3(3, -2, 7));
        // Three steps of approach, then the pose itself.
        for (int step = 3; step >= 0; --step) {
            btVector3 at = p.capsuleAt + btVector3(0.004f, 0.003f, -0.002f) * float(step);
            btQuaternion tilt;
            tilt.setEulerZYX(p.tiltZ * kDeg, 0, p.tiltX * kDeg);
            const btTransform capsulePose = boxPose * btTransform(tilt, at);
            bullet.Place(boxPose, capsulePose);
            ours.Place(boxPose, capsulePose);
            const btPersistentManifold* a = bullet.Manifold();
            const btPersistentManifold* b = ours.Manifold();
            const std::string where = std::string(p.name) + (boxFirst ? ", box first" : "") +
                                      ", step " + std::to_string(step);
            ASSERT_EQ(a == nullptr, b == nullptr) << where;
            if (!a) continue;
            ASSERT_EQ(a->getBody0(),
                      b->getBody0() == &ours.boxObject ? &bullet.boxObject : &bullet.capsuleObject)
                << where;
            ASSERT_EQ(a->getNumContacts(), b->getNumContacts()) << where;
            for (int i = 0; i < a->getNumContacts(); ++i) {
                const btManifoldPoint& x = a->getContactPoint(i);
                const btManifoldPoint& y = b->getContactPoint(i);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(x.getPositionWorldOnB()[k], y.getPositionWorldOnB()[k], 2e-4f)
                        << where << " point " << i << " axis " << k;
                    EXPECT_NEAR(x.getPositionWorldOnA()[k], y.getPositionWorldOnA()[k], 2e-4f)
                        << where << " point " << i << " axis " << k;
                    // Bullet's iterative search stops within about 1e-4 of the exact normal.
                    EXPECT_NEAR(x.m_normalWorldOnB[k], y.m_normalWorldOnB[k], 5e-4f)
                        << where << " point " << i << " axis " << k;
                }
                EXPECT_NEAR(x.getDistance(), y.getDistance(), 1e-4f) << where << " point " << i;
            }
        }
        btVector3 unused;
        btScalar distance;
        btCollisionObjectWrapper capsuleWrap(nullptr, ours.capsule.get(), &ours.capsuleObject,
                                             ours.capsuleObject.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper boxWrap(nullptr, ours.box.get(), &ours.boxObject,
                                         ours.boxObject.getWorldTransform(), -1, -1);
        EXPECT_EQ(
            CapsuleBoxAlgorithm::FaceContact(&capsuleWrap, &boxWrap, unused, unused, distance),
            p.fast)
            << p.name;
    }
}

const btVector3 kGround(7, 0.5f, 24);
const btVector3 kWall(0.25f, 1.5f, 24);

INSTANTIATE_TEST_SUITE_P(
    Poses, CapsuleBoxContactTest,
    ::testing::Values(
        // Standing on the ground: clear, within the breaking distance, touching, sinking in.
        Pose{"clear_above", kGround, 0, 0, 1, {1, 0.5f + 0.75f + 0.1f, 2}, 0, 0, true},
        Pose{"hovering", kGround, 0, 0, 1, {1, 0.5f + 0.75f + 0.012f, 2}, 0, 0, true},
        Pose{"touching", kGround, 0, 0, 1, {-2, 0.5f + 0.75f, -5}, 0, 0, true},
        Pose{"sunk", kGround, 0, 0, 1, {0.5f, 0.5f + 0.75f - 0.03f, 11}, 0, 0, true},
        Pose{"sunk_deep", kGround, 0, 0, 1, {0.5f, 0.5f + 0.75f - 0.2f, 11}, 0, 0, true},
        Pose{"tilted", kGround, 0, 0, 1, {0, 0.5f + 0.7f, 0}, 25, -10, true},
        Pose{"x_axis_capsule_tilted", kGround, 0, 0, 0, {0, 0.5f + 0.6f, 0}, 0, 60, true},
        Pose{"turned_ground", kGround, 33, 4, 1, {2, 0.5f + 0.74f, -3}, 0, 0, true},
        // Against a wall's side face, standing.
        Pose{"against_wall", kWall, 0, 0, 1, {0.25f + 0.24f, 0, 3}, 0, 0, false},
        Pose{"leaning_on_wall", kWall, 0, 0, 1, {0.78f, 0, 3}, 0, 35, true},
        // Handed to Bullet: over an edge's rounding, lying along the face, the end inside.
        Pose{"over_edge", kGround, 0, 0, 1, {6.99f, 0.5f + 0.74f, 0}, 0, 0, false},
        Pose{"beyond_corner", kGround, 0, 0, 1, {7.1f, 0.5f + 0.7f, 24.1f}, 0, 0, false},
        Pose{"lying_flat", kGround, 0, 0, 1, {0, 0.5f + 0.24f, 0}, 90, 0, false},
        Pose{"end_inside", kGround, 0, 0, 1, {0, 0.5f + 0.4f, 0}, 0, 0, false},
        Pose{"z_axis_lying", kGround, 0, 0, 2, {0, 0.5f + 0.24f, 0}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ks

namespace ks::test {
namespace {

// Through the engine: a crowd dropped on its ground comes to rest the same way, at the same
// heights, with the direct contact as with the general test, and falls asleep as it does.
TEST(DirectCapsuleBoxContacts, ACrowdSettlesOnItsGroundAsUnderTheGeneralTest) {
    TestWorld general;
    TestWorld direct;
    Physics(direct).SetDirectCapsuleBoxContacts(true);
    std::vector<Rigidbody*> a, b;
    for (TestWorld* tw : {&general, &direct}) {
        MakeStaticBox(*tw, "ground", {0, -0.5f, 0}, {14, 1, 48});
        for (int i = 0; i < 12; ++i) {
            const Vec3 at{static_cast<float>(i % 4) * 1.3f - 2, 1.2f + 0.05f * i,
                          static_cast<float>(i / 4) * 1.3f};
            auto* body = MakeCapsule(*tw, "c", at, true)->GetComponent<Rigidbody>();
            (tw == &general ? a : b).push_back(body);
        }
    }
    Step(general, 150);
    Step(direct, 150);
    for (size_t i = 0; i < a.size(); ++i) {
        const Vec3 p = a[i]->transform().position();
        const Vec3 q = b[i]->transform().position();
        EXPECT_NEAR(p.y, q.y, 2e-3f) << i;
        EXPECT_NEAR(p.x, q.x, 2e-3f) << i;
        EXPECT_NEAR(p.z, q.z, 2e-3f) << i;
        EXPECT_NEAR(q.y, 1.0f, 0.02f) << "a capsule 2 high stands on the ground's top " << i;
        EXPECT_EQ(a[i]->IsSleeping(), b[i]->IsSleeping()) << i;
    }
}

}  // namespace
}  // namespace ks::test
