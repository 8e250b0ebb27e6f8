// The ragdoll race's crowd. Each contestant is a rig object holding the character (its own
// capsule that walks the ground, its control state and controller, the animated child with the
// drawn body and the labels) and the rig's eleven bodies.
#include "content/ragdoll/RagdollRace.h"

#include <memory>
#include <string>

#include "characters/CharacterBaseData.h"
#include "content/ScenePieces.h"
#include "content/ragdoll/HumanBody.h"
#include "content/ragdoll/RagdollSkin.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/BalanceBehaviour.h"
#include "platform/ragdoll/RagdollRig.h"
#include "platform/ragdoll/ThirdPersonCharacter.h"
#include "platform/render/HumanBodyRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "presentation/UpdateHpBar.h"
#include "ragdoll/BotHumanController.h"
#include "ragdoll/CharacterHumanManager.h"
#include "ragdoll/PlayerHumanBase.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec3;

constexpr const char* kBodyLayer = "RagdollBody";
constexpr const char* kMoverLayer = "RagdollMover";
constexpr Color kPlayerSuit{0.98f, 0.42f, 0.12f, 1};
constexpr Color kBotSuit{0.13f, 0.58f, 0.50f, 1};
constexpr Color kDeadSuit{0.35f, 0.35f, 0.35f, 1};

// The bodies push each other and rest on everything solid; the characters' own capsules walk
// the ground and the walls but pass through every body and every other character, so that the
// bodies alone decide who shoves whom.
void SetupLayers(ks::World& w) {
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
    ks::Tags::Register("Player");
    ks::Tags::Register("Bot");
}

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

// The drawn person below the animated child, in the suit's material: on its clips while the
// rig stands, on the rig's bodies once it falls.
ks::HumanBodyRenderer* AddSkin(ks::World& w, GameObject* animated, ks::RagdollRig* rig,
                               const std::string& name, bool player,
                               const std::shared_ptr<ks::Material>& suit) {
    GameObject* suitObject = w.CreateObject("Suit", animated);
    auto* body = DressAsHuman(*animated, *suitObject, name, player, false);
    body->sharedMaterial = suit;
    auto* skin = animated->AddComponent<RagdollSkin>();
    skin->rig = rig;
    skin->body = body;
    return body;
}

template <class C>
C* Contestant(ks::World& w, GameObject* crowd, const std::string& name, const char* tag,
              Color suitColor, const std::shared_ptr<CharacterBaseData>& data,
              const std::shared_ptr<ks::Material>& deadMat) {
    // The character carries the contestant's name (the bots' log lines name it); the object
    // holding the whole rig is named after it.
    GameObject* root = w.CreateObject(name + "Rig", crowd);
    root->SetLayer(kBodyLayer);
    GameObject* character = w.CreateObject(name, root);
    character->SetTag(tag);
    character->SetLayer(kMoverLayer);
    GameObject* animated = w.CreateObject("Animated", character);
    animated->AddComponent<ks::Animator>()->SetController(RagdollController());
    auto* body = character->AddComponent<ks::Rigidbody>();
    body->SetFreezeRotation(true);
    auto* capsule = character->AddComponent<ks::CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter(Vec3(0, 0.9f, 0));

    auto* rig = root->AddComponent<ks::RagdollRig>();
    auto* balance = root->AddComponent<ks::BalanceBehaviour>();
    rig->target = &character->transform();
    rig->Build();
    auto suit = std::make_shared<ks::Material>(name, suitColor);
    ks::HumanBodyRenderer* drawn =
        AddSkin(w, animated, rig, name, std::string_view(tag) == "Player", suit);

    C* c = character->AddComponent<C>();
    character->AddComponent<ks::ThirdPersonCharacter>();
    c->baseData = data;
    c->deadMat = deadMat;
    c->normalMat = suit;
    c->ragdollRig = rig;
    c->balanceBehaviour = balance;
    c->nameText = WorldLabel(w, "Name", character, Vec3(0, 2.1f, 0), "", 38);
    c->indexText = WorldLabel(w, "Number", character, Vec3(0, 1.3f, 0.17f), "", 40);
    drawn->numberLabel = c->indexText;
    // The name tag turns to the camera about the vertical only, so it stays upright.
    auto* facing = c->nameText->gameObject().template AddComponent<UpdateHpBar>();
    facing->billboardX = false;
    facing->billboardZ = false;
    return c;
}

}  // namespace

GameObject* BuildRagdollRace(ks::World& w, int contestants) {
    SetupLayers(w);
    GameObject* race = w.CreateObject("RagdollRace");
    GameObject* crowd = w.CreateObject("RagdollCrowd", race);
    crowd->AddComponent<CharacterHumanManager>();
    auto data = std::make_shared<CharacterBaseData>();
    data->speedMove = 1.5f;
    auto deadMat = std::make_shared<ks::Material>("RagdollDead", kDeadSuit);
    Contestant<PlayerHumanBase>(w, crowd, "RagdollPlayer", "Player", kPlayerSuit, data, deadMat);
    for (int i = 1; i < contestants; ++i) {
        auto* bot = Contestant<BotHumanController>(w, crowd, "RagdollBot" + std::to_string(i),
                                                   "Bot", kBotSuit, data, deadMat);
        // Three bots in ten play wrong at a green light.
        bot->moveDatas = {MoveData{MoveType::Wrong, 30}, MoveData{MoveType::Right, 100}};
    }
    return race;
}

void RegisterRagdollRaceTemplate(ks::World& world) {
    world.Service<ks::AssetRegistry>().Register(std::string(kRagdollRaceKey),
                                                [](ks::World& w) { return BuildRagdollRace(w); });
}
