// The settings panel: sound effects, music and its volume, vibration, captions, reduce
// flashing, text size, full screen, and the controls page with the key bindings. Each row's
// caption shows the setting's state; every change goes through the component that keeps the
// setting (the sound manager, PlayerSettings, the window state).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace ks {
class Button;
class GameObject;
class World;
}  // namespace ks
class PlayerSettings;
class SoundManager;

class SettingsPanel : public ks::Component {
    KS_COMPONENT(SettingsPanel, ks::Component)

  public:
    ks::Ref<SoundManager> soundManager;
    ks::Ref<PlayerSettings> playerSettings;
    ks::Ref<ks::GameObject> controlsPage;
    // The rows in the order sound, music, volume, vibration, captions, reduce flashing, text
    // size, full screen; the key buttons in the order of the bindable actions.
    std::vector<ks::Ref<ks::Button>> rows;
    std::vector<ks::Ref<ks::Button>> bindButtons;

    void Open();
    void Close();
    void OpenControls();
    void CloseControls();
    // Waits for the next key, which becomes the action's key.
    void StartBinding(ks::Action action);
    void ResetBindings();
    void Refresh();

    // What the rows do: each changes its setting and shows the new state.
    void SwitchSound();
    void SwitchMusic();
    void StepVolume(int sign);
    void SwitchVibration();
    void SwitchCaptions();
    void SwitchReduceFlashing();
    void SwitchTextSize();
    void SwitchFullscreen();
    // StartBinding for the action of that index, as the key buttons call it.
    void BindAction(int action);

    void OnEnable() override;
    void Update() override;

  private:
    [[nodiscard]] static ks::Button* At(const std::vector<ks::Ref<ks::Button>>& list, int i);
    int waitingFor_ = -1;  // the action awaiting its key, or -1
    std::string caption_;  // reused while the captions are written
};
