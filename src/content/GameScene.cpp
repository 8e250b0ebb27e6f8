// The game's one scene: the managers, the canvas with its popups and panels, the camera rig,
// the sound pool with synthesized clips, the effect pools, the light mode's scene part, the mode
// templates and the autopilots. Every designer value of these objects is set here.
#include "content/GameScene.h"
#include "content/CalmFlash.h"
#include "content/Captions.h"
#include "content/PanelPieces.h"
#include "content/PausePanel.h"
#include "content/PlayByPlay.h"
#include "content/PlayerSettings.h"
#include "content/ScenePieces.h"
#include "content/SeasonAutopilot.h"
#include "content/SettingsPanel.h"
#include "content/TutorialHint.h"
#include "content/bridge/BridgeAutopilot.h"
#include "content/bridge/BridgeMode.h"

#include <memory>
#include <vector>

#include "audiofx/BulletMove.h"
#include "audiofx/MusicDirector.h"
#include "audiofx/ObjectPooling.h"
#include "audiofx/PoolingParticleElement.h"
#include "audiofx/SoundManager.h"
#include "characters/CharacterManager.h"
#include "characters/FinishLine.h"
#include "content/SceneContext.h"
#include "content/candy/CandyAutopilot.h"
#include "content/candy/CandyMode.h"
#include "content/light/LightAutopilot.h"
#include "content/light/LightScene.h"
#include "content/ragdoll/RagdollRaceLoader.h"
#include "gameflow/CommonDefine.h"
#include "gameflow/GameManager.h"
#include "gameflow/Popup.h"
#include "gameflow/PopupAnim.h"
#include "gameflow/ScaleCamera.h"
#include "gameflow/WinPopup.h"
#include "look/Celebration.h"
#include "look/LightBanner.h"
#include "look/SeasonCompletePanel.h"
#include "look/ShotFeedback.h"
#include "look/SkyBackdrop.h"
#include "modes/light/AdminController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteTable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AdsManager.h"
#include "services/AnalyticEvent.h"
#include "services/RemoteConfig.h"
#include "services/SwitchAabTest.h"

namespace {

using ks::Color;
using ks::GameObject;
using ks::Vec2;
using ks::Vec3;

// ---- designer values ----------------------------------------------------------------------

constexpr int kModeNum = 3;
constexpr float kDelayShowWin = 2.0f;
constexpr float kDelayShowLose = 1.5f;
constexpr float kLoseDimDelay = 0.7f;  // the shot, the flash and the fall are seen first
constexpr Color kWinloseColor{0, 0, 0, 0.8f};
constexpr float kPopupOpenSeconds = 0.25f;
constexpr float kPopupCloseSeconds = 0.25f;
constexpr int kSoundPoolSize = 4;
constexpr int kBurstRingSize = 6;
constexpr int kBulletCount = 6;
constexpr float kBgMusicVolume = 0.6f;
constexpr float kRigFieldOfView = 40.0f;
// Touch targets: 48 dp is about 144 pixels of the 1080-wide canvas.
constexpr float kIconSize = 150;  // the sound and vibration pictures, and their buttons
constexpr float kTouchTarget = 150;

// ---- canvas helpers -----------------------------------------------------------------------

ks::Button* ButtonNamed(GameObject* parent, const char* name);

GameObject* Node(ks::World& w, const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                 Vec2 size, Vec2 pos = Vec2(0)) {
    GameObject* o = w.CreateObject(name, parent);
    auto* rt = o->AddComponent<ks::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return o;
}

GameObject* Centered(ks::World& w, const char* name, GameObject* parent, Vec2 size,
                     Vec2 pos = Vec2(0)) {
    return Node(w, name, parent, Vec2(0.5f), Vec2(0.5f), size, pos);
}

GameObject* FullScreen(ks::World& w, const char* name, GameObject* parent) {
    return Node(w, name, parent, Vec2(0), Vec2(1), Vec2(0));
}

ks::Text* Label(ks::World& w, const char* name, GameObject* parent, Vec2 size, Vec2 pos,
                const char* text, float fontSize) {
    auto* label = Centered(w, name, parent, size, pos)->AddComponent<ks::Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

ks::Button* MakeButton(ks::World& w, const char* name, GameObject* parent, Vec2 size, Vec2 pos,
                       const char* caption, Color color) {
    GameObject* o = Centered(w, name, parent, size, pos);
    o->AddComponent<ks::Image>()->color = color;
    auto* button = o->AddComponent<ks::Button>();
    if (caption && *caption) {
        FillLabel(w, o, caption, 52);
    }
    return button;
}

// Puts `o` just beneath its sibling named `name` in the drawing order (later siblings draw over
// earlier ones and take the presses first); left where it is when there is no such sibling.
void PlaceBeneath(GameObject* o, const char* name) {
    GameObject* parent = o->ParentObject();
    if (!parent) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        GameObject& sibling = parent->ChildAt(i);
        if (&sibling == o || sibling.name() != name) continue;
        const int at = sibling.transform().GetSiblingIndex();
        const int from = o->transform().GetSiblingIndex();
        o->transform().SetSiblingIndex(from < at ? at - 1 : at);
        return;
    }
}

// Opening plays on show; the "Deactive" trigger plays the closing, whose start fades the
// overlay and whose end hides the popup.
std::shared_ptr<ks::AnimatorController> PopupController() {
    auto c = std::make_shared<ks::AnimatorController>("Popup");
    c->AddTrigger("Deactive");
    c->AddState("Open", kPopupOpenSeconds);
    c->AddState("Close", kPopupCloseSeconds)
        .Event(0.0f, "FadeInParentOverlay")
        .Event(1.0f, "DeactiveEvent");
    c->AddState("Closed", 1.0f, true);
    c->SetDefaultState("Open");
    c->AddAnyStateTransition("Close").When("Deactive", ks::AnimatorConditionMode::If);
    c->AddTransition("Close", "Closed").ExitTime(1.0f);
    c->Resolve();
    return c;
}

PopupAnim* AnimatePopup(GameObject* popup, const std::shared_ptr<ks::AnimatorController>& c) {
    popup->AddComponent<ks::Animator>()->SetController(c);
    return popup->AddComponent<PopupAnim>();
}

// ---- sound --------------------------------------------------------------------------------

std::vector<std::shared_ptr<ks::AudioClip>> SingleClips(const ks::Synth& s) {
    using W = ks::Waveform;
    ks::Envelope click{0.002f, 0.02f, 0.3f, 0.03f};
    ks::Envelope pluck{0.005f, 0.1f, 0.2f, 0.1f};
    ks::Synth noise(s.sampleRate(), 7);
    std::vector<std::shared_ptr<ks::AudioClip>> clips;
    clips.push_back(s.MakeClip("Button", s.Tone(W::Square, 880, 660, 0.08f, 0.3f, click)));
    clips.push_back(s.MakeClip("Death", s.Tone(W::Saw, 400, 80, 0.6f, 0.4f, pluck)));
    clips.push_back(s.MakeClip("Shoot", noise.Noise(0.25f, 0.6f, pluck, 0.2f)));
    ks::Samples tick;
    for (int i = 0; i < 10; ++i) {
        s.MixInto(tick, s.Tone(W::Sine, 1000, 1000, 0.08f, 0.4f, click), static_cast<float>(i));
    }
    clips.push_back(s.MakeClip("Countdown", tick));
    clips.push_back(s.MakeClip("StartScan", s.Tone(W::Triangle, 300, 1200, 0.5f, 0.3f, pluck)));
    ks::Samples cheer = noise.Noise(0.8f, 0.3f, pluck, 0.5f);
    s.MixInto(cheer, s.Tone(W::Sine, 660, 990, 0.4f, 0.3f, pluck), 0);
    clips.push_back(s.MakeClip("Cenfetti", cheer));
    clips.push_back(s.MakeClip("GlassBreak", noise.Noise(0.5f, 0.5f, pluck, 0)));
    clips.push_back(s.MakeClip("HitGlass", s.Tone(W::Sine, 2400, 1800, 0.15f, 0.4f, click)));
    return clips;
}

ks::AudioSource* AudioChild(ks::World& w, const char* name, GameObject* parent, bool active) {
    GameObject* o = w.CreateObject(name, parent);
    auto* source = o->AddComponent<ks::AudioSource>();
    o->SetActive(active);
    return source;
}

void BuildSound(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* root = w.CreateObject("SoundManager", ctx.root);
    auto* sound = root->AddComponent<SoundManager>();
    ks::Synth synth;
    sound->singleSoundClips = SingleClips(synth);

    GameObject* pool = w.CreateObject("SingleSoundPool", root);
    for (int i = 0; i < kSoundPoolSize; ++i)
        sound->singleSoundFxs.emplace_back(AudioChild(w, "SingleSound", pool, false));
    sound->singleAudioSource = AudioChild(w, "SingleSoundTemplate", root, false);

    auto* pop = AudioChild(w, "PopLoop", root, false);
    pop->loop = true;
    ks::Samples popSamples;
    for (int i = 0; i < 4; ++i)
        synth.MixInto(
            popSamples,
            synth.Tone(ks::Waveform::Sine, 500, 250, 0.06f, 0.4f, {0.002f, 0.03f, 0.2f, 0.02f}),
            0.25f * static_cast<float>(i));
    synth.MixInto(popSamples, synth.Silence(1.0f), 0);
    pop->clip = synth.MakeClip("Pop", popSamples);
    sound->loopSoundFxs.emplace_back(pop);
    sound->loopSoundClips.push_back(pop->clip);

    auto* music = AudioChild(w, "BgMusic", root, true);
    ks::Samples tune;
    const float notes[] = {262, 330, 392, 330, 294, 349, 440, 349};
    for (int i = 0; i < 8; ++i)
        synth.MixInto(tune, synth.Tone(ks::Waveform::Triangle, notes[i], notes[i], 0.45f, 0.2f),
                      0.5f * static_cast<float>(i));
    music->clip = synth.MakeClip("BgMusic", tune);
    music->loop = true;
    music->playOnAwake = true;
    music->volume = kBgMusicVolume;
    sound->bgMusic = music;
    root->AddComponent<MusicDirector>()->music = music;

    sound->soundOn = "SoundOn";
    sound->soundOff = "SoundOff";
    sound->vibrateOn = "VibrateOn";
    sound->vibrateOff = "VibrateOff";
    ctx.soundManager = sound;
}

// ---- effects ------------------------------------------------------------------------------

PoolingParticleElement* Burst(ks::World& w, const char* name, GameObject* parent, Color color,
                              int count, float speed) {
    GameObject* o = w.CreateObject(name, parent);
    auto* ps = o->AddComponent<ks::ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->startLifetime = 0.6f;
    ps->startSpeed = speed;
    ps->startSize = 0.25f;
    ps->startColor = color;
    ps->emissionRate = 0;
    ps->gravityModifier = 0.5f;
    ps->shapeAngle = 90;
    ps->SetBurst(count);
    auto* element = o->AddComponent<PoolingParticleElement>();
    element->ps = ps;
    element->lifeTime = 1.0f;
    o->SetActive(false);
    return element;
}

GameObject* Bullet(ks::World& w, GameObject* parent) {
    GameObject* o = w.CreateObject("Bullet", parent);
    auto* trail = o->AddComponent<ks::TrailRenderer>();
    trail->time = 0.15f;
    trail->startWidth = 0.12f;
    trail->startColor = Color(1, 0.9f, 0.5f, 1);
    o->AddComponent<BulletMove>();
    o->SetActive(false);
    return o;
}

void BuildPools(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* root = w.CreateObject("ObjectPooling", ctx.root);
    auto* pools = root->AddComponent<ObjectPooling>();
    GameObject* hits = w.CreateObject("HitAttacks", root);
    GameObject* glass = w.CreateObject("GlassBreaks", root);
    for (int i = 0; i < kBurstRingSize; ++i) {
        pools->hitAttacks.emplace_back(
            Burst(w, "HitAttack", hits, Color(0.8f, 0.05f, 0.05f, 1), 24, 4));
        pools->glassBreaks.emplace_back(
            Burst(w, "GlassBreak", glass, Color(0.7f, 0.9f, 1, 0.8f), 40, 6));
    }
    GameObject* bullets = w.CreateObject("Bullets", root);
    for (int i = 0; i < kBulletCount; ++i)
        pools->bullets.emplace_back(Bullet(w, bullets)->GetComponent<BulletMove>());
    pools->bulletPrefab = Bullet(w, root);
    pools->bulletPrefab->SetName("BulletTemplate");
    ctx.objectPooling = pools;
}

// ---- camera -------------------------------------------------------------------------------

void BuildCamera(SceneContext& ctx) {
    ks::World& w = ctx.world;
    GameObject* camera = w.CreateObject("Main Camera", ctx.root);
    camera->SetTag("MainCamera");  // the camera rig poses the camera found by this tag
    ctx.mainCamera = camera->AddComponent<ks::Camera>();
    camera->AddComponent<SkyBackdrop>();
    // The scaler is made with the rig, before any mode sets a pose.
    GameObject* rig = w.CreateObject("CM vcam", ctx.root);
    auto* vcam = rig->AddComponent<ks::VirtualCamera>();
    vcam->followOffset = Vec3(0, 14, -18);
    rig->transform().SetEulerAngles(Vec3(35, 0, 0));
    auto* scale = rig->AddComponent<ScaleCamera>();
    scale->fieldOfView = kRigFieldOfView;
    ctx.cameraRig = rig;
    ctx.cmCam = vcam;
}

// ---- canvas -------------------------------------------------------------------------------

struct Ui {
    ks::Text* seasonText = nullptr;
    ks::Text* countdownText = nullptr;
    GameObject* blackboard = nullptr;
    ks::Image* winloseParent = nullptr;
    GameObject* winPopup = nullptr;
    GameObject* losePopup = nullptr;
    GameObject* tutorial = nullptr;
    Popup* confirmPopup = nullptr;
    PopupAnim* selectCandy = nullptr;
    ks::ParticleSystem* confetti = nullptr;
    GameObject* requestingAdsBanner = nullptr;
    GameObject* turnOffRequestingAdsButton = nullptr;
    GameObject* developPanel = nullptr;
};

void BuildHud(ks::World& w, GameObject* canvas, Ui& ui) {
    ui.seasonText = Label(w, "SeasonText", canvas, Vec2(600, 100), Vec2(0, 860), "Season 1", 64);
    ui.blackboard = Centered(w, "Blackboard", canvas, Vec2(360, 140), Vec2(0, 740));
    ui.blackboard->AddComponent<ks::Image>()->color = Color(0.1f, 0.2f, 0.12f, 1);
    ui.countdownText =
        Label(w, "CountdownText", ui.blackboard, Vec2(340, 120), Vec2(0), "RACE", 72);
    w.CreateObject("LightBanner", canvas)->AddComponent<LightBanner>();
    w.CreateObject("Celebration", canvas)->AddComponent<Celebration>();
}

void BuildWinLose(ks::World& w, GameObject* canvas, Ui& ui, GameManager* gm) {
    GameObject* overlay = FullScreen(w, "WinLoseParent", canvas);
    // The message popup opens over the lose popup (a skip without an ad to show), so the
    // overlay goes beneath it.
    PlaceBeneath(overlay, "ConfirmPopup");
    ui.winloseParent = overlay->AddComponent<ks::Image>();
    ui.winloseParent->color = kWinloseColor;
    ui.winPopup = Centered(w, "WinPopup", overlay, Vec2(900, 900));
    ui.winPopup->AddComponent<ks::Image>()->color = Color(0.12f, 0.42f, 0.55f, 1);
    ui.winPopup->AddComponent<WinPopup>();
    Label(w, "Title", ui.winPopup, Vec2(800, 160), Vec2(0, 250), "YOU WIN!", 112)->color =
        Color(1, 0.85f, 0.3f, 1);
    Label(w, "Reward", ui.winPopup, Vec2(800, 100), Vec2(0, 80), "+1000 coins", 64);
    auto* next = MakeButton(w, "NextButton", ui.winPopup, Vec2(500, 160), Vec2(0, -250), "NEXT",
                            Color(0.2f, 0.75f, 0.3f, 1));
    next->onClick.AddListener([gm = ks::Ref<GameManager>(gm)] {
        if (gm) gm->NextMatch();
    });
    ui.losePopup = Centered(w, "LosePopup", overlay, Vec2(900, 900));
    ui.losePopup->AddComponent<ks::Image>()->color = Color(0.35f, 0.1f, 0.15f, 1);
    Label(w, "Title", ui.losePopup, Vec2(800, 160), Vec2(0, 250), "ELIMINATED", 104);
    auto* retry = MakeButton(w, "RetryButton", ui.losePopup, Vec2(500, 150), Vec2(0, -80), "RETRY",
                             Color(0.9f, 0.3f, 0.4f, 1));
    retry->onClick.AddListener([gm = ks::Ref<GameManager>(gm)] {
        if (gm) gm->Replay();
    });
    auto* skip = MakeButton(w, "SkipButton", ui.losePopup, Vec2(500, 150), Vec2(0, -270),
                            "SKIP (AD)", Color(0.3f, 0.5f, 0.95f, 1));
    skip->onClick.AddListener([gm = ks::Ref<GameManager>(gm)] {
        if (gm) gm->SkipLevel();
    });
    ui.winPopup->SetActive(false);
    ui.losePopup->SetActive(false);
    overlay->SetActive(false);

    GameObject* confetti = w.CreateObject("Confetti", canvas);
    ui.confetti = confetti->AddComponent<ks::ParticleSystem>();
    ui.confetti->looping = false;
    ui.confetti->playOnAwake = false;
    ui.confetti->SetBurst(120);
    ui.confetti->emissionRate = 0;
    ui.confetti->startSpeed = 8;
    ui.confetti->startLifetime = 2;
    ui.confetti->gravityModifier = 0.6f;
    confetti->SetActive(false);
}

void BuildTutorialAndPopups(ks::World& w, GameObject* canvas, Ui& ui, GameManager* gm,
                            const std::shared_ptr<ks::AnimatorController>& popupAnim) {
    ui.tutorial = FullScreen(w, "TutorialText", canvas);
    // A light dim keeps the hint readable over the sand and the dark drop alike.
    ui.tutorial->AddComponent<ks::Image>()->color = Color(0, 0, 0, 0.35f);
    Label(w, "Hint", ui.tutorial, Vec2(900, 200), Vec2(0, 220),
          "Hold the stick to run.\nStop on red!", 64);
    auto* tap = ui.tutorial->AddComponent<ks::Button>();
    (void)tap;
    auto* start = MakeButton(w, "TutorialButton", ui.tutorial, Vec2(520, 170), Vec2(0, -20), "PLAY",
                             Color(0.2f, 0.75f, 0.3f, 1));
    start->onClick.AddListener([gm = ks::Ref<GameManager>(gm)] {
        if (gm) gm->StartGameFromTut();
    });

    GameObject* confirm = Centered(w, "ConfirmPopup", canvas, Vec2(900, 600));
    confirm->AddComponent<ks::Image>()->color = Color(0.15f, 0.15f, 0.2f, 0.95f);
    AnimatePopup(confirm, popupAnim);
    ui.confirmPopup = confirm->AddComponent<Popup>();
    ui.confirmPopup->content = Label(w, "Content", confirm, Vec2(840, 300), Vec2(0, 80), "", 44);
    // Side by side, never overlapping: a message with only OK shows it left of the centre.
    ui.confirmPopup->confirmButton =
        MakeButton(w, "ConfirmButton", confirm, Vec2(360, kTouchTarget), Vec2(-200, -190), "OK",
                   Color(0.2f, 0.75f, 0.3f, 1));
    ui.confirmPopup->cancleButton =
        MakeButton(w, "CancelButton", confirm, Vec2(360, kTouchTarget), Vec2(200, -190), "CANCEL",
                   Color(0.6f, 0.6f, 0.6f, 1));
    confirm->SetActive(false);

    // Slot of the candy mode's selection popup, under its own dimming overlay.
    GameObject* candyOverlay = FullScreen(w, "SelectCandyOverlay", canvas);
    // Clear and click-through until the candy mode dims it: a full-screen overlay left on would
    // swallow every tap of the other modes.
    auto* candyDim = candyOverlay->AddComponent<ks::Image>();
    candyDim->color = Color(0, 0, 0, 0);
    candyDim->raycastTarget = false;
    GameObject* candy = Centered(w, "SelectCandyPopup", candyOverlay, Vec2(950, 1000));
    ui.selectCandy = AnimatePopup(candy, popupAnim);
    candy->SetActive(false);
}

void BuildSettings(ks::World& w, GameObject* canvas, SoundManager* sound) {
    auto& sprites = w.Service<ks::SpriteTable>();
    for (const char* name : {"SoundOn", "SoundOff", "VibrateOn", "VibrateOff"})
        sprites.Register(name, Vec2(kIconSize));
    ks::Ref<SoundManager> sm(sound);
    // The picture is the button's child: refreshing an icon resizes it to its sprite, which
    // must never shrink the touch target around it.
    auto iconButton = [&](const char* name, GameObject* parent, Vec2 pos, float target,
                          bool isSound) {
        GameObject* o = Centered(w, name, parent, Vec2(target), pos);
        auto* button = o->AddComponent<ks::Button>();
        button->onClick.AddListener([sm, isSound] {
            if (!sm) return;
            if (isSound)
                sm->TurnOnOffSound();
            else
                sm->TurnOnOffVibrate();
        });
        auto* image = Centered(w, "Icon", o, Vec2(kIconSize))->AddComponent<ks::Image>();
        image->sprite = isSound ? "SoundOn" : "VibrateOn";
        return image;
    };
    // The quick switches in the top-right corner; the full settings are a panel of their own.
    GameObject* settings =
        Node(w, "SettingsPanel", canvas, Vec2(1, 1), Vec2(1, 1), Vec2(170, 370), Vec2(-105, -215));
    sound->settingSoundImg = iconButton("SoundButton", settings, Vec2(0, 90), kIconSize, true);
    sound->settingVibrateImg =
        iconButton("VibrateButton", settings, Vec2(0, -90), kIconSize, false);
    // Beneath the win and lose popups: a corner icon must not sit on top of them.
    PlaceBeneath(settings, "WinLoseParent");
}

// The pause and settings panels over everything of the game's own, with their two buttons in
// the top-left corner.
void BuildPanels(SceneContext& ctx, GameManager* gm) {
    ks::World& w = ctx.world;
    auto& sprites = w.Service<ks::SpriteTable>();
    sprites.Register("Pause", Vec2(kTouchTarget));
    sprites.Register("Settings", Vec2(kTouchTarget));
    auto* playerSettings =
        w.CreateObject("PlayerSettings", ctx.root)->AddComponent<PlayerSettings>();
    playerSettings->bgMusic = ctx.soundManager->bgMusic;
    playerSettings->canvas = ctx.canvas->GetComponent<ks::Canvas>();
    PausePanel* pause = PausePanel::Build(w, w.CreateObject("Pause", ctx.root), ctx.canvas, gm,
                                          ctx.soundManager, nullptr);
    SettingsPanel* settings = SettingsPanel::Build(w, ctx.canvas, ctx.soundManager, playerSettings);
    pause->settingsPanel = settings;
    auto corner = [&](const char* name, const char* sprite, float y) {
        GameObject* o =
            Node(w, name, ctx.canvas, Vec2(0, 1), Vec2(0, 1), Vec2(kTouchTarget), Vec2(95, y));
        o->AddComponent<ks::Image>()->sprite = sprite;
        // Beneath the win and lose popups, like the quick switches.
        PlaceBeneath(o, "WinLoseParent");
        return o->AddComponent<ks::Button>();
    };
    corner("PauseButton", "Pause", -115)->onClick.AddListener([p = ks::Ref<PausePanel>(pause)] {
        if (p) p->Open();
    });
    // The settings hold the game still too: they open over the pause panel, which the player
    // comes back to when they close.
    corner("SettingsButton", "Settings", -285)
        ->onClick.AddListener([p = ks::Ref<PausePanel>(pause)] {
            if (!p) return;
            p->Open();
            p->OpenSettings();
        });
}

// Keys and the gamepad reach the buttons of every popup: Escape and Start press `cancel`.
void AddPopupFocus(ks::World& w, const Ui& ui) {
    AddFocus(w, ui.tutorial, nullptr);
    AddFocus(w, ui.winPopup, ButtonNamed(ui.winPopup, "NextButton"));
    AddFocus(w, ui.losePopup, nullptr);
    AddFocus(w, &ui.confirmPopup->gameObject(), ui.confirmPopup->confirmButton.get());
    AddFocus(w, &ui.selectCandy->gameObject(), nullptr);
}

void BuildAdsUi(ks::World& w, GameObject* canvas, Ui& ui) {
    // The banner's safe area at the bottom: nothing of the game is laid out there.
    Node(w, "BannerSafeArea", canvas, Vec2(0, 0), Vec2(1, 0), Vec2(0, 160), Vec2(0, 80));
    ui.requestingAdsBanner = FullScreen(w, "RequestingAdsBanner", canvas);
    ui.requestingAdsBanner->AddComponent<ks::Image>()->color = Color(0, 0, 0, 0.85f);
    Label(w, "Waiting", ui.requestingAdsBanner, Vec2(900, 200), Vec2(0, 100), "Loading video...",
          56);
    ui.turnOffRequestingAdsButton =
        &MakeButton(w, "TurnOffRequestingAdsButton", ui.requestingAdsBanner, Vec2(kTouchTarget),
                    Vec2(400, 800), "X", Color(0.5f, 0.5f, 0.5f, 1))
             ->gameObject();
    ui.requestingAdsBanner->SetActive(false);
}

// Only with --dev: players never see the cheats. The operations behind them stay callable.
void BuildDevelopPanel(ks::World& w, GameObject* canvas, Ui& ui, GameManager* gm,
                       SwitchAabTest* aab) {
    ks::Ref<GameManager> ref(gm);
    GameObject* dev =
        Node(w, "DevelopPanel", canvas, Vec2(0, 1), Vec2(0, 1), Vec2(300, 520), Vec2(170, -810));
    auto devButton = [&](const char* name, Vec2 pos, const char* caption,
                         void (GameManager::*op)()) {
        // A smaller caption than the game's own buttons: "WIN MODE" fits inside its button.
        PanelButton(w, name, dev, Vec2(280, kTouchTarget), pos, caption,
                    Color(0.4f, 0.4f, 0.4f, 0.9f), 42)
            ->onClick.AddListener([ref, op] {
                if (auto* g = ref.get()) (g->*op)();
            });
    };
    devButton("WinAllButton", Vec2(0, 165), "WIN ALL", &GameManager::WinAll);
    devButton("WinModeButton", Vec2(0, 0), "WIN MODE", &GameManager::WinMode);
    devButton("RemoveAdsButton", Vec2(0, -165), "NO ADS", &GameManager::RemoveAds);
    ui.developPanel = dev;
    // The toggle stays outside the panel it shows and hides: a wrench, with a check mark while
    // the development controls are shown.
    auto& sprites = w.Service<ks::SpriteTable>();
    sprites.Register("DevelopMode", Vec2(kTouchTarget));
    sprites.Register("Check", Vec2(56));
    GameObject* toggleObject = Node(w, "DevelopModeToggle", canvas, Vec2(0, 1), Vec2(0, 1),
                                    Vec2(kTouchTarget), Vec2(95, -455));
    toggleObject->AddComponent<ks::Image>()->sprite = "DevelopMode";
    auto* check =
        Node(w, "Checkmark", toggleObject, Vec2(1, 1), Vec2(1, 1), Vec2(56), Vec2(-14, -14))
            ->AddComponent<ks::Image>();
    check->sprite = "Check";
    auto* toggle = toggleObject->AddComponent<ks::Toggle>();
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(false);
    ks::Ref<SwitchAabTest> sw(aab);
    toggle->onValueChanged.AddListener([sw](bool on) {
        if (auto* s = sw.get()) s->SetDevelopMode(on);
    });
    aab->testGameObjs.emplace_back(dev);
    dev->SetActive(false);
    // The development controls stay beneath the win and lose popups.
    PlaceBeneath(dev, "WinLoseParent");
    PlaceBeneath(toggleObject, "WinLoseParent");
}

void BuildServices(SceneContext& ctx, Ui& ui, GameManager* gm) {
    ks::World& w = ctx.world;
    GameObject* adsObject = w.CreateObject("AdsManager", ctx.root);
    auto* ads = adsObject->AddComponent<AdsManager>();
    auto unit = std::make_shared<AdsUnitInfo>();
    const ks::ServiceSettings& settings = ctx.launch.services;
    unit->SdkKey = settings.adSdkKey;
    unit->BannerAdUnitId = settings.adBannerUnit;
    unit->InterstitialAdUnitId = settings.adInterstitialUnit;
    unit->RewardedAdUnitId = settings.adRewardedUnit;
    ads->adsUnitInfo = unit;
    ads->maxLoseNumber = 3;
    ads->maxTimeBetweenTwoLose = 45;
    ads->requestingAdsBanner = ui.requestingAdsBanner;
    ads->turnOffRequestingAdsButton = ui.turnOffRequestingAdsButton;
    if (auto* close = ui.turnOffRequestingAdsButton->GetComponent<ks::Button>()) {
        close->onClick.AddListener([a = ks::Ref<AdsManager>(ads)] {
            if (a) a->CloseTurnOffRequestBanner();
        });
    }
    ctx.adsManager = ads;

    GameObject* analyticsObject = w.CreateObject("Analytics", ctx.root);
    auto* aab = analyticsObject->AddComponent<SwitchAabTest>();
    aab->isTestGame = ctx.launch.testBuild;
    aab->attribution = w.CreateObject("Attribution", analyticsObject);
    analyticsObject->AddComponent<RemoteConfig>();
    auto* analytic = analyticsObject->AddComponent<AnalyticEvent>();
    analytic->switchAabTest = aab;
    analytic->gameManager = gm;
    ctx.analyticEvent = analytic;
    if (ctx.launch.dev) BuildDevelopPanel(w, ctx.canvas, ui, gm, aab);
}

void WireGameManager(GameManager* gm, SceneContext& ctx, const Ui& ui) {
    gm->modeNum = kModeNum;
    gm->delayShowWin = kDelayShowWin;
    gm->delayShowLose = kDelayShowLose;
    gm->loseDimDelay = kLoseDimDelay;
    gm->winloseParent = ui.winloseParent;
    gm->winloseParentColor = kWinloseColor;
    gm->winPopup = ui.winPopup;
    gm->losePopup = ui.losePopup;
    gm->confettiPs = ui.confetti;
    gm->tutorialText = ui.tutorial;
    gm->confirmPopup = ui.confirmPopup;
    gm->seasonText = ui.seasonText;
    gm->blackboard = ui.blackboard;
    gm->countdownUiText = ui.countdownText;
    gm->cmCam = ctx.cmCam;
    gm->selectCandy = ui.selectCandy;
    gm->startingLine = ctx.startingLine;
    gm->finishLine = ctx.finishLine;
    gm->adminController = ctx.adminController;
    gm->characterManager = ctx.characterManager;
}

// The tutorial's hint in the words of each mode.
void AddTutorialHints(const Ui& ui) {
    ks::Transform* hint = ui.tutorial ? ui.tutorial->transform().Find("Hint") : nullptr;
    if (!hint) return;
    auto* hints = ui.tutorial->AddComponent<TutorialHint>();
    hints->label = hint->gameObject().GetComponent<ks::Text>();
    hints->hints = {"Hold the stick to run.\nStop on red!",
                    "Pick a candy, then tap to press.\nToo hard and it cracks!",
                    "Watch which glass lights up,\nthen jump on it!"};
}

// The button of that name under `parent`, or null.
ks::Button* ButtonNamed(GameObject* parent, const char* name) {
    std::vector<ks::Button*> buttons;
    if (parent) parent->GetComponentsInChildren(buttons, true);
    for (ks::Button* b : buttons)
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

// The season autopilot with each mode's pilot; on from the start with --autopilot.
void BuildAutopilot(SceneContext& ctx, const Ui& ui) {
    GameObject* bridgeObj = ctx.world.CreateObject("BridgeAutopilot", ctx.root);
    ctx.bridgeAutopilot = bridgeObj->AddComponent<BridgeAutopilot>();
    auto* pilot =
        ctx.world.CreateObject("SeasonAutopilot", ctx.root)->AddComponent<SeasonAutopilot>();
    pilot->lightPilot = ctx.lightAutopilot;
    pilot->bridgePilot = ctx.bridgeAutopilot;
    pilot->candyPilot = ctx.candyAutopilot;
    pilot->nextButton = ButtonNamed(ui.winPopup, "NextButton");
    pilot->retryButton = ButtonNamed(ui.losePopup, "RetryButton");
    if (ctx.launch.autopilot) pilot->SetOn(true);
}

}  // namespace

void BuildGameScene(ks::World& w, const GameLaunch& launch) {
    SceneContext ctx{w, launch};
    ctx.root = w.CreateObject("World");
    w.CreateObject("CommonDefine", ctx.root)->AddComponent<CommonDefine>();
    BuildCamera(ctx);

    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<ks::Canvas>();
    ctx.canvas = canvas;

    GameObject* gmObject = w.CreateObject("GameManager", ctx.root);
    auto* gm = gmObject->AddComponent<GameManager>();
    ctx.gameManager = gm;

    Ui ui;
    BuildHud(w, canvas, ui);
    w.CreateObject("ShotFeedback", canvas)->AddComponent<ShotFeedback>()->slowMotion =
        !launch.headless;
    BuildSound(ctx);
    BuildPools(ctx);
    BuildTutorialAndPopups(w, canvas, ui, gm, PopupController());
    BuildWinLose(w, canvas, ui, gm);
    w.CreateObject("SeasonComplete", canvas)->AddComponent<SeasonCompletePanel>();
    BuildSettings(w, canvas, ctx.soundManager);
    BuildAdsUi(w, canvas, ui);
    BuildServices(ctx, ui, gm);
    BuildLightScene(ctx);
    RegisterLightModeTemplate(ctx);
    RegisterBridgeModeTemplate(ctx);
    ctx.selectCandyPopup = ui.selectCandy;
    ctx.selectCandyOverlay = ui.selectCandy->gameObject().ParentObject();
    RegisterCandyModeTemplate(ctx);
    WireGameManager(gm, ctx, ui);
    AddTutorialHints(ui);
    Captions::Build(w, canvas);
    CalmFlash::Build(w, canvas);
    BuildPanels(ctx, gm);
    AddPopupFocus(w, ui);
    BuildAutopilot(ctx, ui);
    if (launch.dev) AddRagdollRaceLoader(ctx);
    if (launch.playByPlay) {
        auto* account = w.CreateObject("PlayByPlay", ctx.root)->AddComponent<PlayByPlay>();
        account->gameManager = gm;
        account->characterManager = ctx.characterManager;
    }
}

void LoadGameScene(ks::World& world, const GameLaunch& launch) {
    world.Service<ks::Input>().SetScreenSize(launch.screenWidth, launch.screenHeight);
    world.Service<ks::Input>().SetDevelopmentKeys(launch.dev);
    world.LoadScene("Game", [launch](ks::World& w) { BuildGameScene(w, launch); });
}
