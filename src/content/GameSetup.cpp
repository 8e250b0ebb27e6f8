#include "content/GameSetup.h"

#include "content/candy/CandyMeasures.h"
#include "content/ragdoll/RagdollRace.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/SpriteTable.h"
#include "shared/Tags.h"

namespace {

// Touch targets: 48 dp is about 144 pixels of the 1080-wide canvas.
constexpr float kIconSize = 150;
constexpr float kTouchTarget = 150;

void SetupLayers(ks::World& w) {
    for (const char* name : {"Obstacle", "Enemy", "EnemyRagdoll", "Character", "CharacterRagdoll"})
        ks::Layers::Register(name);
    for (const char* tag : {"Player", "Bot", "FinishLine"}) ks::Tags::Register(tag);
    ks::Tags::Register(Tags::CandyCell);
    ks::Layers::Register(kCandyPieceLayer);
    auto& physics = w.Service<ks::PhysicsWorld>();
    // The animated bodies carry no colliders of their own; keep them out of the living and the
    // dead alike so that a future limb collider never pushes its own contestant.
    for (const char* ragdoll : {"EnemyRagdoll", "CharacterRagdoll"}) {
        for (const char* other : {"Enemy", "EnemyRagdoll", "Character", "CharacterRagdoll"})
            physics.SetLayerCollision(ragdoll, other, false);
    }
    physics.SetLayerCollision("Enemy", "Enemy", true);
    // The crowd stands on boxes: their capsule contacts take the direct test, not the general
    // convex one (the same contacts to Bullet's precision, at a fraction of the cost).
    physics.SetDirectCapsuleBoxContacts(true);
    // A shot body lies on the sand: runners pass over it instead of pushing an upright corpse
    // down the lanes (and over the finish). Corpses still rest on each other and the ground.
    physics.SetLayerCollision("Enemy", "Character", false);
    physics.SetLayerCollision("Character", "Character", true);
    // The broken candy's pieces rest on the tray, not on each other.
    physics.SetLayerCollision(kCandyPieceLayer, kCandyPieceLayer, false);
}

void SetupSprites(ks::World& w) {
    auto& sprites = w.Service<ks::SpriteTable>();
    for (const char* name : {"SoundOn", "SoundOff", "VibrateOn", "VibrateOff"})
        sprites.Register(name, ks::Vec2(kIconSize));
    for (const char* name : {"Pause", "Settings", "DevelopMode"})
        sprites.Register(name, ks::Vec2(kTouchTarget));
    sprites.Register("Check", ks::Vec2(56));
}

}  // namespace

void PrepareGameWorld(ks::World& world) {
    SetupLayers(world);
    SetupRagdollLayers(world);
    SetupSprites(world);
}
