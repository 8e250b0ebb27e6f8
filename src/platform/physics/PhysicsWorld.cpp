/*
 * Runs the game's bodies and colliders through one Bullet world. Each fixed step copies moved
 * transforms and current layers into Bullet, steps it once, writes the poses back, gathers the
 * touching points and lets the ContactTracker send callbacks. A solid collider under a simulated
 * body becomes part of that body's shape; static solids and triggers get a collision object of
 * their own and a slot in standalone_. Adding or removing a body hands its colliders over, and a
 * change of shape takes the body out of Bullet, rebuilds it and puts it back.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/BulletAllocator.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletParts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayWalk.h"
#include "platform/physics/Rigidbody.h"

namespace ks {

using namespace bodyflags;
using bullet::FromBt;
using bullet::ToBt;

namespace {

// A point closer than this counts as touching, as contact offsets do in common engines.
constexpr float kTouchDistance = 0.01f;

// Grows whenever the transform or one of its ancestors is moved by anyone.
uint64_t ChainVersion(const Transform& t) {
    uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) sum += p->version();
    return sum;
}

Rigidbody* FindOwner(const Collider& c) {
    // The search starts at the collider's own object and passes over bodies that are not
    // simulated. The answer therefore changes when a body joins or leaves, which is why AddBody
    // and RemoveBody reassign colliders.
    for (GameObject* o = &c.gameObject(); o; o = o->ParentObject())
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->simulated()) return rb;
    return nullptr;
}

void SetLayers(btCollisionObject& o, uint32_t bits, const LayerCollisionMatrix& m) {
    // A body with several colliders stores the union of their layers and of the layers those
    // touch. That is coarser than one pair of colliders, so GatherContacts checks the exact pair
    // again.
    o.setUserIndex2(static_cast<int>(bits));
    o.setUserIndex3(static_cast<int>(m.RowsOf(bits)));
}

}  // namespace

namespace {
// Bullet's blocks come from our arena from the first world on.
std::unique_ptr<BulletParts> MakeParts() {
    BulletAllocator::Install();
    return std::make_unique<BulletParts>();
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bt_(MakeParts()) {
    bt_->world->setGravity(ToBt(gravity_));
    bodies_.reserve(256);
    standalone_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* b : bodies_) b->simulated_ = false;
    for (Collider* c : standalone_) c->simulated_ = false;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return *bt_->world;
}

btRigidBody* PhysicsWorld::BulletBodyOf(Rigidbody& body) {
    // The btRigidBody outlives RemoveBody, so simulated_ and not the pointer tells whether it is
    // in use.
    return body.simulated_ ? body.body_.get() : nullptr;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!math::IsFinite(gravity)) {
        Log::Warning("Physics: refused a non-finite gravity");
        return;
    }
    gravity_ = gravity;
    bt_->world->setGravity(ToBt(gravity));
    // Bullet's own setGravity passes the new value to active bodies only; this loop reaches the
    // sleeping ones too, without waking them. Bodies that opted out of gravity keep theirs.
    for (Rigidbody* b : bodies_)
        if (b->useGravity_ && !b->isKinematic_) b->body_->setGravity(ToBt(gravity));
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        Log::Warning("Physics: solver iterations must be at least 1");
        return;
    }
    bt_->world->getSolverInfo().m_numIterations = iterations;
}

void PhysicsWorld::SetSleepDelay(float seconds) {
    // The negated test refuses NaN as well as zero and below. WriteBack divides by this value, so
    // it must stay positive.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Warning("Physics: the sleep delay must be a positive number of seconds");
        return;
    }
    sleepDelay_ = seconds;
}

void PhysicsWorld::SetDirectCapsuleBoxContacts(bool on) {
    directCapsuleBox_ = on;
    bt_->UseDirectCapsuleBox(on);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    // Only the matrix changes here. SyncBeforeStep rewrites the masks of every body and standalone
    // collider, so the new rule holds from the next step.
    matrix_.Set(layerA, layerB, collide);
}

void PhysicsWorld::SetLayerCollision(std::string_view layerA, std::string_view layerB,
                                     bool collide) {
    int a = Layers::NameToLayer(layerA);
    int b = Layers::NameToLayer(layerB);
    if (a < 0 || b < 0) {
        Log::Warning("Physics: unknown layer '" + std::string(a < 0 ? layerA : layerB) +
                     "'; the collision matrix is unchanged");
        return;
    }
    matrix_.Set(a, b, collide);
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(World&, float dt) {
    // Zero, negative and NaN steps are ignored; SyncBody divides by dt.
    if (!(dt > 0)) return;
    // The epoch goes up with each step and each time a body or collider is added, removed or
    // rebuilt, so an equal value means none of these happened in between.
    ++rayEpoch_;
    lastDt_ = dt;
    // The order matters: the game's moves must be in Bullet before it steps, and the poses must be
    // back in the transforms before callbacks read them. Callbacks come last because they may add
    // or remove objects, which would disturb the walk over Bullet's manifolds in GatherContacts.
    SyncBeforeStep(dt);
    bt_->world->stepSimulation(dt, 0, dt);  // no sub-steps: exactly one step of dt
    WriteBack(dt);
    GatherContacts();
    contacts_.EndStep();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    for (Rigidbody* b : bodies_) SyncBody(*b, dt);
    for (Collider* c : standalone_) SyncCollider(*c);
}

void PhysicsWorld::SyncBody(Rigidbody& body, float dt) {
    btRigidBody& rb = *body.body_;
    uint32_t bits = 0;
    // Layers are read afresh each step, so a layer switch takes effect here and needs no rebuild.
    for (Collider* c : body.colliders_) {
        c->appliedLayer_ = c->gameObject().layer();
        bits |= Layers::Bit(c->appliedLayer_);
    }
    // A body without colliders goes by the layer of its own object.
    if (body.colliders_.empty()) bits = Layers::Bit(body.gameObject().layer());
    SetLayers(rb, bits, matrix_);

    const Transform& t = body.transform();
    const uint64_t version = ChainVersion(t);
    // WriteBack stores the version that follows from its own write, so a difference here means
    // that something else has moved the transform or an ancestor.
    if (version != body.poseVersion_) {
        body.poseVersion_ = version;
        const Quat q = t.rotation();
        // The Bullet pose is the object's pose followed by the shape offset, turned into world
        // space. WriteBack undoes exactly this, so the two formulas have to change together.
        const btTransform pose =
            ToBt(t.position() + q * body.offsetPosition_, q * body.offsetRotation_);
        rb.setWorldTransform(pose);
        // A kinematic body's velocity comes from its movement: from x = 1 to x = 1.1 within dt =
        // 0.02 gives 5 units per second.
        if (body.isKinematic_) {
            // Bullet works out the sweep velocity from the last pose to this one.
            body.preStepVelocity_ = (FromBt(pose.getOrigin()) - body.lastKinematicPosition_) / dt;
            body.lastKinematicPosition_ = FromBt(pose.getOrigin());
        } else {
            rb.setInterpolationWorldTransform(pose);  // a teleport, not a sweep
            rb.activate(true);
        }
    } else if (body.isKinematic_) {
        // It did not move since the last step, so contacts must not report the velocity of an
        // earlier move.
        body.preStepVelocity_ = Vec3(0);
    }
    if (body.isKinematic_) return;
    // Applied once and then cleared, or the push would repeat each step. The body is woken because
    // a sleeping one would not move.
    if (body.pendingVelocityChange_ != Vec3(0)) {
        rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(body.pendingVelocityChange_));
        body.pendingVelocityChange_ = Vec3(0);
        rb.activate(true);
    }
    // Kept from before the solver runs: afterwards a body that hit a wall has already lost its
    // speed, and GatherContacts needs the speed at impact.
    body.preStepVelocity_ = FromBt(rb.getLinearVelocity());
    body.preStepAngular_ = FromBt(rb.getAngularVelocity());
    body.preStepCenter_ = FromBt(rb.getCenterOfMassPosition());
}

void PhysicsWorld::SyncCollider(Collider& c) {
    c.appliedLayer_ = c.gameObject().layer();
    SetLayers(*c.object_, Layers::Bit(c.appliedLayer_), matrix_);
    const uint64_t version = ChainVersion(c.transform());
    // The layer masks above are refreshed in each step, the placement and bounds only after a
    // move.
    if (version == c.poseVersion_) return;
    c.poseVersion_ = version;
    PlaceStandalone(c);
    // Bounds of inactive objects are not relied on to refresh by themselves, so a moved static
    // collider gets its new ones here.
    bt_->world->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::WriteBack(float dt) {
    // Bullet lets a body sleep after gDeactivationTime at rest; a resting body's clock runs
    // faster here so that it sleeps after sleepDelay_ instead.
    const float restBoost = dt * (gDeactivationTime / sleepDelay_ - 1);
    for (Rigidbody* b : bodies_) {
        btRigidBody& rb = *b->body_;
        // Kinematic bodies take their pose from the transform, not the other way round. Skipping
        // sleeping bodies also leaves their transform versions unchanged.
        if (b->isKinematic_ || !rb.isActive()) continue;
        // Bullet has already added dt to the clock of a resting body. If gDeactivationTime is 2
        // and sleepDelay_ 0.5, the boost is 3 dt, so the clock gains 4 dt a step and reaches 2
        // after half a second.
        if (rb.getDeactivationTime() > 0 && restBoost > 0)
            rb.setDeactivationTime(rb.getDeactivationTime() + restBoost);
        const btTransform& pose = rb.getWorldTransform();
        // The inverse of the pose in SyncBody: take off the offset rotation first, then the offset
        // position turned by the result. With no rotation, a Bullet origin at y = 3 and an offset
        // of (0, 1, 0) put the object at y = 2.
        const Quat q = FromBt(pose.getRotation()) * glm::inverse(b->offsetRotation_);
        const Vec3 p = FromBt(pose.getOrigin()) - q * b->offsetPosition_;
        Transform& t = b->transform();
        t.SetPositionAndRotation(p, q);
        // Must follow the write above; with the older version the next SyncBody would take this
        // move for a teleport and wake the body.
        b->poseVersion_ = ChainVersion(t);
    }
}

// ---- contacts ------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    // The flag tells which type the user pointer holds: a Collider for a standalone object, a
    // Rigidbody otherwise. The casts are unchecked, so the flag and the pointer have to be set to
    // match.
    if (object->getUserIndex() & kStandalone)
        return static_cast<Collider*>(object->getUserPointer());
    auto* rb = static_cast<Rigidbody*>(object->getUserPointer());
    const auto& list = rb->colliders_;
    if (list.empty()) return nullptr;
    if (!rb->compound_) return list.front();
    // BuildBodyShape adds the children in the order of colliders_, so Bullet's child index is also
    // the index in this list. An index out of range falls back to the first collider.
    if (childIndex < 0 || childIndex >= static_cast<int>(list.size())) return list.front();
    return list[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::GatherContacts() {
    contacts_.BeginStep();
    auto velocityAt = [](const btCollisionObject* o, const Vec3& p) -> Vec3 {
        // A trigger riding on a body takes the velocity of that body; an object with no body
        // counts as still.
        Rigidbody* rb = (o->getUserIndex() & kBody)
                            ? static_cast<Rigidbody*>(o->getUserPointer())
                            : static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
        if (!rb) return Vec3(0);
        // Linear velocity plus the part due to spin: an angular velocity of (0, 2, 0) at an offset
        // of (3, 0, 0) from the centre adds (0, 0, -6).
        return rb->preStepVelocity_ + glm::cross(rb->preStepAngular_, p - rb->preStepCenter_);
    };
    btCollisionDispatcher& d = *bt_->dispatcher;
    const int count = d.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold may exist for a pair whose bounds overlap but whose shapes have no contact
        // point.
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool trigger = ((a->getUserIndex() | b->getUserIndex()) & kTrigger) != 0;
        // Neither side awake: the pair goes on touching without stay callbacks, as in the
        // common engines, and a crowd standing still costs no dispatch.
        const bool asleep = !a->isActive() && !b->isActive();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float sep = pt.getDistance();
            // Triggers need real overlap; solids count as touching within a small offset.
            if (trigger ? sep >= 0 : sep > kTouchDistance) continue;
            Collider* ca = ColliderOf(a, pt.m_index0);
            Collider* cb = ColliderOf(b, pt.m_index1);
            // Uses the layers stored when the step began, so one child of a compound may touch
            // while another is filtered out.
            if (!ca || !cb || !matrix_.Collides(ca->appliedLayer_, cb->appliedLayer_)) continue;
            const Vec3 p = FromBt(pt.getPositionWorldOnB());
            // Trigger callbacks receive only the other collider, so no velocity is worked out for
            // them.
            const Vec3 rel = trigger ? Vec3(0) : velocityAt(b, p) - velocityAt(a, p);
            contacts_.AddPoint(*ca, *cb, trigger, p, FromBt(pt.m_normalWorldOnB), sep, rel, asleep);
        }
    }
}

// ---- ray casts -----------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& hit) {
    const float length = math::Length(direction);
    // The negated comparisons also refuse NaN. The length test must come before the division
    // below.
    if (!math::IsFinite(origin) || !math::IsFinite(direction) || !(length > 1e-8f) ||
        !(maxDistance >= 0)) {
        Log::Warning("Physics: a ray needs a finite origin, a non-zero direction and a length");
        return false;
    }
    // The cap keeps the end point finite for an infinite maxDistance. The direction need not be
    // normalised: (0, 0, 2) with a reach of 5 ends 5 units along z.
    const float reach = std::min(maxDistance, 1e7f);
    const Vec3 end = origin + direction / length * reach;
    raywalk::ClosestRay ray(ToBt(origin), ToBt(end), layerMask);
    raywalk::RayWalk walk(ray);
    bt_->broadphase->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, walk);
    return raywalk::Answer(ray, reach, hit);
}

// ---- bodies --------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.simulated_) return;
    ++rayEpoch_;
    // Made once and kept through later removals; the empty shape stands in until BuildBodyShape
    // sets the real one.
    if (!body.body_) {
        body.emptyShape_ = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.emptyShape_.get());
        body.body_ = std::make_unique<btRigidBody>(info);
    }
    // Has to be set before the loop below, since FindOwner sees only simulated bodies.
    body.simulated_ = true;
    body.listIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    body.body_->setUserPointer(&body);
    // Colliders already simulated below this body, up to any nearer body, now move with it.
    std::vector<Collider*> found;
    body.gameObject().GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (!c->simulated_ || FindOwner(*c) != &body) continue;
        Rigidbody* previous = c->body_;
        if (c->object_) DetachStandalone(*c);
        // The former body's shape still contains this collider, so it is rebuilt without it. A
        // trigger was never in that shape and needs no rebuild.
        if (previous && previous != &body) {
            std::erase(previous->colliders_, c);
            if (!c->isTrigger_) RebuildBody(*previous);
        }
        // The collider's pairs are dropped without exit callbacks; those still touching in the
        // next step start with a new Enter.
        contacts_.Forget(*c);
        // No rebuild per collider: the shape is built once, after all of them have been attached.
        AttachCollider(*c, &body, false);
    }
    BuildBodyShape(body);
    InsertBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.simulated_) return;
    ++rayEpoch_;
    // Saved so that InsertBody can restore the motion if the body is added again.
    body.velocity_ = FromBt(body.body_->getLinearVelocity());
    body.angularVelocity_ = FromBt(body.body_->getAngularVelocity());
    ExtractBody(body);
    auto i = static_cast<size_t>(body.listIndex_);
    // The last body moves into the freed slot and learns its new index, which makes removal
    // independent of the list's length. It also works when the body is itself the last one.
    bodies_[i] = bodies_.back();
    bodies_[i]->listIndex_ = static_cast<int>(i);
    bodies_.pop_back();
    body.listIndex_ = -1;
    // Cleared before the colliders look for a new owner, or FindOwner would return this same body.
    body.simulated_ = false;
    // Its colliders fall to the next body up, or become static.
    std::vector<Collider*> riders = body.colliders_;
    // Triggers are not in colliders_, so those riding on this body are found here. They are
    // collected first because the loop below changes standalone_.
    for (Collider* c : standalone_)
        if (c->body_ == &body) riders.push_back(c);
    body.colliders_.clear();
    body.compound_.reset();
    // The kept btRigidBody must not go on pointing at the compound just destroyed or at a
    // collider's shape.
    body.body_->setCollisionShape(body.emptyShape_.get());
    for (Collider* c : riders) {
        if (c->object_) DetachStandalone(*c);
        contacts_.Forget(*c);
        AttachCollider(*c, FindOwner(*c));
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    if (!body.simulated_) return;
    ++rayEpoch_;
    // Bullet holds bounds and contacts for the old shape, so the body leaves the world while its
    // shape is replaced.
    ExtractBody(body);
    BuildBodyShape(body);
    InsertBody(body);
}

void PhysicsWorld::BuildBodyShape(Rigidbody& body) {
    btRigidBody& rb = *body.body_;
    body.compound_.reset();
    body.offsetPosition_ = Vec3(0);
    body.offsetRotation_ = math::Identity();
    btCollisionShape* shape = body.emptyShape_.get();
    const auto& list = body.colliders_;
    // Such a shape is centred on its own origin, so the collider's centre becomes the body's
    // offset: centre (0, 1, 0) at scale 2 gives (0, 2, 0).
    if (list.size() == 1 && &list[0]->gameObject() == &body.gameObject()) {
        // A lone collider on the body's own object: its shape is the body's, no compound.
        shape = list[0]->shape_.get();
        body.offsetPosition_ = list[0]->center_ * body.transform().lossyScale();
    } else if (!list.empty()) {
        // Above eight children the compound gets a bounding tree; below that a plain walk over
        // them is used.
        body.compound_ = std::make_unique<btCompoundShape>(list.size() > 8);
        const Transform& bt = body.transform();
        const Quat inv = glm::inverse(bt.rotation());
        const Vec3 origin = bt.position();
        // Each child is placed in the world first and then expressed relative to the body's
        // position and rotation. The scale is already in the child's shape and in its scaled
        // centre, so the compound needs none.
        for (Collider* c : list) {
            const Transform& ct = c->transform();
            const Quat q = ct.rotation();
            const Vec3 p = ct.position() + q * (c->center_ * ct.lossyScale());
            body.compound_->addChildShape(ToBt(inv * (p - origin), inv * q), c->shape_.get());
        }
        shape = body.compound_.get();
    }
    rb.setCollisionShape(shape);
    btVector3 inertia(0, 0, 0);
    if (!body.isKinematic_) {
        // An empty shape has no inertia to calculate; a tenth of the mass on each axis keeps the
        // body able to turn, 0.5 for a mass of 5.
        if (shape == body.emptyShape_.get())
            inertia = btVector3(1, 1, 1) * (0.1f * body.mass_);
        else
            shape->calculateLocalInertia(body.mass_, inertia);
    }
    // Bullet marks a body of mass 0 as static; RefreshBodyFlags, called from InsertBody, takes
    // that mark off again for kinematic bodies.
    rb.setMassProps(body.isKinematic_ ? 0 : body.mass_, inertia);
    rb.updateInertiaTensor();
}

void PhysicsWorld::InsertBody(Rigidbody& body) {
    btRigidBody& rb = *body.body_;
    // Flags come before addRigidBody, which reads them to decide how to file the body and whether
    // to give it the world's gravity.
    RefreshBodyFlags(body);
    const Transform& t = body.transform();
    const Quat q = t.rotation();
    const btTransform pose =
        ToBt(t.position() + q * body.offsetPosition_, q * body.offsetRotation_);
    rb.setWorldTransform(pose);
    // Both poses are set alike, so that Bullet derives no velocity from the jump to the new place.
    rb.setInterpolationWorldTransform(pose);
    body.lastKinematicPosition_ = FromBt(pose.getOrigin());
    body.poseVersion_ = ChainVersion(t);
    uint32_t bits = 0;
    for (Collider* c : body.colliders_) bits |= Layers::Bit(c->gameObject().layer());
    SetLayers(rb, bits ? bits : Layers::Bit(body.gameObject().layer()), matrix_);
    bt_->world->addRigidBody(&rb);
    if (!body.isKinematic_) {
        rb.setLinearVelocity(ToBt(body.velocity_));
        rb.setAngularVelocity(ToBt(body.angularVelocity_));
        // addRigidBody leaves such a body's gravity alone, so a value from an earlier time has to
        // be cleared by hand.
        if (!body.useGravity_) rb.setGravity(btVector3(0, 0, 0));
    }
    body.ApplyMotionSettings();
    rb.activate(true);
}

void PhysicsWorld::ExtractBody(Rigidbody& body) {
    // Does nothing for a body that is not in Bullet's world, so callers need not check.
    if (body.body_->isInWorld()) bt_->world->removeRigidBody(body.body_.get());
}

void PhysicsWorld::RefreshBodyFlags(Rigidbody& body) {
    btRigidBody& rb = *body.body_;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    int kind = kBody | kMoving;
    if (body.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        kind |= kKinematic;
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        kind |= kDynamic;
        // Forced because the plain setter does not leave DISABLE_DEACTIVATION, the state a
        // formerly kinematic body is in.
        rb.forceActivationState(ACTIVE_TAG);
    }
    if (body.colliders_.empty()) kind |= kNoShape;
    rb.setCollisionFlags(flags);
    rb.setFlags(body.useGravity_ ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                 : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setUserIndex(kind);
}

// ---- colliders -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.simulated_) return;
    ++rayEpoch_;
    c.shape_ = c.MakeShape(c.transform().lossyScale());
    // Without a shape the collider stays out of the simulation, and simulated_ remains false.
    if (!c.shape_) return;
    c.simulated_ = true;
    // Each entry takes a new id, so contact pairs from an earlier stay cannot be mistaken for
    // current ones.
    c.physicsId_ = nextColliderId_++;
    // Set before AttachCollider, which builds the layer masks from it.
    c.appliedLayer_ = c.gameObject().layer();
    AttachCollider(c, FindOwner(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.simulated_) return;
    ++rayEpoch_;
    contacts_.Forget(c);
    if (c.object_) {
        DetachStandalone(c);
    } else if (Rigidbody* body = c.body_) {
        std::erase(body->colliders_, &c);
        // The body gets its new shape before shape_ is released below; until then Bullet still
        // points at the old one.
        RebuildBody(*body);
    }
    c.body_ = nullptr;
    c.simulated_ = false;
    c.shape_.reset();
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    if (!c.simulated_) return;
    // Remove and add again, so the scale, owner and layer are read afresh as well. Touching pairs
    // are forgotten without an exit and begin with Enter in the next step.
    RemoveCollider(c);
    AddCollider(c);
}

void PhysicsWorld::AttachCollider(Collider& c, Rigidbody* body, bool rebuild) {
    // Also set for a trigger: it keeps an object of its own, but RefreshObjectFlags and the
    // contact callbacks need to know its body.
    c.body_ = body;
    if (body && !c.isTrigger_) {
        body->colliders_.push_back(&c);
        if (rebuild) RebuildBody(*body);
        return;
    }
    // Static solids and every trigger get an object of their own.
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    RefreshObjectFlags(c);
    SetLayers(*c.object_, Layers::Bit(c.appliedLayer_), matrix_);
    PlaceStandalone(c);
    c.poseVersion_ = ChainVersion(c.transform());
    bt_->world->addCollisionObject(c.object_.get());
    c.listIndex_ = static_cast<int>(standalone_.size());
    standalone_.push_back(&c);
}

void PhysicsWorld::DetachStandalone(Collider& c) {
    // Bullet must let go of the object before it is destroyed. The slot is then filled with the
    // last entry, as in RemoveBody.
    bt_->world->removeCollisionObject(c.object_.get());
    c.object_.reset();
    auto i = static_cast<size_t>(c.listIndex_);
    standalone_[i] = standalone_.back();
    standalone_[i]->listIndex_ = static_cast<int>(i);
    standalone_.pop_back();
    c.listIndex_ = -1;
}

void PhysicsWorld::RefreshObjectFlags(Collider& c) {
    btCollisionObject& o = *c.object_;
    int flags = 0;
    int kind = kStandalone;
    if (c.isTrigger_) {
        // Bullet still finds contacts for such an object but does not push anything apart.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        kind |= kTrigger;
    }
    if (c.body_) {
        // A trigger riding on a body: moved by us every step, always awake.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        kind |= kMoving;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        kind |= kStatic;
        // Static objects count as asleep, as Bullet's own static bodies do: a resting body's
        // pair with the floor then costs nothing until the body wakes, and statics' bounds are
        // only refreshed when game code moves them.
        o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setUserIndex(kind);
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    const Transform& t = c.transform();
    const Quat q = t.rotation();
    // The centre is scaled first, then turned: centre (1, 0, 0) at scale 2 with a quarter turn
    // about y lands at (0, 0, -2) from the object. The shape already carries the scale, so the
    // pose holds only position and rotation.
    c.object_->setWorldTransform(ToBt(t.position() + q * (c.center_ * t.lossyScale()), q));
}

}  // namespace ks
