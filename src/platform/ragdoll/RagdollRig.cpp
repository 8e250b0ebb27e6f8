// The rig's bodies, joints and muscles. Each fixed step, before the physics step: bring the
// joints in if they are out, pose the target's animation (its clips, or the rig's own walking
// cycle), let the balance behaviour set the muscles' strength, then pull every body towards its
// place by velocity.
#include "platform/ragdoll/RagdollRig.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/animation/SkeletonAnimator.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollLimb.h"
#include "platform/ragdoll/RigClipPose.h"

namespace ks {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kMaxSpin = 20;  // radians per second a driven body may be turned at

size_t At(RagdollBone bone) {
    return static_cast<size_t>(bone);
}

// Shortens a vector without turning it: (6, 0, 8) with a maximum of 5 has length 10 and becomes
// (3, 0, 4). A zero vector comes back unchanged, so nothing is divided by zero.
Vec3 ClampLength(Vec3 v, float max) {
    const float length = math::Length(v);
    return length > max ? v * (max / length) : v;
}

// The turn that takes `from` to `to`, as an axis times its angle in radians (shortest way).
Vec3 TurnBetween(const Quat& from, const Quat& to) {
    Quat d = to * glm::inverse(from);
    // A quaternion and its negative are the same rotation; taking the one with w at or above zero
    // keeps the angle within half a turn.
    if (d.w < 0) d = -d;
    // This is the sine of half the angle. Rounding can push w a little past 1, hence the max here
    // and the clamp below. A quarter turn about y has w and s of 0.707 and yields (0, 1.571, 0).
    const float s = std::sqrt(std::max(0.0f, 1 - d.w * d.w));
    // With almost no turn the axis is undefined, and dividing by s would blow up.
    if (s < 1e-5f) return Vec3(0);
    const float angle = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    return Vec3(d.x, d.y, d.z) / s * angle;
}

// The joint's frame in a body's own frame: bodies stand unturned in the layout, so the frame is
// the anchor's offset from the body's centre, turned so that the joint's main axis lies along
// the bone (cone-twist: x along the bone) or across it (hinge: z along the bend's axis, x).
btTransform JointFrame(const BoneSpec& joint, const BoneSpec& body) {
    // Bullet's hinge turns about its frame's z and its cone-twist joint twists about x. The turn
    // about y carries z onto x; the turn about z carries x onto y.
    const Quat turn = joint.joint == RagdollJoint::Hinge
                          ? glm::angleAxis(kDegToRad * 90, Vec3(0, 1, 0))
                          : glm::angleAxis(kDegToRad * 90, Vec3(0, 0, 1));
    // Called once with the parent as the body and once with the child, so both frames name the
    // same point. An anchor at height 1.0 between centres at 1.2 and 0.8 gives offsets of -0.2 and
    // 0.2.
    return bullet::ToBt(joint.anchor - body.center, turn);
}

}  // namespace

RagdollRig::RagdollRig() = default;

// What is not listed starts from its default: a copy has no joints, no last target position and no
// animator found yet. Its first fixed steps supply them.
RagdollRig::RagdollRig(const RagdollRig& other)
    : Component(other),
      target(other.target),
      balance(other.balance),
      animation(other.animation),
      followTime(other.followTime),
      maxFollowSpeed(other.maxFollowSpeed),
      snapDistance(other.snapDistance),
      strideLength(other.strideLength),
      walkSpeed(other.walkSpeed),
      restSpeed(other.restSpeed),
      bones(other.bones),
      state_(other.state_),
      mode_(other.mode_) {}

// The Bullet world holds plain pointers to the joints, so they must leave it before joints_ frees
// them.
RagdollRig::~RagdollRig() {
    RemoveJoints();
}

// ---- building -----------------------------------------------------------------------------

Transform& RagdollRig::Root() const {
    Transform* t = target.get();
    return t ? *t : transform();
}

void RagdollRig::Build() {
    // Existing bodies are left alone, so a second call neither duplicates nor moves them.
    if (!bones.empty()) return;
    const auto& layout = HumanoidLayout();
    const Transform& root = Root();
    // A phase and stride of zero give the standing pose. The bodies, the pose and the layout share
    // one order, which lets the rest of the code use a single index for all three.
    PoseHumanoid(root.position(), root.rotation(), 0, 0, pose_);
    bones.reserve(layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        const BoneSpec& spec = layout[i];
        GameObject* o = world().CreateObject(spec.name, &gameObject());
        o->SetLayer(gameObject().layer());
        o->transform().SetPositionAndRotation(pose_[i].position, pose_[i].rotation);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetDirection(spec.axis);
        capsule->SetRadius(spec.radius);
        capsule->SetHeight(spec.height);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetMass(spec.mass);
        body->SetAngularDrag(2);
        o->AddComponent<RagdollLimb>()->rig = this;
        bones.emplace_back(body);
    }
}

void RagdollRig::Awake() {
    // A copied rig's relays still name the original until they are pointed here.
    for (const Ref<Rigidbody>& b : bones)
        if (Rigidbody* body = b.get())
            if (auto* limb = body->GetComponent<RagdollLimb>()) limb->rig = this;
}

// ---- joints -------------------------------------------------------------------------------

bool RagdollRig::EnsureJoints() {
    // AddJoints dereferences every body by its index, so it relies on this check of the count and
    // on the loop below.
    if (bones.size() != static_cast<size_t>(kRagdollBoneCount)) return false;
    for (const Ref<Rigidbody>& b : bones) {
        Rigidbody* body = b.get();
        if (!body || !body->simulated()) {
            // A single missing or unsimulated body takes all the joints away. They are made again
            // in the first fixed step that finds every body simulated.
            RemoveJoints();
            return false;
        }
    }
    if (!jointsLive_) AddJoints();
    return true;
}

void RagdollRig::AddJoints() {
    auto& physics = world().Service<PhysicsWorld>();
    const auto& layout = HumanoidLayout();
    joints_.clear();
    for (size_t i = 0; i < layout.size(); ++i) {
        const BoneSpec& spec = layout[i];
        // A bone without a parent has nothing to hang from and gets no joint.
        if (spec.parent < 0) continue;
        const BoneSpec& parent = layout[static_cast<size_t>(spec.parent)];
        btRigidBody* a = PhysicsWorld::BulletBodyOf(*bones[static_cast<size_t>(spec.parent)]);
        btRigidBody* b = PhysicsWorld::BulletBodyOf(*bones[i]);
        const btTransform inA = JointFrame(spec, parent);
        const btTransform inB = JointFrame(spec, spec);
        if (spec.joint == RagdollJoint::Hinge) {
            // With a swing of 2.4 and a twist of 0.1, a positive bendDir allows -2.4 to 0.1, and
            // any other allows -0.1 to 2.4.
            auto hinge = std::make_unique<btHingeConstraint>(*a, *b, inA, inB);
            // The bend goes one way only, a little slack the other way. Bullet measures the
            // hinge's angle the other way round from a turn about the joint's axis (+x).
            if (spec.bendDir > 0)
                hinge->setLimit(-spec.swing, spec.twist);
            else
                hinge->setLimit(-spec.twist, spec.swing);
            joints_.push_back(std::move(hinge));
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(*a, *b, inA, inB);
            // The same swing for both spans makes the cone round; the twist about the bone has its
            // own limit.
            cone->setLimit(spec.swing, spec.swing, spec.twist);
            joints_.push_back(std::move(cone));
        }
    }
    // The world is remembered so that RemoveJoints takes the joints out of the one they were added
    // to.
    jointWorld_ = &physics.bulletWorld();
    // The true turns off collisions between the two jointed bodies; capsules that overlap at a
    // joint would otherwise push each other apart.
    for (auto& j : joints_) jointWorld_->addConstraint(j.get(), true);
    jointsLive_ = true;
}

// May be called repeatedly: once the joints are gone it leaves the world alone. The order matters,
// since clear() destroys the constraints and the world must have let go of them by then.
void RagdollRig::RemoveJoints() {
    if (jointsLive_ && jointWorld_)
        for (auto& j : joints_) jointWorld_->removeConstraint(j.get());
    jointsLive_ = false;
    jointWorld_ = nullptr;
    joints_.clear();
}

void RagdollRig::OnDisable() {
    RemoveJoints();
}

// Acts at once instead of waiting for EnsureJoints in the next fixed step, because a constraint
// refers to both its bodies and must not stay in the world without them.
void RagdollRig::OnBoneDisabled() {
    RemoveJoints();
}

// ---- the fixed step -------------------------------------------------------------------------

void RagdollRig::FixedUpdate() {
    // Without joints nothing is tracked or judged, and poseError_ and drive_ keep their last
    // values.
    if (!EnsureJoints()) return;
    const float dt = world().time().fixedDeltaTime();
    // Comes first because the distance checks, the balance behaviour and the drive all compare the
    // bodies with this step's pose.
    TrackTarget(dt);
    BalanceBehaviour* judge = Balance();
    const bool driven = state_ == RagdollState::Alive && mode_ == RagdollMode::Active;
    // A reset, or a balanced character moved far by code: the body is put there, not dragged.
    const bool farOff = judge && judge->state() == BalanceState::Balanced &&
                        math::Length(BonePosition(RagdollBone::Pelvis) -
                                     pose_[At(RagdollBone::Pelvis)].position) > snapDistance;
    // The snap comes before the pose error is measured. A character moved 3 metres would otherwise
    // exceed the default maxPoseError of 0.4 and fall over. A request made while the rig is dead
    // or passive waits until it is driven.
    if (driven && (snapRequested_ || farOff)) {
        SnapToPose();
        snapRequested_ = false;
    }
    poseError_ =
        math::Length(BonePosition(RagdollBone::Chest) - pose_[At(RagdollBone::Chest)].position);
    drive_ = judge ? judge->Step(*this, dt) : 1;
    // Without a balance behaviour the strength above is 1 even for a dead or passive rig; this
    // makes it limp.
    if (!driven) drive_ = 0;
    if (drive_ > 0) Drive();
}

void RagdollRig::TrackTarget(float dt) {
    const Transform& root = Root();
    const Vec3 p = root.position();
    // The first step has no earlier position to compare with and counts as standing still. A move
    // of 0.03 metres in 0.02 seconds gives 1.5 metres per second; the clamp keeps a jump of the
    // target from flinging the bodies.
    targetVelocity_ =
        haveLastTarget_ ? ClampLength((p - lastTargetPosition_) / dt, maxFollowSpeed) : Vec3(0);
    lastTargetPosition_ = p;
    haveLastTarget_ = true;
    // Rising and falling are left out, so a jump does not advance the walking cycle.
    const float speed = math::Length(Vec3(targetVelocity_.x, 0, targetVelocity_.z));
    // One strideLength travelled is one full cycle: at 1.1 metres per second with the default
    // stride the phase grows by about 0.126 in a step of 0.02 seconds. The fmod keeps it below a
    // full turn.
    if (strideLength > 0) phase_ = std::fmod(phase_ + speed / strideLength * kTwoPi * dt, kTwoPi);
    if (SkeletonAnimator* clips = Animation()) {
        // The sampled bones are placed by the animator's own transform, which may sit below the
        // target and differ from it.
        const Transform& body = clips->transform();
        PoseFromSkeleton(clips->BonesNow(), body.position(), body.rotation(), pose_);
        return;
    }
    const float stride = walkSpeed > 0 ? speed / walkSpeed : 0;
    PoseHumanoid(p, root.rotation(), phase_, stride, pose_);
}

// Velocity drive: each body's velocity moves towards the one that would close its distance
// to the pose in `followTime`, by the share the muscles' strength gives. At full strength the
// body follows the pose closely; at none it falls as it will.
void RagdollRig::Drive() {
    // The floor keeps a followTime of zero from dividing by zero and a tiny one from asking for
    // huge speeds.
    const float tau = std::max(followTime, 0.02f);
    for (size_t i = 0; i < bones.size(); ++i) {
        Rigidbody* body = bones[i].get();
        if (!body) continue;
        const Transform& t = body->transform();
        // The target's own velocity is added so that the body does not trail behind a walking
        // character. A body 0.16 metres off with a followTime of 0.08 is asked for 2 metres per
        // second on top of it; only that correction is clamped here.
        const Vec3 wantV =
            targetVelocity_ + ClampLength((pose_[i].position - t.position()) / tau, maxFollowSpeed);
        // Half a turn in 0.08 seconds would need about 39 radians per second and is held to 20.
        const Vec3 wantW =
            ClampLength(TurnBetween(t.rotation(), pose_[i].rotation) / tau, kMaxSpin);
        const Vec3 v = body->velocity();
        const Vec3 w = body->angularVelocity();
        // A strength of 0.25 takes a resting body a quarter of the way, to 1 when 4 is wanted. A
        // strength of 1 replaces the velocity outright, including what gravity added.
        body->SetVelocity(v + (wantV - v) * drive_);
        body->SetAngularVelocity(w + (wantW - w) * drive_);
    }
}

void RagdollRig::SnapToPose() {
    for (size_t i = 0; i < bones.size(); ++i)
        if (Rigidbody* body = bones[i].get())
            body->transform().SetPositionAndRotation(pose_[i].position, pose_[i].rotation);
    // The old velocities would carry the bodies straight out of the pose again.
    StopBodies();
    poseError_ = 0;
}

void RagdollRig::StopBodies() {
    for (const Ref<Rigidbody>& b : bones) {
        if (Rigidbody* body = b.get()) {
            body->SetVelocity(Vec3(0));
            body->SetAngularVelocity(Vec3(0));
        }
    }
}

// ---- operations -----------------------------------------------------------------------------

void RagdollRig::SetState(RagdollState state) {
    state_ = state;
}

void RagdollRig::SetMode(RagdollMode mode) {
    mode_ = mode;
}

// Does not ask for a snap. The balance behaviour became Unbalanced in the steps the rig spent dead
// or passive, and from there it waits for rest and gets up. If no step ran in between, it noticed
// nothing and simply carries on.
void RagdollRig::BringBackToLife() {
    state_ = RagdollState::Alive;
    mode_ = RagdollMode::Active;
}

// The mode is kept, so setting the state back to Alive returns the rig to the mode it had.
void RagdollRig::Kill() {
    state_ = RagdollState::Dead;
}

void RagdollRig::Teleport(Vec3 position, Quat rotation, bool moveToTarget) {
    // Checked before anything is moved, so a refused call leaves the character and its body as
    // they were.
    if (!math::IsFinite(position) || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z)) {
        Log::Warning("RagdollRig: refused a teleport to a non-finite place");
        return;
    }
    rotation = glm::normalize(rotation);
    Transform& root = Root();
    // The old place and rotation must be read before the root is moved. The turn is what is left
    // after undoing the old rotation: from a heading of 30 degrees to one of 90 it is 60.
    const Vec3 fromPosition = root.position();
    const Quat turn = rotation * glm::inverse(root.rotation());
    root.SetPositionAndRotation(position, rotation);
    if (auto* body = root.gameObject().GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0));
    // Without this the next TrackTarget would take the teleport for a very fast move and drive the
    // bodies after it.
    lastTargetPosition_ = position;
    targetVelocity_ = Vec3(0);
    if (moveToTarget) {
        PoseHumanoid(position, rotation, phase_, 0, pose_);
        SnapToPose();
        return;
    }
    for (const Ref<Rigidbody>& b : bones) {
        if (Rigidbody* body = b.get()) {
            Transform& t = body->transform();
            t.SetPositionAndRotation(position + turn * (t.position() - fromPosition),
                                     turn * t.rotation());
        }
    }
    StopBodies();
}

void RagdollRig::Push(RagdollBone bone, Vec3 velocityChange) {
    Rigidbody* body = Bone(bone);
    if (!body || !math::IsFinite(velocityChange)) return;
    // VelocityChange leaves the mass out, so the length noted below compares directly with
    // impactThreshold. With the default of 2.5 a push of (2, 0, 2), about 2.83, knocks the body
    // over, and (2, 0, 0) only nudges it.
    body->AddForce(velocityChange, ForceMode::VelocityChange);
    if (BalanceBehaviour* judge = Balance()) judge->NoteImpact(math::Length(velocityChange));
}

void RagdollRig::OnBoneContact(const Collision& collision) {
    // Only something that moves can knock the body over; its own bodies and the ground cannot.
    if (!collision.rigidbody || OwnsBody(collision.rigidbody)) return;
    if (BalanceBehaviour* judge = Balance())
        judge->NoteImpact(math::Length(collision.relativeVelocity));
}

void RagdollRig::FollowBody() {
    Transform& root = Root();
    const Vec3 pelvis = BonePosition(RagdollBone::Pelvis);
    const Vec3 p = root.position();
    // The target keeps its own height, as the pelvis of a lying body is not where the feet belong.
    root.SetPosition(Vec3(pelvis.x, p.y, pelvis.z));
    if (auto* body = root.gameObject().GetComponent<Rigidbody>()) {
        const Vec3 v = body->velocity();
        // Stops the sideways motion, which would carry the target off the body, but lets it go on
        // falling.
        body->SetVelocity(Vec3(0, v.y, 0));
    }
    // Keeps this correction from counting as target velocity in the next step.
    lastTargetPosition_ = root.position();
}

void RagdollRig::FaceAlong(Vec3 direction) {
    // Only the heading counts: (0.3, 0.9, 0.4) becomes (0.6, 0, 0.8). A direction that is almost
    // vertical has no heading, and the rotation stays as it is.
    direction.y = 0;
    if (math::Length(direction) < 1e-4f) return;
    Root().SetRotation(math::LookRotation(math::Normalized(direction)));
}

// ---- reading ---------------------------------------------------------------------------------

Rigidbody* RagdollRig::Bone(RagdollBone bone) const {
    const size_t i = At(bone);
    // Gives null before Build() and for values out of range; BonePosition and BoneRotation then
    // fall back to the root's.
    return i < bones.size() ? bones[i].get() : nullptr;
}

Vec3 RagdollRig::BonePosition(RagdollBone bone) const {
    Rigidbody* body = Bone(bone);
    return body ? body->transform().position() : Root().position();
}

Quat RagdollRig::BoneRotation(RagdollBone bone) const {
    Rigidbody* body = Bone(bone);
    return body ? body->transform().rotation() : Root().rotation();
}

const BonePose& RagdollRig::TargetPose(RagdollBone bone) const {
    // An index past the end gives the last bone's pose, so the reference is valid for any value.
    return pose_[std::min(At(bone), pose_.size() - 1)];
}

// One body at or above restSpeed is enough to say no. Spin is not looked at, and a rig without
// bodies counts as at rest.
bool RagdollRig::IsAtRest() const {
    for (const Ref<Rigidbody>& b : bones)
        if (Rigidbody* body = b.get(); body && math::Length(body->velocity()) >= restSpeed)
            return false;
    return true;
}

BalanceBehaviour* RagdollRig::Balance() const {
    if (BalanceBehaviour* b = balance.get()) return b;
    return GetComponent<BalanceBehaviour>();
}

SkeletonAnimator* RagdollRig::Animation() {
    if (SkeletonAnimator* a = animation.get()) return a;
    if (SkeletonAnimator* a = foundAnimation_.get()) return a;
    if (animationSought_) return nullptr;
    // The search below the target runs once, even when it finds nothing, so a rig without clips
    // does not repeat it every step. An animator assigned to `animation` later still comes first.
    animationSought_ = true;
    foundAnimation_ = Root().gameObject().GetComponentInChildren<SkeletonAnimator>();
    return foundAnimation_.get();
}

// The caller rules out null beforehand, since null would match a reference whose body is gone.
bool RagdollRig::OwnsBody(const Rigidbody* body) const {
    for (const Ref<Rigidbody>& b : bones)
        if (b.get() == body) return true;
    return false;
}

// The fields here are the same ones the copy constructor lists by hand. A new one belongs in both
// places, or a copied rig falls back to its default.
KS_REFLECT(RagdollRig) {
    using R = RagdollRig;
    t.Field("target", &R::target);
    t.Field("balance", &R::balance);
    t.Field("animation", &R::animation);
    t.Field("followTime", &R::followTime);
    t.Field("maxFollowSpeed", &R::maxFollowSpeed);
    t.Field("snapDistance", &R::snapDistance);
    t.Field("strideLength", &R::strideLength);
    t.Field("walkSpeed", &R::walkSpeed);
    t.Field("restSpeed", &R::restSpeed);
    t.Field("bones", &R::bones);
    t.Property("state", &R::state, &R::SetState);
    t.Property("mode", &R::mode, &R::SetMode);
    t.Property("poseError", &R::PoseError);
    t.Property("drive", &R::drive);
    t.Property("jointsLive", &R::jointsLive);
    t.Method("Build", &R::Build);
    t.Method("BringBackToLife", &R::BringBackToLife);
    t.Method("Teleport", &R::Teleport);
    t.Method("Kill", &R::Kill);
    t.Method("Push", &R::Push);
    t.Method("IsAtRest", &R::IsAtRest);
    t.Method("RequestSnap", &R::RequestSnap);
}

}  // namespace ks
