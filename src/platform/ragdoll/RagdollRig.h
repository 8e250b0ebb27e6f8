// RagdollRig: the active-ragdoll controller. Eleven rigid bodies in a humanoid's shape, joined
// by cone-twist and hinge joints, follow the animated pose of the character they belong to
// (the `target`: feet at its origin, facing its +z): the pose its SkeletonAnimator samples from
// the clips, or a walking cycle of its own for a character without one. While the rig is alive and
// active, every fixed step pulls each body towards its place in the pose with the strength its
// balance behaviour grants; dead or passive, the body is limp and only the joints hold it together.
//
// The bodies are children of the rig's object, one object each, made by Build(). The joints
// exist in the physics world only while every body is simulated: they go when the rig is hidden
// and come back with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ragdoll/RigPose.h"

class btTypedConstraint;
class btDiscreteDynamicsWorld;

namespace ks {

class BalanceBehaviour;
class Rigidbody;
class SkeletonAnimator;
struct Collision;

enum class RagdollState : int32_t { Alive, Dead };
// Active: the joints' muscles drive the body towards the animated pose. Passive: limp although
// alive (the balance behaviour stands it up again once it is active).
enum class RagdollMode : int32_t { Active, Passive };

class RagdollRig final : public Component {
    KS_COMPONENT(RagdollRig, Component)

  public:
    RagdollRig();
    RagdollRig(const RagdollRig& other);  // the designer values and bodies, not the joints
    ~RagdollRig() override;

    // ---- designer values ------------------------------------------------------------------
    Ref<Transform> target;
    Ref<BalanceBehaviour> balance;  // the one on this object when empty
    // The clips the muscles follow: the first SkeletonAnimator at or below the target when
    // empty. Without one the rig walks its own cycle.
    Ref<SkeletonAnimator> animation;
    float followTime = 0.08f;   // seconds in which a driven body makes up its distance
    float maxFollowSpeed = 8;   // the fastest a driven body is pulled towards its place
    float snapDistance = 1.5f;  // a balanced body this far from its pose is put there at once
    float strideLength = 1.1f;  // metres per cycle of the rig's own walk (no clips)
    float walkSpeed = 1.5f;     // the speed at which the limbs swing fully
    float restSpeed = 0.3f;     // every body slower than this: the rig lies at rest
    std::vector<Ref<Rigidbody>> bones;  // in RagdollBone order, made by Build()

    // Makes the eleven bodies below this object in the standing pose at the target (or at this
    // object when there is none). Does nothing when the rig has its bodies already.
    void Build();

    // ---- operations -----------------------------------------------------------------------
    [[nodiscard]] RagdollState state() const { return state_; }
    void SetState(RagdollState state);
    [[nodiscard]] RagdollMode mode() const { return mode_; }
    void SetMode(RagdollMode mode);
    // Alive and active again, where the body lies; the balance behaviour stands it up.
    void BringBackToLife();
    // Puts the character and its body at `position`, turned by `rotation`, at rest. With
    // `moveToTarget` the body is set straight into the standing pose there; without, it is
    // carried as it is (a standing body stays standing, a lying one lies there).
    void Teleport(Vec3 position, Quat rotation, bool moveToTarget);
    void Kill();  // dead: the body goes limp and stays down
    // A hit: changes one body's velocity at once; the balance behaviour judges its strength.
    void Push(RagdollBone bone, Vec3 velocityChange);

    // ---- what the balance behaviour and the character controller read ---------------------
    [[nodiscard]] Rigidbody* Bone(RagdollBone bone) const;
    [[nodiscard]] Vec3 BonePosition(RagdollBone bone) const;
    [[nodiscard]] Quat BoneRotation(RagdollBone bone) const;
    [[nodiscard]] const BonePose& TargetPose(RagdollBone bone) const;
    // How far the chest was from its place in the pose at the last step.
    [[nodiscard]] float PoseError() const { return poseError_; }
    [[nodiscard]] bool IsAtRest() const;
    // The muscles' strength at the last step, 0 (limp) to 1.
    [[nodiscard]] float drive() const { return drive_; }
    [[nodiscard]] bool jointsLive() const { return jointsLive_; }
    // The balance behaviour that judges this rig, or null.
    [[nodiscard]] BalanceBehaviour* Balance() const;
    // The animation the muscles follow, or null.
    [[nodiscard]] SkeletonAnimator* Animation();
    // Sets the body straight into the pose at the next step (a reset, a revival in place).
    void RequestSnap() { snapRequested_ = true; }
    // Keeps the target over the body's pelvis while the body is down, so that it gets up where
    // it lies.
    void FollowBody();
    // Turns the target to face along `direction` (its horizontal part).
    void FaceAlong(Vec3 direction);

    // A body of the rig touched something (its limb relay calls this after the physics step).
    void OnBoneContact(const Collision& collision);
    // A body of the rig leaves the simulation: the joints must go before the next step.
    void OnBoneDisabled();

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    [[nodiscard]] Transform& Root() const;
    [[nodiscard]] bool OwnsBody(const Rigidbody* body) const;
    bool EnsureJoints();
    void AddJoints();
    void RemoveJoints();
    void TrackTarget(float dt);
    void Drive();
    void SnapToPose();
    void StopBodies();

    RagdollState state_ = RagdollState::Alive;
    RagdollMode mode_ = RagdollMode::Active;
    RigPoseArray pose_{};
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    btDiscreteDynamicsWorld* jointWorld_ = nullptr;
    bool jointsLive_ = false;
    bool snapRequested_ = false;
    bool haveLastTarget_ = false;
    Vec3 lastTargetPosition_{0};
    Vec3 targetVelocity_{0};
    Ref<SkeletonAnimator> foundAnimation_;
    bool animationSought_ = false;
    float phase_ = 0;
    float poseError_ = 0;
    float drive_ = 1;
};

}  // namespace ks

#include "platform/core/ReflectionDecl.h"
KS_ENUM_NAMES(ks::RagdollState, "Alive", "Dead")
KS_ENUM_NAMES(ks::RagdollMode, "Active", "Passive")
