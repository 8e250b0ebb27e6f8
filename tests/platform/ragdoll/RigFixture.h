// A ground and active-ragdoll characters built from the rig's parts, for the rig's tests and
// the ragdoll contestants' tests: the rig on a parent object, the character (its own capsule
// body, its control state, its controller) as the parent's first child, the eleven bodies
// after it.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/ThirdPersonCharacter.h"
#include "platform/ragdoll/ThirdPersonControl.h"
#include "support/TestWorld.h"

namespace ks::test {

// The bodies of the rigs touch the ground and each other; the characters' own capsules touch
// the ground only, so that a character never shoves its own body.
inline void MakeRagdollGround(TestWorld& tw) {
    const int bodies = Layers::Register("EnemyRagdoll");
    const int movers = Layers::Register("Enemy");
    auto& physics = tw->Service<PhysicsWorld>();
    physics.SetLayerCollision(bodies, movers, false);
    physics.SetLayerCollision(movers, movers, false);
    GameObject* ground = tw.Make("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(60, 1, 60));
}

struct RagdollCharacter {
    GameObject* root = nullptr;       // holds the whole rig
    GameObject* character = nullptr;  // the animated character the body follows
    RagdollRig* rig = nullptr;
    BalanceBehaviour* balance = nullptr;
};

// `Control` is the control-state component of the character: ThirdPersonControl, or a
// contestant derived from it. It is added before the controller, so its per-frame step writes
// the state before the controller reads it.
template <class Control = ThirdPersonControl>
RagdollCharacter MakeRagdollCharacter(TestWorld& tw, const std::string& name, Vec3 at,
                                      GameObject* parent = nullptr, const char* tag = "Untagged") {
    RagdollCharacter r;
    r.root = tw.Make(name, parent);
    r.root->SetLayer("EnemyRagdoll");
    r.character = tw.Make("Character", r.root);
    r.character->SetTag(tag);
    r.character->SetLayer("Enemy");
    r.character->transform().SetPosition(at);
    tw.Make("Animated", r.character);
    auto* body = r.character->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    auto* capsule = r.character->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter(Vec3(0, 0.9f, 0));
    r.rig = r.root->AddComponent<RagdollRig>();
    r.balance = r.root->AddComponent<BalanceBehaviour>();
    r.rig->target = &r.character->transform();
    r.rig->Build();
    r.character->AddComponent<Control>();
    r.character->AddComponent<ThirdPersonCharacter>();
    return r;
}

}  // namespace ks::test
