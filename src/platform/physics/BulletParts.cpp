#include "platform/physics/BulletParts.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ks {

namespace {

using namespace bodyflags;

Rigidbody* OwnerBody(const btCollisionObject* o) {
    if (o->getUserIndex() & kBody) return static_cast<Rigidbody*>(o->getUserPointer());
    return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
}

// Layers are read every step: a pair whose layers no longer touch loses its manifold, so the
// solver and the callbacks both stop seeing it.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto rowsA = static_cast<uint32_t>(a->getUserIndex3());
    const auto bitsB = static_cast<uint32_t>(b->getUserIndex2());
    if ((rowsA & bitsB) == 0) {
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Islands from the manifolds that hold contact points instead of from overlapping bounds.
class TouchIslands final : public btSimulationIslandManager {
  public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        // As Bullet's own: every body that can move gets an island index of its own first.
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        int index = 0;
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
                getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
    }
};

}  // namespace

TouchIslandWorld::TouchIslandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                   btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base class frees its island manager this way, so ours is made the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* memory = btAlignedAlloc(sizeof(TouchIslands), 16);
    m_islandManager = new (memory) TouchIslands();
    m_ownsIslandManager = true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int ka = a->getUserIndex();
    const int kb = b->getUserIndex();
    const int both = ka | kb;
    if (both & kNoShape) return false;
    if (both & kTrigger) {
        // A trigger needs a body on one side; a body's own triggers do not report the body.
        if (!(both & kMoving)) return false;
        Rigidbody* ra = OwnerBody(a);
        return !ra || ra != OwnerBody(b);
    }
    return (both & kDynamic) != 0;  // solid pairs need something that can be pushed
}

namespace {
constexpr int kPoolBlocks = 1024;
}  // namespace

BulletParts::BulletParts() {
    btDefaultCollisionConstructionInfo info;
    // Bullet writes through every block of its pools when it makes them, so large pools cost
    // every world tens of megabytes of fresh pages at its start; past these, blocks come from
    // our arena (BulletAllocator), which a crowd's contact churn leaves off the heap all the same.
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolBlocks;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolBlocks;
    // The pool's blocks must hold our capsule-box algorithm too.
    info.m_customCollisionAlgorithmMaxElementSize = sizeof(CapsuleBoxAlgorithm);
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    // The general maker stays the fallback's when the direct capsule-box contact is used.
    general = static_cast<btConvexConvexAlgorithm::CreateFunc*>(
        config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    capsuleBox = std::make_unique<CapsuleBoxAlgorithm::CreateFunc>(*general);
    dispatcher->setNearCallback(&NearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<TouchIslandWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                               config.get());
    // Only awake objects need fresh bounds; moved statics are refreshed one by one.
    world->setForceUpdateAllAabbs(false);
    world->getSolverInfo().m_numIterations = 6;
}

void BulletParts::UseDirectCapsuleBox(bool on) {
    btCollisionAlgorithmCreateFunc* maker =
        on ? static_cast<btCollisionAlgorithmCreateFunc*>(capsuleBox.get()) : general;
    dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, maker);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, maker);
}

BulletParts::~BulletParts() {
    // Whatever is still in the world belongs to components; they only lose their Bullet side.
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i)
        world->removeCollisionObject(world->getCollisionObjectArray()[i]);
}

}  // namespace ks
