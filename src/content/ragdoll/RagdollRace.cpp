// What the ragdoll race's file needs from code: its layers and their collisions, and the
// contestants' animator controller. The race itself is assets/Prefabs/Dev/RagdollRace.prefab:
// each contestant a rig object holding the character (its own capsule that walks the ground,
// its control state and controller, the animated child with the drawn body and the labels) and
// the rig's eleven bodies.
#include "content/ragdoll/RagdollRace.h"

#include <memory>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/assets/RecipeBook.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/ThirdPersonCharacter.h"
#include "ragdoll/CharacterHumanBase.h"

namespace {

constexpr const char* kBodyLayer = "RagdollBody";
constexpr const char* kMoverLayer = "RagdollMover";

std::shared_ptr<ks::AnimatorController> RagdollController() {
    auto c = std::make_shared<ks::AnimatorController>("RagdollContestant");
    c->AddFloat(ks::ThirdPersonCharacter::ForwardParam);
    c->AddFloat(ks::ThirdPersonCharacter::TurnParam);
    c->AddInt(CharacterHumanBase::WinAnim);
    c->AddState(CharacterHumanBase::GroundedState, 1.0f, true);
    for (int i = 1; i <= 5; ++i) {
        const std::string dance = "Dance" + std::to_string(i);
        c->AddState(dance, 1.0f, true);
        c->AddAnyStateTransition(dance).When(CharacterHumanBase::WinAnim,
                                             ks::AnimatorConditionMode::Equals, i);
    }
    c->SetDefaultState(CharacterHumanBase::GroundedState);
    c->Resolve();
    return c;
}

}  // namespace

// The bodies push each other and rest on everything solid; the characters' own capsules walk
// the ground and the walls but pass through every body and every other character, so that the
// bodies alone decide who shoves whom.
void SetupRagdollLayers(ks::World& w) {
    const int bodies = ks::Layers::Register(kBodyLayer);
    const int movers = ks::Layers::Register(kMoverLayer);
    auto& physics = w.Service<ks::PhysicsWorld>();
    physics.SetLayerCollision(bodies, movers, false);
    physics.SetLayerCollision(movers, movers, false);
    for (const char* other : {"Enemy", "EnemyRagdoll", "Character", "CharacterRagdoll"}) {
        if (ks::Layers::NameToLayer(other) < 0) continue;
        physics.SetLayerCollision(kBodyLayer, other, false);
        physics.SetLayerCollision(kMoverLayer, other, false);
    }
}

void RegisterRagdollRecipes() {
    ks::RecipeBook::Register<ks::AnimatorController>(
        "RagdollContestant", [](const ks::Json&, std::string&) { return RagdollController(); });
}
