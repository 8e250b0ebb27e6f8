#include "content/PausePanel.h"

#include "audiofx/SoundManager.h"
#include "content/PanelPieces.h"
#include "content/SettingsPanel.h"
#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowState.h"

namespace {

using ks::Color;
using ks::Vec2;

constexpr Color kBackdrop{0, 0, 0, 0.8f};
constexpr Color kResumeColor{0.2f, 0.75f, 0.3f, 1};
constexpr Color kButtonColor{0.2f, 0.3f, 0.5f, 1};
constexpr Color kQuitColor{0.6f, 0.25f, 0.3f, 1};
constexpr Vec2 kButtonSize{620, 150};
constexpr float kIconTarget = 160;
constexpr float kIconSize = 150;

// A sound or vibration switch as a picture, for the sound manager to keep up to date.
ks::Image* IconSwitch(ks::World& w, const char* name, ks::GameObject* parent, Vec2 pos,
                      SoundManager* sound, bool isSound) {
    ks::GameObject* o = PanelNode(w, name, parent, Vec2(kIconTarget), pos);
    ks::Ref<SoundManager> sm(sound);
    o->AddComponent<ks::Button>()->onClick.AddListener([sm, isSound] {
        if (!sm) return;
        if (isSound)
            sm->TurnOnOffSound();
        else
            sm->TurnOnOffVibrate();
    });
    // The picture is a child: a refresh resizes it to its sprite, never the touch target.
    auto* image = PanelNode(w, "Icon", o, Vec2(kIconSize), Vec2(0))->AddComponent<ks::Image>();
    image->sprite = isSound ? sound->soundOn : sound->vibrateOn;
    return image;
}

}  // namespace

PausePanel* PausePanel::Build(ks::World& w, ks::GameObject* owner, ks::GameObject* canvas,
                              GameManager* gm, SoundManager* sound, SettingsPanel* settings) {
    auto* pause = owner->AddComponent<PausePanel>();
    pause->gameManager = gm;
    pause->settingsPanel = settings;
    ks::GameObject* root = PanelBackdrop(w, "PausePanel", canvas, kBackdrop);
    pause->panel = root;
    auto* title =
        PanelNode(w, "Title", root, Vec2(900, 150), Vec2(0, 560))->AddComponent<ks::Text>();
    title->text = "PAUSED";
    title->fontSize = 110;
    ks::Ref<PausePanel> self(pause);
    auto button = [&](const char* name, float y, const char* caption, Color color,
                      void (PausePanel::*op)()) {
        ks::Button* b = PanelButton(w, name, root, kButtonSize, Vec2(0, y), caption, color);
        b->onClick.AddListener([self, op] {
            if (PausePanel* p = self.get()) (p->*op)();
        });
        return b;
    };
    ks::Button* resume = button("ResumeButton", 300, "RESUME", kResumeColor, &PausePanel::Resume);
    button("SettingsButton", 110, "SETTINGS", kButtonColor, &PausePanel::OpenSettings);
    button("RestartButton", -80, "RESTART MODE", kButtonColor, &PausePanel::RestartMode);
    button("QuitButton", -270, "QUIT GAME", kQuitColor, &PausePanel::Quit);
    if (sound) {
        sound->pauseSoundImg =
            IconSwitch(w, "PauseSoundButton", root, Vec2(-120, -500), sound, true);
        sound->pauseVibrateImg =
            IconSwitch(w, "PauseVibrateButton", root, Vec2(120, -500), sound, false);
    }
    AddFocus(w, root, resume);
    root->SetActive(false);
    return pause;
}

void PausePanel::Open() {
    if (isOpen) return;
    isOpen = true;
    ks::Time& time = world().time();
    heldTimeScale_ = time.timeScale();
    time.SetTimeScale(0);
    if (auto* p = panel.get()) p->SetActive(true);
}

void PausePanel::Resume() {
    if (!isOpen) return;
    isOpen = false;
    if (auto* p = panel.get()) p->SetActive(false);
    if (auto* s = settingsPanel.get(); s && s->gameObject().activeSelf()) s->Close();
    world().time().SetTimeScale(heldTimeScale_);
}

void PausePanel::Toggle() {
    if (isOpen)
        Resume();
    else
        Open();
}

void PausePanel::OpenSettings() {
    if (auto* s = settingsPanel.get()) s->Open();
}

void PausePanel::RestartMode() {
    Resume();
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // The mode is shown again, which re-initialises it, behind its tutorial.
    gm->ResetState();
    gm->SpawnNextMode();
}

void PausePanel::Quit() {
    world().Service<ks::WindowState>().quitRequested = true;
}

void PausePanel::Update() {
    ks::Input* input = world().FindService<ks::Input>();
    if (!input) return;
    if (isOpen) {
        // Something else moved the clock while the panel was up (an advert that closed, say):
        // that is the speed to come back to, and the game stays still meanwhile.
        ks::Time& time = world().time();
        if (time.timeScale() != 0) {
            heldTimeScale_ = time.timeScale();
            time.SetTimeScale(0);
        }
    }
    if (input->focusLost()) {
        Open();
    } else if (input->GetActionDown(ks::Action::Pause)) {
        input->TakeAction(ks::Action::Pause);
        Toggle();
    }
}

void PausePanel::OnDestroy() {
    // A scene reloaded while paused must not leave the next one stopped. A clock held at 0 was
    // stopped by something of this scene (an advert's wait), which goes with it.
    if (isOpen) world().time().SetTimeScale(heldTimeScale_ != 0 ? heldTimeScale_ : 1);
}

KS_REFLECT(PausePanel) {
    t.Field("panel", &PausePanel::panel);
    t.Field("gameManager", &PausePanel::gameManager);
    t.Field("settingsPanel", &PausePanel::settingsPanel);
    t.Field("isOpen", &PausePanel::isOpen);
    t.Method("Open", &PausePanel::Open);
    t.Method("Resume", &PausePanel::Resume);
    t.Method("Toggle", &PausePanel::Toggle);
    t.Method("OpenSettings", &PausePanel::OpenSettings);
    t.Method("RestartMode", &PausePanel::RestartMode);
    t.Method("Quit", &PausePanel::Quit);
}
