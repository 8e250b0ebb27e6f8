// The light mode's content: the referee doll, the crowd, the finish and starting lines, the
// layer matrix, and the course template with its camera pose. Every designer value lives here.
#include "content/light/LightScene.h"
#include "content/light/WarningFlash.h"

#include <iterator>
#include <memory>
#include <string>

#include "characters/BotController.h"
#include "characters/CharAnim.h"
#include "characters/CharacterBaseData.h"
#include "characters/CharacterManager.h"
#include "characters/FinishLine.h"
#include "characters/PlayerAnim.h"
#include "characters/PlayerBase.h"
#include "characters/RandomName.h"
#include "content/SceneContext.h"
#include "content/ScenePieces.h"
#include "content/light/ContestantPose.h"
#include "content/light/LightAutopilot.h"
#include "gameflow/OneTwoThreeController.h"
#include "gameflow/WarningSm.h"
#include "gameflow/WinSM.h"
#include "look/CourseDressing.h"
#include "look/RaceCameraFollow.h"
#include "modes/light/AdminController.h"
#include "modes/light/FieldOfViewPolygon.h"
#include "modes/light/GameplayData.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec2;
using ks::Vec3;

// ---- course layout (world units, +z towards the referee) ------------------------------------
constexpr float kCourseHalfWidth = 6.0f;
constexpr float kCourseStartZ = -10.0f;
constexpr float kCourseEndZ = 38.0f;
constexpr float kFinishZ = 29.0f;
constexpr float kRefereeZ = 35.0f;
constexpr float kStartLineZ = 2.6f;
// On the start block's front row, at its left end: the row keeps a list position free for the
// player, and this spot lies outside the crowd's columns (at most 2.8 from the middle), so a
// player who has not set off yet is not run down by the rows behind.
constexpr Vec3 kPlayerStart{-3.5f, 0, 0};
constexpr int kBotCount = 24;
constexpr float kCapsuleRadius = 0.3f;
// Two bodies of the start block keep a body's width and a little air between their centres.
constexpr float kBodySpacing = 2 * kCapsuleRadius + 0.1f;
constexpr float kCapsuleHeight = 1.8f;
// The scanner's rays run at the contestants' mid-height.
constexpr float kScannerHeight = kCapsuleHeight * 0.5f;

// The look: flat colours, low-poly shapes, a warm sand course between pastel walls.
constexpr Color kSand{0.87f, 0.76f, 0.53f, 1};
constexpr Color kPaint{0.97f, 0.97f, 0.95f, 1};
constexpr Color kFinishPaint{0.92f, 0.18f, 0.32f, 1};
constexpr Color kWall{0.82f, 0.45f, 0.55f, 1};
constexpr Color kWallTrim{0.96f, 0.80f, 0.84f, 1};
constexpr Color kObstacle{0.55f, 0.42f, 0.30f, 1};
constexpr Color kDollDress{0.95f, 0.55f, 0.15f, 1};
constexpr Color kDollShirt{0.99f, 0.85f, 0.25f, 1};
constexpr Color kDollSkin{0.98f, 0.85f, 0.70f, 1};
constexpr Color kDollHair{0.16f, 0.10f, 0.08f, 1};
constexpr Color kDollEyes{0.08f, 0.08f, 0.10f, 1};
constexpr Color kLampPost{0.22f, 0.22f, 0.26f, 1};
// The player's suit stands out from the bots' few colours.
constexpr Color kPlayerSuit{0.98f, 0.42f, 0.12f, 1};
constexpr Color kBotSuits[] = {{0.13f, 0.58f, 0.50f, 1},
                               {0.25f, 0.45f, 0.85f, 1},
                               {0.90f, 0.35f, 0.52f, 1},
                               {0.55f, 0.38f, 0.80f, 1}};
constexpr Color kDeadSuit{0.35f, 0.35f, 0.35f, 1};
constexpr Color kCone{1.0f, 0.95f, 0.4f, 0.35f};

GameObject* BoxSolid(ks::World& w, const char* name, GameObject* parent, Vec3 pos, Vec3 size,
                     Color color, bool collider) {
    GameObject* o = Solid(w, name, parent, pos, ks::Shapes::Box(size), color);
    if (collider) o->AddComponent<ks::BoxCollider>()->SetSize(size);
    return o;
}

void SetupLayers(ks::World& w) {
    for (const char* name : {"Obstacle", "Enemy", "EnemyRagdoll", "Character", "CharacterRagdoll"})
        ks::Layers::Register(name);
    for (const char* tag : {"Player", "Bot", "FinishLine"}) ks::Tags::Register(tag);
    auto& physics = w.Service<ks::PhysicsWorld>();
    // The animated bodies carry no colliders of their own; keep them out of the living and the
    // dead alike so that a future limb collider never pushes its own contestant.
    for (const char* ragdoll : {"EnemyRagdoll", "CharacterRagdoll"}) {
        for (const char* other : {"Enemy", "EnemyRagdoll", "Character", "CharacterRagdoll"})
            physics.SetLayerCollision(ragdoll, other, false);
    }
    physics.SetLayerCollision("Enemy", "Enemy", true);
    // A shot body lies on the sand: runners pass over it instead of pushing an upright corpse
    // down the lanes (and over the finish). Corpses still rest on each other and the ground.
    physics.SetLayerCollision("Enemy", "Character", false);
    physics.SetLayerCollision("Character", "Character", true);
}

// ---- animation controllers ------------------------------------------------------------------

// Any-state moves other than death and the dance hold only for a contestant that is neither down
// nor dancing: two any-state transitions that both hold would hand the state back and forth every
// frame, and neither clip would ever play on.
void Alive(ks::AnimatorTransition& t) {
    t.When(CharacterBase::DeathAnim, ks::AnimatorConditionMode::Equals, 0)
        .When(CharacterBase::WinAnim, ks::AnimatorConditionMode::Equals, 0);
}

std::shared_ptr<ks::AnimatorController> ContestantController() {
    using Mode = ks::AnimatorConditionMode;
    auto c = std::make_shared<ks::AnimatorController>("Contestant");
    c->AddFloat(CharacterBase::MoveSpeedAnim);
    c->AddInt(CharacterBase::DeathAnim);
    c->AddInt(CharacterBase::MoveOverAnim);
    c->AddInt(CharacterBase::WinAnim);
    c->AddBool(CharacterBase::TumbleAnim);
    c->AddBool(CharacterBase::SitAnim);
    c->AddBool(CharacterBase::JumpAnim);
    c->AddTrigger(CharacterBase::FallingDownAnim);

    c->AddState("Idle", 1.0f, true);
    c->AddState("Run", 0.6f, true).Event(0.25f, "Footstep").Event(0.75f, "Footstep");
    c->SetDefaultState("Idle");
    c->AddTransition("Idle", "Run").When(CharacterBase::MoveSpeedAnim, Mode::Greater, 0.05f);
    c->AddTransition("Run", "Idle").When(CharacterBase::MoveSpeedAnim, Mode::Less, 0.05f);

    for (int i = 1; i <= 5; ++i) {
        const std::string death = "Death" + std::to_string(i);
        c->AddState(death, 1.2f);
        c->AddAnyStateTransition(death).When(CharacterBase::DeathAnim, Mode::Equals,
                                             static_cast<float>(i));
        const std::string dance = "Dance" + std::to_string(i);
        c->AddState(dance, 2.0f, true).Behaviour(std::make_shared<WinSM>());
        c->AddAnyStateTransition(dance)
            .When(CharacterBase::WinAnim, Mode::Equals, static_cast<float>(i))
            .When(CharacterBase::DeathAnim, Mode::Equals, 0);
        // A reset clears both: the contestant stands up for the next round.
        c->AddTransition(death, "Idle").When(CharacterBase::DeathAnim, Mode::Equals, 0);
        c->AddTransition(dance, "Idle").When(CharacterBase::WinAnim, Mode::Equals, 0);
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string stumble = "MoveOver" + std::to_string(i);
        c->AddState(stumble, 0.8f);
        Alive(c->AddAnyStateTransition(stumble).When(CharacterBase::MoveOverAnim, Mode::Equals,
                                                     static_cast<float>(i)));
        c->AddTransition(stumble, "Run").When(CharacterBase::MoveOverAnim, Mode::Equals, 0);
    }
    // The tumble's last frame stands the contestant up again.
    c->AddState("Tumble", 1.4f).Event(1.0f, "EndFalling");
    Alive(c->AddAnyStateTransition("Tumble").When(CharacterBase::TumbleAnim, Mode::If));
    c->AddTransition("Tumble", "Idle").When(CharacterBase::TumbleAnim, Mode::IfNot);
    c->AddState("Sit", 1.0f, true);
    Alive(c->AddAnyStateTransition("Sit").When(CharacterBase::SitAnim, Mode::If));
    c->AddTransition("Sit", "Idle").When(CharacterBase::SitAnim, Mode::IfNot);
    // A jump starts from standing or running; a fall through the glass keeps falling (its
    // trigger is spent on entering) until the contestant runs again, in a later light mode.
    c->AddState("Jump", 0.7f);
    c->AddTransition("Idle", "Jump").When(CharacterBase::JumpAnim, Mode::If);
    c->AddTransition("Run", "Jump").When(CharacterBase::JumpAnim, Mode::If);
    c->AddTransition("Jump", "Idle").When(CharacterBase::JumpAnim, Mode::IfNot);
    c->AddState("FallingDown", 1.0f, true);
    c->AddAnyStateTransition("FallingDown").When(CharacterBase::FallingDownAnim, Mode::If);
    c->AddTransition("FallingDown", "Idle")
        .When(CharacterBase::MoveSpeedAnim, Mode::Greater, 0.05f);
    c->Resolve();
    return c;
}

// A soft thud on sand, shared by every contestant's footstep source.
std::shared_ptr<ks::AudioClip> FootstepClip() {
    static const std::shared_ptr<ks::AudioClip> clip = [] {
        ks::Synth synth(48000, 7);
        return synth.MakeClip(
            "Footstep", synth.Noise(0.07f, 0.35f, ks::Envelope{0.005f, 0.03f, 0.3f, 0.03f}, 0.85f));
    }();
    return clip;
}

std::shared_ptr<ks::AnimatorController> WarningController() {
    auto c = std::make_shared<ks::AnimatorController>("Warning");
    c->AddTrigger("Active");
    c->AddState("Hidden", 1.0f, true).Event(0.0f, "FlashOff");
    c->AddState("Flash", 1.0f).Event(0.0f, "FlashOn").Behaviour(std::make_shared<WarningSm>());
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Flash").When("Active", ks::AnimatorConditionMode::If);
    c->AddTransition("Flash", "Hidden").ExitTime(1.0f);
    c->Resolve();
    return c;
}

// ---- contestants ----------------------------------------------------------------------------

template <class C, class Relay>
C* Contestant(ks::World& w, const std::string& name, GameObject* parent, const char* tag,
              Color suit, const std::shared_ptr<ks::AnimatorController>& controller,
              const std::shared_ptr<CharacterBaseData>& data,
              const std::shared_ptr<ks::Material>& deadMat) {
    GameObject* root = w.CreateObject(name, parent);
    root->SetTag(tag);
    root->SetLayer(ks::Layers::NameToLayer("Enemy"));
    auto* body = root->AddComponent<ks::Rigidbody>();
    body->SetConstraints(ks::kFreezeRotation);
    auto* capsule = root->AddComponent<ks::CapsuleCollider>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    capsule->SetCenter(Vec3(0, kCapsuleHeight * 0.5f, 0));

    // The animated body is the root's first child, as the contestant expects, with its rest
    // pose at the root's origin (the feet): a tumble's end and a reset put it back there. Its
    // suit is drawn as a skinned body so that death can dress it in the dead material.
    GameObject* model = w.CreateObject("Body", root);
    model->SetLayer(ks::Layers::NameToLayer("EnemyRagdoll"));
    GameObject* suitObject = w.CreateObject("Suit", model);
    suitObject->transform().SetLocalPosition(Vec3(0, kCapsuleHeight * 0.5f, 0));
    suitObject->SetLayer(ks::Layers::NameToLayer("EnemyRagdoll"));
    auto* skin = suitObject->AddComponent<ks::SkinnedMeshRenderer>();
    skin->sharedMesh = ks::Shapes::Capsule(kCapsuleRadius, kCapsuleHeight);
    skin->sharedMaterial = std::make_shared<ks::Material>(name, suit);
    auto* anim = model->AddComponent<ks::Animator>();
    model->AddComponent<ContestantPose>()->radius = kCapsuleRadius;
    anim->SetController(controller);
    model->AddComponent<ks::AudioSource>()->clip = FootstepClip();
    model->AddComponent<Relay>();

    auto* c = root->AddComponent<C>();
    c->baseData = data;
    c->deadMat = deadMat;
    c->normalMat = skin->sharedMaterial;
    c->nameText = WorldLabel(w, "Name", root, Vec3(0, kCapsuleHeight + 0.35f, 0), "", 38);
    // The number sits on the suit, at chest height, in white.
    c->indexText = WorldLabel(w, "Number", root, Vec3(0, kCapsuleHeight * 0.6f, 0), "", 50);
    return c;
}

// The doll: a tall figure in a dress, well above the contestants, so it reads from the start
// line. Its measures are in units of kDoll.
constexpr float kDoll = 1.3f;

Vec3 DollSize(float x, float y, float z) {
    return Vec3(x, y, z) * kDoll;
}

void BuildDollBody(ks::World& w, GameObject* doll) {
    Solid(w, "Dress", doll, DollSize(0, 1.6f, 0),
          ks::Shapes::Cylinder(0.95f * kDoll, 3.2f * kDoll, 10), kDollDress);
    Solid(w, "Shirt", doll, DollSize(0, 3.55f, 0),
          ks::Shapes::Cylinder(0.62f * kDoll, 0.8f * kDoll, 10), kDollShirt);
    for (int side = -1; side <= 1; side += 2) {
        GameObject* arm = Solid(w, side < 0 ? "ArmRight" : "ArmLeft", doll,
                                DollSize(0.8f * static_cast<float>(side), 3.0f, 0),
                                ks::Shapes::Capsule(0.2f * kDoll, 1.5f * kDoll, 8, 4), kDollSkin);
        arm->transform().SetLocalEulerAngles(Vec3(0, 0, 12.0f * static_cast<float>(side)));
    }
}

// The head turns, so its two sides must differ at a glance: a face with dark eyes in front
// (doll-local +z, down the course), dark hair in two buns at the back.
GameObject* BuildDollHead(ks::World& w, GameObject* doll) {
    GameObject* head = Solid(w, "Head", doll, DollSize(0, 4.55f, 0),
                             ks::Shapes::Sphere(0.72f * kDoll, 14, 10), kDollSkin);
    Solid(w, "Hair", head, DollSize(0, 0.12f, -0.12f), ks::Shapes::Sphere(0.74f * kDoll, 14, 10),
          kDollHair);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        Solid(w, side < 0 ? "BunRight" : "BunLeft", head, DollSize(0.42f * s, 0.35f, -0.5f),
              ks::Shapes::Sphere(0.3f * kDoll, 10, 8), kDollHair);
        Solid(w, side < 0 ? "EyeRight" : "EyeLeft", head, DollSize(0.24f * s, 0.05f, 0.64f),
              ks::Shapes::Sphere(0.11f * kDoll, 8, 6), kDollEyes);
    }
    Solid(w, "Face", head, DollSize(0, -0.3f, 0.66f),
          ks::Shapes::Box(DollSize(0.26f, 0.06f, 0.06f)), Color{0.75f, 0.2f, 0.25f, 1});
    return head;
}

void BuildReferee(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* doll = w.CreateObject("AdminController", ctx.root);
    doll->transform().SetPosition(Vec3(0, 0, kRefereeZ));
    // The doll faces down the course, towards -z.
    doll->transform().SetEulerAngles(Vec3(0, 180, 0));
    BuildDollBody(w, doll);
    GameObject* head = BuildDollHead(w, doll);

    auto* admin = doll->AddComponent<AdminController>();
    auto data = std::make_shared<GameplayData>();
    data->totalCountdownTimer = 60;
    data->minTimeToBackFace = 1.0f;
    data->maxTimeToBackFace = 2.5f;
    admin->gameplayData = data;
    admin->headObj = head;
    admin->headRotDuration = 0.5f;
    admin->scanEuler = Vec3(0, 0, 0);
    admin->backFaceEuler = Vec3(0, 180, 0);

    // Lamps on two posts either side of the doll (behind them, seen from the course); they
    // glow (unlit) in whatever colour the referee gives them.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 3.0f : -3.0f;  // doll-local: +x is the course's left
        Solid(w, side == 0 ? "LeftLampPost" : "RightLampPost", doll, Vec3(x, 2.9f, -0.4f),
              ks::Shapes::Box(Vec3(1.1f, 5.8f, 0.25f)), kLampPost);
        for (int i = 0; i < 3; ++i) {
            const std::string name = (side == 0 ? "LeftLight" : "RightLight") + std::to_string(i);
            GameObject* lamp = Solid(w, name.c_str(), doll, Vec3(x, 5.0f - 1.15f * i, 0),
                                     ks::Shapes::Sphere(0.44f, 12, 8), Color{1, 0, 0, 1});
            auto* renderer = lamp->GetComponent<ks::MeshRenderer>();
            renderer->sharedMaterial->emissive = true;
            (side == 0 ? admin->leftLights : admin->rightLights).emplace_back(renderer);
        }
    }

    // The two calls: a bright rising phrase for green, a low falling one for red.
    ks::Synth synth;
    ks::Envelope voice{0.02f, 0.1f, 0.7f, 0.15f};
    ks::Samples green = synth.Tone(ks::Waveform::Triangle, 523, 659, 0.35f, 0.45f, voice);
    synth.MixInto(green, synth.Tone(ks::Waveform::Triangle, 659, 784, 0.35f, 0.45f, voice), 0.4f);
    ks::Samples red = synth.Tone(ks::Waveform::Square, 392, 262, 0.6f, 0.35f, voice);
    admin->greenLightClip = synth.MakeClip("GreenLight", green);
    admin->redLightClip = synth.MakeClip("RedLight", red);
    doll->AddComponent<ks::AudioSource>();

    // Warning flash on the screen at every red light.
    if (ctx.canvas) {
        GameObject* warning = w.CreateObject("WarningImage", ctx.canvas);
        auto* rt = warning->AddComponent<ks::RectTransform>();
        rt->anchorMin = Vec2(0, 0);
        rt->anchorMax = Vec2(1, 1);
        rt->sizeDelta = Vec2(0, 0);
        auto* image = warning->AddComponent<ks::Image>();
        image->color = Color{1, 0, 0, 0};  // shown only while the flash plays
        image->raycastTarget = false;
        auto* flash = warning->AddComponent<WarningFlash>();
        flash->image = image;
        flash->flashColor = Color{1, 0, 0, 0.25f};
        auto* anim = warning->AddComponent<ks::Animator>();
        anim->SetController(WarningController());
        admin->warningImgAnim = anim;
    }

    // The scanner turns on a pivot at the contestants' mid-height.
    GameObject* pivot = w.CreateObject("ScannerPivot", doll);
    pivot->transform().SetLocalPosition(Vec3(0, kScannerHeight, 0));
    GameObject* scannerObj = w.CreateObject("FieldOfViewPolygon", pivot);
    auto* filter = scannerObj->AddComponent<ks::MeshFilter>();
    scannerObj->AddComponent<ks::MeshRenderer>()->sharedMaterial =
        std::make_shared<ks::Material>("Cone", kCone);
    auto* scanner = scannerObj->AddComponent<FieldOfViewPolygon>();
    scanner->viewRadius = 55;
    scanner->viewAngle = 0;
    scanner->meshResolution = 1.5f;
    scanner->edgeResolveIterations = 4;
    scanner->edgeDstThreshold = 0.5f;
    scanner->obstacleMask = ks::Layers::GetMask({"Enemy", "Obstacle"});
    scanner->targetMask = ks::Layers::GetMask({"Enemy"});
    scanner->viewMeshFilter = filter;
    scanner->adminController = admin;
    scannerObj->SetActive(false);
    admin->fieldOfViewPolygon = scanner;

    ctx.adminController = admin;
}

void BuildCrowd(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* crowd = w.CreateObject("CharacterManager", ctx.root);
    auto* manager = crowd->AddComponent<CharacterManager>();
    manager->limitX = kCourseHalfWidth - 0.5f;
    // Columns 1.1 to 1.4 apart: the first column's redrawn x (within 0.5 of the middle) keeps a
    // body's width from its neighbours, and five columns span less than half the course, clear
    // of the blocks along the walls.
    manager->minDisBetweenTwoChar = 0.9f;
    manager->maxDisBetweenTwoChar = 1.2f;
    manager->maxCharPerRow = 5;
    manager->minBodySpacing = kBodySpacing;

    auto data = std::make_shared<CharacterBaseData>();
    data->speedMove = 5.0f;
    data->reachJoystickDistance = 0.3f;
    data->movePerUnit = 0.5f;
    data->minScaleSpeed = 0.8f;
    data->maxScaleSpeed = 1.2f;
    data->reachRelativeVelocity = 4.5f;
    data->reachPushBeforeCharacter = 3.5f;
    data->reachMovingDistance = 0.5f;
    auto controller = ContestantController();
    auto deadMat = std::make_shared<ks::Material>("Dead", kDeadSuit);

    auto* player = Contestant<PlayerBase, PlayerAnim>(w, "Player", crowd, "Player", kPlayerSuit,
                                                      controller, data, deadMat);
    player->transform().SetPosition(kPlayerStart);
    player->resetPosition = kPlayerStart;
    player->scaleSpeed = 1.0f;

    // Bots: most move right; a minority of wrong movers keeps the referee busy.
    for (int i = 0; i < kBotCount; ++i) {
        const Color suit = kBotSuits[i % std::size(kBotSuits)];
        auto* bot = Contestant<BotController, CharAnim>(w, "Bot" + std::to_string(i), crowd, "Bot",
                                                        suit, controller, data, deadMat);
        MoveData wrong;
        wrong.moveType = MoveType::Wrong;
        wrong.percent = 20;  // one bot in five tempts the referee each cycle
        MoveData right;
        right.moveType = MoveType::Right;
        right.percent = 100;
        bot->moveDatas = {wrong, right};
    }

    // The on-screen stick the player steers with.
    if (ctx.canvas) {
        GameObject* stickObj = w.CreateObject("Joystick", ctx.canvas);
        // Beneath everything else on the canvas: the tutorial, the popups and the buttons draw
        // over the stick's half of the screen and take their taps before it does.
        stickObj->transform().SetAsFirstSibling();
        auto* area = stickObj->AddComponent<ks::RectTransform>();
        area->anchorMin = Vec2(0, 0);
        area->anchorMax = Vec2(1, 0.5f);
        area->sizeDelta = Vec2(0, 0);
        GameObject* bg = w.CreateObject("Background", stickObj);
        auto* bgRect = bg->AddComponent<ks::RectTransform>();
        bgRect->sizeDelta = Vec2(220, 220);
        bg->AddComponent<ks::Image>()->color = Color{1, 1, 1, 0.2f};
        GameObject* handle = w.CreateObject("Handle", bg);
        auto* handleRect = handle->AddComponent<ks::RectTransform>();
        handleRect->sizeDelta = Vec2(100, 100);
        handle->AddComponent<ks::Image>()->color = Color{1, 1, 1, 0.55f};
        auto* stick = stickObj->AddComponent<ks::Joystick>();
        stick->backgroundRect = bgRect;
        stick->handleRect = handleRect;
        // A floating stick has no place of its own until pressed: shown only under the finger.
        stick->hideOnRelease = true;
        player->joyInput = stick;
    }

    GameObject* names = w.CreateObject("RandomName", ctx.root);
    names->AddComponent<RandomName>();
    ctx.characterManager = manager;
}

void BuildLines(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* finish = w.CreateObject("FinishLine", ctx.root);
    finish->SetTag("FinishLine");
    // Half a unit deep, from the line at kFinishZ: the candy mode seats its last row at z 30 on
    // this same ground, and a seated contestant inside the trigger would "finish" the race.
    finish->transform().SetPosition(Vec3(0, 1, kFinishZ + 0.25f));
    auto* trigger = finish->AddComponent<ks::BoxCollider>();
    trigger->SetSize(Vec3(2 * kCourseHalfWidth, 2, 0.5f));
    trigger->SetIsTrigger(true);
    ctx.finishLine = finish->AddComponent<FinishLine>();
    Solid(w, "FinishStripe", finish, Vec3(0, -0.99f, 0),
          ks::Shapes::Box(Vec3(2 * kCourseHalfWidth, 0.02f, 0.5f)), kFinishPaint);

    // Holds the crowd back until play starts.
    GameObject* start = w.CreateObject("StartingLine", ctx.root);
    start->transform().SetPosition(Vec3(0, 1.5f, kStartLineZ));
    start->SetLayer(ks::Layers::NameToLayer("Obstacle"));
    auto* line = start->AddComponent<ks::BoxCollider>();
    line->SetSize(Vec3(2 * kCourseHalfWidth, 3, 0.2f));
    ctx.startingLine = line;

    // The ground the crowd stands on in the scene, whatever mode is shown.
    GameObject* ground = w.CreateObject("Ground", ctx.root);
    ground->transform().SetPosition(Vec3(0, -0.5f, (kCourseStartZ + kCourseEndZ) / 2));
    ground->AddComponent<ks::BoxCollider>()->SetSize(
        Vec3(2 * kCourseHalfWidth + 2, 1, kCourseEndZ - kCourseStartZ));
}

GameObject* BuildCourse(ks::World& w) {
    GameObject* mode = w.CreateObject("Mode0");
    const float length = kCourseEndZ - kCourseStartZ;
    const float midZ = (kCourseStartZ + kCourseEndZ) / 2;
    Solid(w, "Sand", mode, Vec3(0, 0.001f, midZ),
          ks::Shapes::Plane(Vec2(2 * kCourseHalfWidth, length)), kSand);
    // The painted start line, where the crowd is held until play starts.
    Solid(w, "StartStripe", mode, Vec3(0, 0.012f, kStartLineZ),
          ks::Shapes::Box(Vec3(2 * kCourseHalfWidth, 0.02f, 0.35f)), kPaint);
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * (kCourseHalfWidth + 0.25f);
        GameObject* wall = BoxSolid(w, side < 0 ? "WallLeft" : "WallRight", mode,
                                    Vec3(x, 1.5f, midZ), Vec3(0.5f, 3, length), kWall, true);
        wall->SetLayer(ks::Layers::NameToLayer("Obstacle"));
        Solid(w, side < 0 ? "WallLeftTrim" : "WallRightTrim", mode, Vec3(x, 3.05f, midZ),
              ks::Shapes::Box(Vec3(0.7f, 0.1f, length)), kWallTrim);
    }
    // Walls across both ends: behind the doll, so that no walk past the finish or bump leaves
    // the course, and behind the start block.
    for (const float z : {kCourseStartZ - 0.25f, kCourseEndZ + 0.25f}) {
        GameObject* wall = BoxSolid(w, z < 0 ? "WallStart" : "WallEnd", mode, Vec3(0, 1.5f, z),
                                    Vec3(2 * kCourseHalfWidth + 1, 3, 0.5f), kWall, true);
        wall->SetLayer(ks::Layers::NameToLayer("Obstacle"));
    }
    // A few blocks a careful runner can hide behind, against the side walls: the crowd runs
    // straight up the middle of the course and never meets them, and no runner is caught in a
    // gap between a block and its wall.
    constexpr float kBlockWidth = 1.8f;
    constexpr float kBlockX = kCourseHalfWidth - kBlockWidth / 2;
    const Vec3 blocks[] = {{-kBlockX, 1.0f, 9.0f}, {kBlockX, 1.0f, 14.0f}, {-kBlockX, 1.0f, 20.0f}};
    int n = 0;
    for (const Vec3& p : blocks) {
        const std::string name = "Obstacle" + std::to_string(n++);
        GameObject* block =
            BoxSolid(w, name.c_str(), mode, p, Vec3(kBlockWidth, 2, 1.4f), kObstacle, true);
        block->SetLayer(ks::Layers::NameToLayer("Obstacle"));
    }
    mode->AddComponent<CourseDressing>();
    mode->AddComponent<RaceCameraFollow>();
    auto* pose = mode->AddComponent<OneTwoThreeController>();
    // High and back enough that a portrait screen holds the whole crowd, the player's lane and
    // the doll with its lamps at the far end.
    pose->followOffset = Vec3(0, 16, -22);
    pose->eulerAngle = Vec3(24, 0, 0);
    pose->fieldOfView = 45;
    return mode;
}

}  // namespace

void BuildLightScene(SceneContext& ctx) {
    SetupLayers(ctx.world);
    // The crowd first: it gathers its contestants when it starts, before the referee's start
    // asks it to lay them out.
    BuildCrowd(ctx);
    BuildReferee(ctx);
    BuildLines(ctx);
    GameObject* pilotObj = ctx.world.CreateObject("LightAutopilot", ctx.root);
    auto* pilot = pilotObj->AddComponent<LightAutopilot>();
    pilot->adminController = ctx.adminController;
    pilot->avoidMask = ks::Layers::GetMask({"Obstacle", "Character", "Enemy"});
    pilot->lookAhead = 2.5f;
    // Between the crowd's outer column (about 2.8 left of the middle) and the blocks along the
    // left wall: nobody runs up behind a player standing there.
    pilot->useRunLane = true;
    pilot->runLaneX = -3.8f;
    ctx.lightAutopilot = pilot;
}

void RegisterLightModeTemplate(SceneContext& ctx) {
    ctx.world.Service<ks::AssetRegistry>().Register("Assets/Prefabs/Mode/Mode0.prefab",
                                                    [](ks::World& w) { return BuildCourse(w); });
}
