#include "content/PausePanel.h"

#include "audiofx/SoundManager.h"
#include "content/SettingsPanel.h"
#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowState.h"

void PausePanel::Open() {
    // A second Open must do nothing: it would read the stopped clock and save 0 as the speed to
    // come back to, and Resume would then leave the game frozen.
    if (isOpen) return;
    isOpen = true;
    ks::Time& time = world().time();
    heldTimeScale_ = time.timeScale();
    time.SetTimeScale(0);
    if (auto* p = panel.get()) p->SetActive(true);
}

// Undoes Open. A game running at 0.5 when it was paused goes on at 0.5, not at 1.
void PausePanel::Resume() {
    if (!isOpen) return;
    isOpen = false;
    if (auto* p = panel.get()) p->SetActive(false);
    // The settings panel may still be up over this one, and it must not stay on screen once the
    // game moves again.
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
    // Closing first puts the clock back, so the mode does not come up again with time stopped. It
    // happens even when the game manager is gone, in which case this acts as a plain resume.
    Resume();
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // The mode is shown again, which re-initialises it, behind its tutorial.
    gm->ResetState();
    gm->SpawnNextMode();
}

void PausePanel::Quit() {
    // Only raises a request; the panel stays open and the clock stays stopped until the request is
    // acted on.
    world().Service<ks::WindowState>().quitRequested = true;
}

void PausePanel::Update() {
    ks::Input* input = world().FindService<ks::Input>();
    if (!input) return;
    if (isOpen) {
        // Something else moved the clock while the panel was up (an advert that closed, say):
        // that is the speed to come back to, and the game stays still meanwhile.
        ks::Time& time = world().time();
        // For example, with 1 held, a change to 0.5 from elsewhere makes 0.5 the held speed and
        // the clock returns to 0. A clock already at 0 is skipped, or the held speed would be
        // lost.
        if (time.timeScale() != 0) {
            heldTimeScale_ = time.timeScale();
            time.SetTimeScale(0);
        }
    }
    // Focus loss calls Open and not Toggle, so losing the focus while paused never resumes the
    // game. It is tested first and wins over a pause press in the same frame.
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

// heldTimeScale_ is not listed. Writing isOpen through its field does not show or hide the panel;
// the Open and Resume methods do.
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
