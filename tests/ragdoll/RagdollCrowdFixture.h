// Ragdoll contestants for tests: each one an active-ragdoll character (see RigFixture.h) with
// an animator of the parameters and state the family uses, a name tag, a number label and a
// skinned suit, its references set as a scene would set them.
#pragma once

#include <memory>
#include <string>

#include "characters/CharacterBaseData.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ragdoll/RigFixture.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Text.h"
#include "ragdoll/CharacterHumanBase.h"

namespace ks::test {

// Assembles contestants in code. MakeRagdollContestant builds the rigged character through
// MakeRagdollCharacter, puts an animator and a suit on the model below it, then fills the
// contestant's reference fields by hand. Each contestant gets its own controller from
// RagdollAnimatorController, which adds the parameters and states before it names the default
// state and calls Resolve.
inline std::shared_ptr<AnimatorController> RagdollAnimatorController() {
    auto c = std::make_shared<AnimatorController>("RagdollContestant");
    c->AddFloat(ThirdPersonCharacter::ForwardParam);
    c->AddFloat(ThirdPersonCharacter::TurnParam);
    c->AddInt(CharacterHumanBase::WinAnim);
    c->AddState(CharacterHumanBase::GroundedState, 1.0f, true);
    c->AddState("Dance", 1.0f, true);
    c->SetDefaultState(CharacterHumanBase::GroundedState);
    c->Resolve();
    return c;
}

// The contestant pointer refers to the component on parts.character and does not own it, so it is
// good only while that object lives.
template <class C>
struct RagdollContestant {
    RagdollCharacter parts;
    C* contestant = nullptr;
};

template <class C>
RagdollContestant<C> MakeRagdollContestant(TestWorld& tw, const std::string& name, Vec3 at,
                                           GameObject* parent, const char* tag,
                                           std::shared_ptr<CharacterBaseData> data = nullptr) {
    RagdollContestant<C> r;
    r.parts = MakeRagdollCharacter<C>(tw, name, at, parent, tag);
    GameObject* character = r.parts.character;
    // The model is found by position, so this relies on MakeRagdollCharacter leaving it as the
    // first child; the Name and Number labels join the character only afterwards.
    GameObject* animated = &character->transform().GetChild(0)->gameObject();
    animated->AddComponent<Animator>()->SetController(RagdollAnimatorController());
    auto* suit = tw.Make("Suit", animated)->AddComponent<SkinnedMeshRenderer>();
    suit->sharedMaterial = std::make_shared<Material>("suit");
    C* c = character->GetComponent<C>();
    // A caller that passes no data gets a new default block for each contestant, while one that
    // passes the same pointer to several makes them share it.
    c->baseData = data ? data : std::make_shared<CharacterBaseData>();
    // This is the same material object the suit already wears, whereas deadMat is a separate one.
    c->normalMat = suit->sharedMaterial;
    c->deadMat = std::make_shared<Material>("dead");
    c->nameText = tw.Make("Name", character)->AddComponent<Text>();
    c->indexText = tw.Make("Number", character)->AddComponent<Text>();
    c->ragdollRig = r.parts.rig;
    c->balanceBehaviour = r.parts.balance;
    r.contestant = c;
    return r;
}

}  // namespace ks::test
