// Balance states and their callbacks by name.
#include "platform/ragdoll/BalanceBehaviour.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ragdoll/RagdollRig.h"

namespace ks {

// Goes through Enter alone, so a state set from outside fires none of the callbacks. For Balanced
// the snap is requested because the body may lie far from its pose, and the next driven step would
// otherwise measure that distance and lose the balance again at once.
void BalanceBehaviour::SetState(BalanceState state) {
    Enter(state);
    impact_ = 0;
    if (state == BalanceState::Balanced)
        if (RagdollRig* rig = Rig()) rig->RequestSnap();
}

// Keeps the strongest impact since the last step, not the sum: contacts at 1 and 2 count as 2,
// which stays below the default threshold of 2.5.
void BalanceBehaviour::NoteImpact(float speed) {
    impact_ = std::max(impact_, speed);
}

float BalanceBehaviour::Step(RagdollRig& rig, float dt) {
    // The impact is taken and cleared before any return, so it is judged once at most. One that
    // arrives while the body is limp is dropped and cannot knock it over later.
    const float impact = impact_;
    impact_ = 0;
    const bool driven = rig.state() == RagdollState::Alive && rig.mode() == RagdollMode::Active;
    if (!driven) {
        // The check on the state keeps the callback to one call, however many steps the rig stays
        // dead or passive. stateTime_ stands still meanwhile, so the lying time counts from when
        // the rig is driven again.
        if (state_ != BalanceState::Unbalanced) LoseBalance(Cause::Rig);
        return 0;
    }
    stateTime_ += dt;
    switch (state_) {
        case BalanceState::Balanced:
            // The impact is tested before the pose error, so a hit that also throws the chest off
            // is reported as a hit.
            if (impact >= impactThreshold) {
                LoseBalance(Cause::Impact);
                return 0;
            }
            if (rig.PoseError() > maxPoseError) {
                LoseBalance(Cause::Rig);
                return 0;
            }
            return 1;
        case BalanceState::Unbalanced:
            rig.FollowBody();
            // One step above the rest speed starts the count anew. With the defaults, 0.6 seconds
            // of unbroken rest begin the get-up, and a body that keeps rolling gets up after 4
            // seconds.
            restClock_ = rig.IsAtRest() ? restClock_ + dt : 0;
            if (restClock_ >= restTime || stateTime_ >= maxLieTime) StartGetUp(rig);
            return 0;
        case BalanceState::GettingUp: {
            if (impact >= impactThreshold) {
                LoseBalance(Cause::Impact);
                return 0;
            }
            // The pose error alone does not end a get-up, as the body starts far from its pose.
            // With the defaults it can regain balance from 1.2 seconds on and falls again at 2.7
            // if the chest is still over 0.4 metres off.
            if (stateTime_ >= getUpTime && rig.PoseError() <= maxPoseError) {
                Enter(BalanceState::Balanced);
                Call(kOnRegainBalance);
                return 1;
            }
            if (stateTime_ >= getUpTime + getUpGrace) {
                LoseBalance(Cause::Rig);
                return 0;
            }
            // The strength rises in a straight line: 0.3 seconds into a get-up of 1.2 gives 0.25.
            // A getUpTime of zero gives full strength without the division.
            return getUpTime > 0 ? std::min(1.0f, stateTime_ / getUpTime) : 1.0f;
        }
    }
    return 0;
}

void BalanceBehaviour::LoseBalance(Cause cause) {
    // Read before Enter overwrites it. The callback comes after Enter, so a receiver that asks for
    // the state sees Unbalanced.
    const bool wasGettingUp = state_ == BalanceState::GettingUp;
    Enter(BalanceState::Unbalanced);
    if (wasGettingUp)
        Call(kOnLoseBalanceFromGetUp);
    else
        Call(cause == Cause::Impact ? kOnLoseBalance : kOnLoseBalanceFromRig);
}

// Lying face down the belly (the chest's +z) points at the ground. The body stands up facing
// its head from face down (it pushes itself up and forward), its feet from its back (it sits up).
void BalanceBehaviour::StartGetUp(RagdollRig& rig) {
    const Vec3 belly = rig.BoneRotation(RagdollBone::Chest) * Vec3(0, 0, 1);
    const bool prone = belly.y < 0;
    const Vec3 toHead = rig.BonePosition(RagdollBone::Head) - rig.BonePosition(RagdollBone::Pelvis);
    rig.FollowBody();
    rig.FaceAlong(prone ? toHead : -toHead);
    Enter(BalanceState::GettingUp);
    Call(prone ? kOnGetUpProne : kOnGetUpSupine);
}

// Both clocks restart with every change of state, because Step measures its time limits from the
// moment the state was entered.
void BalanceBehaviour::Enter(BalanceState state) {
    state_ = state;
    stateTime_ = 0;
    restClock_ = 0;
}

RagdollRig* BalanceBehaviour::Rig() const {
    return GetComponent<RagdollRig>();
}

void BalanceBehaviour::Call(std::string_view operation) {
    GameObject* receiver = callbackReceiver.get();
    if (!receiver)
        if (RagdollRig* rig = Rig())
            if (Transform* t = rig->target.get()) receiver = &t->gameObject();
    if (!receiver) return;
    static const Json noArguments = Json::array();  // an empty array still allocates
    // Goes by index and reads the size anew each pass, since a called method may add components to
    // the receiver and move the list.
    for (size_t i = 0; i < receiver->components().size(); ++i) {
        Component* c = receiver->components()[i].get();
        if (c->IsDestroyed()) continue;
        const MethodInfo* method = nullptr;
        // Searches from the component's own type up through its bases and stops at the first type
        // with a match, so a derived type's method hides its base's. Methods that take arguments
        // are passed over.
        for (const TypeInfo* t = &c->Type(); t && !method; t = t->Base())
            for (const MethodInfo& m : t->methods)
                if (m.arity == 0 && m.name == operation) method = &m;
        if (!method) continue;
        Json result;
        std::string err;
        CodecContext ctx{&world()};
        method->invoke(static_cast<Object*>(c), noArguments, ctx, result, err);
    }
}

KS_REFLECT(BalanceBehaviour) {
    using B = BalanceBehaviour;
    t.Field("impactThreshold", &B::impactThreshold);
    t.Field("maxPoseError", &B::maxPoseError);
    t.Field("restTime", &B::restTime);
    t.Field("maxLieTime", &B::maxLieTime);
    t.Field("getUpTime", &B::getUpTime);
    t.Field("getUpGrace", &B::getUpGrace);
    t.Field("callbackReceiver", &B::callbackReceiver);
    t.Property("state", &B::state, &B::SetState);
    t.Property("stateTime", &B::stateTime);
    t.Method("NoteImpact", &B::NoteImpact);
}

}  // namespace ks
