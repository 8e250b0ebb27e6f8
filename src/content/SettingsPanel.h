// The settings panel: sound effects, music and its volume, vibration, captions, reduce
// flashing, text size, full screen, and the controls page with the key bindings. Each row's
// caption shows the setting's state; every change goes through the component that keeps the
// setting (the sound manager, PlayerSettings, the window state).
#pragma once

#include <string>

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
    // Builds the panel (hidden) and its controls page under `canvas`.
    static SettingsPanel* Build(ks::World& w, ks::GameObject* canvas, SoundManager* sound,
                                PlayerSettings* settings);

    ks::Ref<SoundManager> soundManager;
    ks::Ref<PlayerSettings> playerSettings;
    ks::Ref<ks::GameObject> controlsPage;

    void Open();
    void Close();
    void OpenControls();
    void CloseControls();
    // Waits for the next key, which becomes the action's key.
    void StartBinding(ks::Action action);
    void ResetBindings();
    void Refresh();

    void OnEnable() override;
    void Update() override;

  private:
    friend struct SettingsPanelBuilder;
    static constexpr int kRows = 8;
    ks::Ref<ks::Button> rows_[kRows];  // in the order of SettingsPanel.cpp's Row enum
    ks::Ref<ks::Button> bindButtons_[ks::kBindableActionCount];
    int waitingFor_ = -1;  // the action awaiting its key, or -1
    std::string caption_;  // reused while the captions are written
};
