/*
 * Turns button presses into changes on the sound manager, PlayerSettings or the window state, then
 * rewrites the captions from what those now hold. Refresh is the single place that writes
 * captions, so a handler changes its setting first and calls Refresh last. Key binding spans
 * frames: BindAction or StartBinding records the action in waitingFor_, and Update polls the keys
 * until a bindable one goes down. Closing the controls page or resetting the bindings cancels that
 * wait. Missing references are tolerated, leaving the setting unchanged.
 */
#include "content/SettingsPanel.h"

#include "audiofx/SoundManager.h"
#include "content/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowState.h"

namespace {

// The rows in the order of SettingsPanel::rows.
enum Row { Sound, Music, Volume, Vibration, Captions, Flashing, TextSize, Fullscreen };

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

// Indexed by the action's number, so the order must follow ks::Action and there must be an entry
// for each bindable action: action 2 reads "JUMP RIGHT".
constexpr const char* kActionLabels[] = {"TAP", "JUMP LEFT", "JUMP RIGHT", "PAUSE"};

// The caption of a button: its child "Label".
ks::Text* CaptionOf(ks::Button* button) {
    // Null passes through, so a row missing from the list is skipped by Refresh.
    if (!button) return nullptr;
    ks::Transform* label = button->gameObject().transform().Find("Label");
    return label ? label->gameObject().GetComponent<ks::Text>() : nullptr;
}

}  // namespace

void SettingsPanel::Open() {
    gameObject().SetActive(true);
    Refresh();
}

// Goes through CloseControls first, so the panel reopens with its controls page hidden and no key
// awaited.
void SettingsPanel::Close() {
    CloseControls();
    gameObject().SetActive(false);
}

void SettingsPanel::OpenControls() {
    if (auto* page = controlsPage.get()) page->SetActive(true);
    Refresh();
}

void SettingsPanel::CloseControls() {
    // Without this, a wait left over from the closed page would bind the next key pressed while
    // Update runs.
    waitingFor_ = -1;
    if (auto* page = controlsPage.get()) page->SetActive(false);
}

void SettingsPanel::StartBinding(ks::Action action) {
    waitingFor_ = static_cast<int>(action);
    Refresh();
}

void SettingsPanel::ResetBindings() {
    // Cleared before Refresh, so the buttons show the default keys and none still reads "PRESS A
    // KEY".
    waitingFor_ = -1;
    if (PlayerSettings* s = playerSettings.get())
        for (int i = 0; i < ks::kBindableActionCount; ++i) {
            const auto action = static_cast<ks::Action>(i);
            s->SetBinding(action, ks::DefaultBinding(action));
        }
    Refresh();
}

// Null for an index outside the list, so a scene may wire fewer buttons than there are rows or
// actions.
ks::Button* SettingsPanel::At(const std::vector<ks::Ref<ks::Button>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get()
                                                       : nullptr;
}

void SettingsPanel::SwitchSound() {
    if (auto* s = soundManager.get()) s->TurnOnOffSound();
    Refresh();
}

void SettingsPanel::SwitchMusic() {
    if (auto* s = playerSettings.get()) s->SetMusicOn(!s->musicOn);
    Refresh();
}

// Only the direction of `sign` counts: -5 moves one kVolumeStep down, and 0 or 3 one step up.
void SettingsPanel::StepVolume(int sign) {
    PlayerSettings* s = playerSettings.get();
    if (!s) return;
    s->SetMusicVolume(s->musicVolume + (sign < 0 ? -1 : 1) * PlayerSettings::kVolumeStep);
    Refresh();
}

void SettingsPanel::SwitchVibration() {
    if (auto* s = soundManager.get()) s->TurnOnOffVibrate();
    Refresh();
}

void SettingsPanel::SwitchCaptions() {
    if (auto* s = playerSettings.get()) s->SetCaptions(!s->captions);
    Refresh();
}

void SettingsPanel::SwitchReduceFlashing() {
    if (auto* s = playerSettings.get()) s->SetReduceFlashing(!s->reduceFlashing);
    Refresh();
}

void SettingsPanel::SwitchTextSize() {
    if (auto* s = playerSettings.get()) s->SetLargeText(!s->largeText);
    Refresh();
}

// Flips the wish, not the window itself; the caption shows this same flag.
void SettingsPanel::SwitchFullscreen() {
    auto& state = world().Service<ks::WindowState>();
    state.fullscreenWanted = !state.fullscreenWanted;
    Refresh();
}

void SettingsPanel::BindAction(int action) {
    // Checked before the cast, as StartBinding takes its action unchecked and the value later
    // reaches SetBinding.
    if (action < 0 || action >= ks::kBindableActionCount) return;
    StartBinding(static_cast<ks::Action>(action));
}

void SettingsPanel::OnEnable() {
    Refresh();
}

void SettingsPanel::Update() {
    if (waitingFor_ < 0) return;
    const ks::Input* input = world().FindService<ks::Input>();
    PlayerSettings* s = playerSettings.get();
    if (!input || !s) return;
    // Keys are tried in numeric order, so if two go down in one frame the lower-numbered bindable
    // one wins. Keys that cannot be bound are passed over and the wait goes on.
    for (int k = 0; k < ks::kKeyCount; ++k) {
        const auto key = static_cast<ks::Key>(k);
        if (!input->GetKeyDown(key) || !PlayerSettings::IsBindable(key)) continue;
        s->SetBinding(static_cast<ks::Action>(waitingFor_), key);
        // Must precede Refresh, which would otherwise still write "PRESS A KEY" instead of the new
        // key.
        waitingFor_ = -1;
        Refresh();
        return;
    }
}

// Writes the captions from current state and changes no setting, so it can be called at any time.
// Without a sound manager, sound and vibration read "ON"; without PlayerSettings, its five rows
// keep their earlier text.
void SettingsPanel::Refresh() {
    const SoundManager* sound = soundManager.get();
    const PlayerSettings* s = playerSettings.get();
    const auto& window = world().Service<ks::WindowState>();
    auto set = [this](ks::Button* b, const char* name, const char* value) {
        ks::Text* label = CaptionOf(b);
        if (!label) return;
        caption_.assign(name);
        caption_ += value;
        // Assigned only when different, so an unchanged caption leaves the label's text untouched.
        if (label->text != caption_) label->text = caption_;
    };
    set(At(rows, Sound), "SOUND EFFECTS: ", OnOff(!sound || sound->isSoundFxTurnOn));
    set(At(rows, Vibration), "VIBRATION: ", OnOff(!sound || sound->isVibrateTurnOn));
    if (s) {
        set(At(rows, Music), "MUSIC: ", OnOff(s->musicOn));
        const std::string volume = std::to_string(s->musicVolume) + "%";
        set(At(rows, Volume), "VOLUME: ", volume.c_str());
        set(At(rows, Captions), "CAPTIONS: ", OnOff(s->captions));
        set(At(rows, Flashing), "REDUCE FLASHING: ", OnOff(s->reduceFlashing));
        set(At(rows, TextSize), "TEXT SIZE: ", s->largeText ? "LARGE" : "NORMAL");
    }
    set(At(rows, Fullscreen), "FULL SCREEN: ", OnOff(window.fullscreenWanted));
    const ks::Input* input = world().FindService<ks::Input>();
    for (int i = 0; i < ks::kBindableActionCount; ++i) {
        // With no input service the key part stays empty, as in "TAP: ".
        const char* key = input ? ks::KeyName(input->binding(static_cast<ks::Action>(i))) : "";
        const std::string name = std::string(kActionLabels[i]) + ": ";
        set(At(bindButtons, i), name.c_str(), waitingFor_ == i ? "PRESS A KEY" : key);
    }
}

// Fields and operations are found by these strings, so renaming one breaks whatever refers to it
// by name. StartBinding is not listed; BindAction offers it with a plain int.
KS_REFLECT(SettingsPanel) {
    t.Field("soundManager", &SettingsPanel::soundManager);
    t.Field("playerSettings", &SettingsPanel::playerSettings);
    t.Field("controlsPage", &SettingsPanel::controlsPage);
    t.Field("rows", &SettingsPanel::rows);
    t.Field("bindButtons", &SettingsPanel::bindButtons);
    t.Method("Open", &SettingsPanel::Open);
    t.Method("Close", &SettingsPanel::Close);
    t.Method("OpenControls", &SettingsPanel::OpenControls);
    t.Method("CloseControls", &SettingsPanel::CloseControls);
    t.Method("ResetBindings", &SettingsPanel::ResetBindings);
    t.Method("Refresh", &SettingsPanel::Refresh);
    t.Method("SwitchSound", &SettingsPanel::SwitchSound);
    t.Method("SwitchMusic", &SettingsPanel::SwitchMusic);
    t.Method("StepVolume", &SettingsPanel::StepVolume);
    t.Method("SwitchVibration", &SettingsPanel::SwitchVibration);
    t.Method("SwitchCaptions", &SettingsPanel::SwitchCaptions);
    t.Method("SwitchReduceFlashing", &SettingsPanel::SwitchReduceFlashing);
    t.Method("SwitchTextSize", &SettingsPanel::SwitchTextSize);
    t.Method("SwitchFullscreen", &SettingsPanel::SwitchFullscreen);
    t.Method("BindAction", &SettingsPanel::BindAction);
}
