// The pause panel: Escape, gamepad Start, the corner's pause button and the window losing the
// focus open it; it holds the game's time still while it is shown and offers resume, the
// settings, a restart of the mode being played, and quitting the game.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class World;
}  // namespace ks
class GameManager;
class SettingsPanel;
class SoundManager;

class PausePanel : public ks::Component {
    KS_COMPONENT(PausePanel, ks::Component)

  public:
    // Sits on an object that stays active, so Escape and a focus loss are heard while the
    // panel is hidden.
    ks::Ref<ks::GameObject> panel;
    ks::Ref<GameManager> gameManager;
    ks::Ref<SettingsPanel> settingsPanel;
    bool isOpen = false;

    void Open();
    void Resume();
    void Toggle();
    void OpenSettings();
    // Puts the mode being played back to its start, with its tutorial.
    void RestartMode();
    void Quit();

    void Update() override;
    void OnDestroy() override;

  private:
    float heldTimeScale_ = 1;  // the time scale to go back to
};
