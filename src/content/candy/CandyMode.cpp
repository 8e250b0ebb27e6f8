// The candy mode's content. The mode template holds the hall floor the crowd sits on, the
// cutting tray, the needle with its follower, trigger tip and particles, the force bar with its
// bands, pointer and force label, the tap hint and the camera poses; the candy templates are
// built by CandyTemplate. Every designer value of the mode template lives here.
#include "content/candy/CandyMode.h"

#include <memory>
#include <string>
#include <vector>

#include "content/SceneContext.h"
#include "content/ScenePieces.h"
#include "content/candy/CandyAutopilot.h"
#include "content/candy/CandyChoiceOverlay.h"
#include "content/candy/CandyPopupCloser.h"
#include "content/candy/CandyShapes.h"
#include "content/candy/CandyTemplate.h"
#include "gameflow/GameManager.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/Tags.h"
#include "look/BandPattern.h"
#include "look/CandyTileIcons.h"
#include "look/CrackMarks.h"
#include "look/RoomDressing.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/path/SplineFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec2;
using ks::Vec3;

// ---- the force bar and the needle's bands ----------------------------------------------------
// Three bands: slow and gentle, the fast safe middle, and the top that builds force so quickly
// that one push into it cracks the candy.
const std::vector<float> kPosScopes{0.0f, 0.35f, 0.75f, 1.0f};
const std::vector<float> kScaleScopes{0.5f, 1.0f, 1.6f};
const std::vector<float> kForceScopes{0.5f, 1.0f, 4.0f};
constexpr float kForceLimitToBreak = 60;
constexpr float kForceDecreaseWhenBreak = 30;
constexpr float kBaseSpeedMove = 0.2f;  // world units a second at a speed factor of 1
constexpr int kTotalPlayTime = 60;

// The bar runs along x; a tap pushes the pointer a quarter of it, and it sinks back over the
// whole bar in a little under two seconds.
constexpr float kBarStartX = -0.9f;
constexpr float kBarEndX = 0.9f;
constexpr float kOffsetX = 0.45f;
constexpr float kSpeedBackStart = 0.0165f;
constexpr Vec3 kBarPos{0, 0.45f, 0.75f};

// ---- where things stand ------------------------------------------------------------------------
// The candy lies on a tray in front of the player's seat; the cut is seen from straight above.
// The tray reaches well past the candy's rim all round, so that a chunk popped off the candy
// lands on it.
constexpr Vec3 kSpawnCandyPos{0, 0.3f, 2.0f};
constexpr Vec3 kTrayPos{0, 0.15f, 2.0f};
constexpr Vec3 kTraySize{2.8f, 0.3f, 2.8f};
// The hall floor the crowd sits on: the seats go four a row, 4 apart from x = -8 to 4, and the
// rows 5 apart from z = 0 on, seven rows for the whole crowd. The floor holds two rows more and
// reaches past the camera's view of the seats on every side.
constexpr float kFloorMinX = -14.0f;
constexpr float kFloorMaxX = 12.0f;
constexpr float kFloorMinZ = -10.0f;
constexpr float kFloorMaxZ = 43.0f;
constexpr Vec3 kNeedleStart{1.05f, 0.65f, 1.3f};
// Shown: the seated crowd from above and behind the player's shoulder, the tray in front.
constexpr Vec3 kFollowOffsetCandyMode{5.0f, 7.0f, -4.5f};
constexpr Vec3 kAngleEulerCandyMode{45, -45, 0};
constexpr float kFovCandyMode = 42;
constexpr Vec3 kFollowOffsetCut{0, 5.0f, 1.5f};
constexpr Vec3 kEulerAngleCut{90, 0, 0};
constexpr float kFovCut = 50;
// The win: the body lifts and turns its face to a camera in front of it.
constexpr Vec3 kFollowOffsetWin{0, 1.2f, -1.7f};
constexpr Vec3 kEulerAngleWinCamera{0, 0, 0};
constexpr float kFovWin = 50;
constexpr Vec3 kCandyPosWin{0, 0.8f, 0};
// A popped chunk: light enough that a crack's push sends it about 0.3 up, and pushed a third as
// hard away from the candy's middle, so it lands beside its line.
constexpr float kCellMass = 0.17f;
constexpr float kCellPopOutward = 0.3f;

// ---- colours ---------------------------------------------------------------------------------
constexpr Color kTrayColor{0.2f, 0.45f, 0.6f, 1};
constexpr Color kFloorColor{0.6f, 0.46f, 0.36f, 1};
constexpr Color kNeedleColor{0.8f, 0.82f, 0.86f, 1};
constexpr Color kBandColors[] = {
    {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.2f, 0.2f, 1}};
constexpr Color kPointerColor{1, 1, 1, 1};

// ---- the selection popup -----------------------------------------------------------------------
constexpr Vec2 kCandyButtonSize{400, 320};
constexpr Vec2 kCandyButtonPos[] = {{-215, 140}, {215, 140}, {-215, -230}, {215, -230}};
constexpr Color kCandyButtonColor{0.93f, 0.72f, 0.38f, 1};

// ---- autopilot ---------------------------------------------------------------------------------
// Keeps clear of the red band by a little; stops pushing well before the crack limit.
constexpr float kAutopilotHoldHigh = 0.72f;
constexpr float kAutopilotForceCeiling = 0.6f * kForceLimitToBreak;

// ---- helpers -----------------------------------------------------------------------------------

std::vector<std::shared_ptr<ks::AudioClip>> CrackClips() {
    std::vector<std::shared_ptr<ks::AudioClip>> clips;
    const float pitches[] = {180, 140, 220};
    for (int i = 0; i < 3; ++i) {
        ks::Synth synth(48000, static_cast<uint64_t>(31 + i));
        ks::Samples crack = synth.Noise(0.16f, 0.7f, {0.001f, 0.04f, 0.25f, 0.08f}, 0.15f);
        synth.MixInto(crack,
                      synth.Tone(ks::Waveform::Triangle, pitches[i], pitches[i] * 0.5f, 0.12f, 0.4f,
                                 {0.001f, 0.03f, 0.2f, 0.06f}),
                      0);
        ks::Synth::Clamp(crack);
        clips.push_back(synth.MakeClip("CandyCrack" + std::to_string(i), crack));
    }
    return clips;
}

std::shared_ptr<ks::AnimatorController> NeedleController() {
    auto c = std::make_shared<ks::AnimatorController>("Needle");
    c->AddFloat("Speed", 1);
    // Each stroke of the cutting animation sends up a spray of candy dust.
    ks::AnimatorState& cut = c->AddState("Cut", 0.4f, true);
    cut.speedParameter = "Speed";
    cut.Event(0.0f, "PlayCutPs");
    c->SetDefaultState("Cut");
    c->Resolve();
    return c;
}

// ---- the mode template -------------------------------------------------------------------------

Needle* BuildNeedle(ks::World& w, GameObject* mode) {
    GameObject* o = w.CreateObject("Needle", mode);
    o->transform().SetPosition(kNeedleStart);
    auto* follower = o->AddComponent<ks::SplineFollower>();
    follower->follow = false;
    follower->followSpeed = 0;
    auto* animator = o->AddComponent<ks::Animator>();
    animator->SetController(NeedleController());
    animator->SetEnabled(false);
    o->AddComponent<ks::Rigidbody>()->SetIsKinematic(true);
    auto* tip = o->AddComponent<ks::SphereCollider>();
    tip->SetRadius(0.05f);
    tip->SetIsTrigger(true);
    Solid(w, "NeedleModel", o, Vec3(0, 0.25f, 0), ks::Shapes::Cylinder(0.012f, 0.5f, 8),
          kNeedleColor);
    Solid(w, "NeedleHead", o, Vec3(0, 0.5f, 0), ks::Shapes::Sphere(0.035f, 8, 6), kBandColors[2]);

    GameObject* dust = w.CreateObject("CutParticles", o);
    dust->transform().SetLocalEulerAngles(Vec3(-90, 0, 0));  // sprays upwards
    auto* ps = dust->AddComponent<ks::ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = false;
    ps->duration = 0.25f;
    ps->emissionRate = 0;
    ps->startLifetime = 0.4f;
    ps->startSpeed = 0.8f;
    ps->startSize = 0.03f;
    ps->startColor = kCandyColor;
    ps->gravityModifier = 0.3f;
    ps->shapeAngle = 60;
    ps->SetBurst(5);
    ps->SetMaxParticles(5);

    auto* n = o->AddComponent<Needle>();
    n->baseSpeedMove = kBaseSpeedMove;
    n->posScopes = kPosScopes;
    n->scaleScopes = kScaleScopes;
    n->forceScopes = kForceScopes;
    n->cutPs = ps;
    n->forceLimitToBreak = kForceLimitToBreak;
    n->forceDecreaseWhenBreak = kForceDecreaseWhenBreak;
    n->maxBreakNum = 2;
    n->breakClips = CrackClips();
    n->followOffsetWin = kFollowOffsetWin;
    n->eulerAngleWin = kEulerAngleWinCamera;
    n->fovWin = kFovWin;
    n->candyPosWin = kCandyPosWin;
    n->candyAngleWin = kCandyFaceWin;
    n->cellMass = kCellMass;
    n->cellPopOutward = kCellPopOutward;
    return n;
}

void BuildForceBar(ks::World& w, GameObject* mode, CandyCutController* c, Needle* n) {
    GameObject* bar = w.CreateObject("ForceBar", mode);
    bar->transform().SetPosition(kBarPos);
    const float length = kBarEndX - kBarStartX;
    for (size_t i = 0; i + 1 < kPosScopes.size(); ++i) {
        const float from = kBarStartX + length * kPosScopes[i];
        const float to = kBarStartX + length * kPosScopes[i + 1];
        Solid(w, "Band" + std::to_string(i), bar, Vec3((from + to) * 0.5f, 0, 0),
              ks::Shapes::Box(Vec3(to - from, 0.04f, 0.12f)), kBandColors[i]);
    }
    GameObject* start = w.CreateObject("StartPoint", bar);
    start->transform().SetLocalPosition(Vec3(kBarStartX, 0, 0));
    GameObject* end = w.CreateObject("EndPoint", bar);
    end->transform().SetLocalPosition(Vec3(kBarEndX, 0, 0));
    // On the bar's line, so that sinking back to the start moves it along x only; its marker
    // stands above the bar.
    GameObject* pointer = w.CreateObject("ForceBarPointer", bar);
    pointer->transform().SetLocalPosition(Vec3(kBarStartX, 0, 0));
    Solid(w, "Marker", pointer, Vec3(0, 0.04f, 0), ks::Shapes::Box(Vec3(0.05f, 0.05f, 0.22f)),
          kPointerColor);
    bar->AddComponent<BandPattern>();
    WorldLabel(w, "ForceCaption", bar, Vec3(-0.35f, 0, -0.22f), "FORCE", 14);
    n->forceText = WorldLabel(w, "ForceText", bar, Vec3(0.2f, 0, -0.22f), "0", 14);
    bar->SetActive(false);
    c->forceBar = bar;
    c->startPoint = &start->transform();
    c->endPoint = &end->transform();
    c->triangle = &pointer->transform();
}

GameObject* BuildTapHint(ks::World& w, GameObject* mode) {
    // A canvas of its own under the main one, so that every popup draws over it; labels let
    // taps through.
    GameObject* hint = w.CreateObject("TapHint", mode);
    hint->AddComponent<ks::Canvas>()->sortingOrder = -1;
    GameObject* label = w.CreateObject("Label", hint);
    auto* rect = label->AddComponent<ks::RectTransform>();
    rect->anchorMin = Vec2(0.5f, 0.22f);
    rect->anchorMax = Vec2(0.5f, 0.22f);
    rect->sizeDelta = Vec2(900, 200);
    auto* text = label->AddComponent<ks::Text>();
    text->text = "TAP to press the needle.\nKeep the pointer in the green!";
    text->fontSize = 52;
    hint->SetActive(false);
    return hint;
}

void BuildFloor(ks::World& w, GameObject* mode) {
    const Vec2 size(kFloorMaxX - kFloorMinX, kFloorMaxZ - kFloorMinZ);
    const Vec3 middle((kFloorMinX + kFloorMaxX) / 2, 0, (kFloorMinZ + kFloorMaxZ) / 2);
    GameObject* floor =
        Solid(w, "Floor", mode, middle + Vec3(0, 0.001f, 0), ks::Shapes::Plane(size), kFloorColor);
    // A slab under the drawn floor, its top face level with it.
    auto* slab = floor->AddComponent<ks::BoxCollider>();
    slab->SetSize(Vec3(size.x, 1, size.y));
    slab->SetCenter(Vec3(0, -0.501f, 0));
}

GameObject* BuildMode(ks::World& w, const ks::Ref<PopupAnim>& popup) {
    GameObject* mode = w.CreateObject("Mode1");
    auto* c = mode->AddComponent<CandyCutController>();
    mode->AddComponent<CrackMarks>();
    c->selectPopupAnim = popup;
    c->spawnCandyPos = kSpawnCandyPos;
    c->followOffsetCandyMode = kFollowOffsetCandyMode;
    c->angleEulerCandyMode = kAngleEulerCandyMode;
    c->fovCandyMode = kFovCandyMode;
    c->followOffsetCut = kFollowOffsetCut;
    c->eulerAngleCut = kEulerAngleCut;
    c->fovCut = kFovCut;
    c->offsetX = kOffsetX;
    c->speedBackStart = kSpeedBackStart;
    c->totalPlayTime = kTotalPlayTime;
    if (PopupAnim* p = popup.get())
        mode->AddComponent<CandyPopupCloser>()->popup = &p->gameObject();

    GameObject* tray = Solid(w, "Tray", mode, kTrayPos, ks::Shapes::Box(kTraySize), kTrayColor);
    tray->AddComponent<ks::BoxCollider>()->SetSize(kTraySize);
    BuildFloor(w, mode);
    mode->AddComponent<RoomDressing>();

    Needle* n = BuildNeedle(w, mode);
    n->candyCutController = c;
    c->needle = n;
    BuildForceBar(w, mode, c, n);
    c->tutorialObj = BuildTapHint(w, mode);
    return mode;
}

// ---- the selection popup -----------------------------------------------------------------------

void CandyButtons(ks::World& w, PopupAnim* popup) {
    GameObject* panel = &popup->gameObject();
    if (!panel->GetComponent<ks::Image>())
        panel->AddComponent<ks::Image>()->color = Color(0.98f, 0.93f, 0.85f, 1);
    GameObject* title = w.CreateObject("Title", panel);
    auto* titleRect = title->AddComponent<ks::RectTransform>();
    titleRect->sizeDelta = Vec2(900, 140);
    titleRect->SetAnchoredPosition(Vec2(0, 400));
    auto* titleText = title->AddComponent<ks::Text>();
    titleText->text = "PICK A CANDY";
    titleText->fontSize = 72;
    titleText->color = Color(0.35f, 0.2f, 0.1f, 1);

    const auto& shapes = CandyShapes();
    for (size_t i = 0; i < shapes.size() && i < std::size(kCandyButtonPos); ++i) {
        const std::string& name = shapes[i].name;
        GameObject* o = w.CreateObject(name, panel);
        auto* rect = o->AddComponent<ks::RectTransform>();
        rect->sizeDelta = kCandyButtonSize;
        rect->SetAnchoredPosition(kCandyButtonPos[i]);
        o->AddComponent<ks::Image>()->color = kCandyButtonColor;
        // The mode instance is made on the mode's first visit, after this button: the choice goes
        // to whichever candy mode is on screen when it is tapped.
        o->AddComponent<ks::Button>()->onClick.AddListener([name] {
            GameManager* gm = GameManager::Instance.get();
            GameObject* mode = gm ? gm->currentModeObj.get() : nullptr;
            if (auto* c = mode ? mode->GetComponentInChildren<CandyCutController>() : nullptr)
                c->SelectCandy(name);
        });
        FillLabel(w, o, name, 56)->color = Color(0.3f, 0.15f, 0.05f, 1);
    }
}

void BuildAutopilot(SceneContext& ctx) {
    GameObject* o = ctx.world.CreateObject("CandyAutopilot", ctx.root);
    auto* pilot = o->AddComponent<CandyAutopilot>();
    pilot->selectPopup = ctx.selectCandyPopup;
    pilot->holdHigh = kAutopilotHoldHigh;
    pilot->forceCeiling = kAutopilotForceCeiling;
    pilot->minTapInterval = CandyCutController::kTapMoveSeconds + 0.05f;
    ctx.candyAutopilot = pilot;
}

}  // namespace

void RegisterCandyModeTemplate(SceneContext& ctx) {
    ks::Tags::Register(Tags::CandyCell);
    ks::Layers::Register(kCandyPieceLayer);
    ctx.world.Service<ks::PhysicsWorld>().SetLayerCollision(kCandyPieceLayer, kCandyPieceLayer,
                                                            false);
    ks::Ref<PopupAnim> popup(ctx.selectCandyPopup);
    if (PopupAnim* p = ctx.selectCandyPopup) {
        CandyButtons(ctx.world, p);
        p->gameObject().AddComponent<CandyTileIcons>();
        auto* dim = p->gameObject().AddComponent<CandyChoiceOverlay>();
        if (ctx.selectCandyOverlay)
            dim->overlay = ctx.selectCandyOverlay->GetComponent<ks::Image>();
    }
    BuildAutopilot(ctx);

    auto& assets = ctx.world.Service<ks::AssetRegistry>();
    assets.Register("Assets/Prefabs/Mode/Mode1.prefab",
                    [popup](ks::World& w) { return BuildMode(w, popup); });
    for (const CandyShape& shape : CandyShapes()) {
        assets.Register(CandyCutController::CandyKey(shape.name),
                        [&shape](ks::World& w) { return BuildCandy(w, shape); });
    }
}
