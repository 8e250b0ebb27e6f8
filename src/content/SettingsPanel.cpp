#include "content/SettingsPanel.h"

#include "audiofx/SoundManager.h"
#include "content/PanelPieces.h"
#include "content/PlayerSettings.h"
#include "content/SceneWiring.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowState.h"

namespace {

using ks::Color;
using ks::Vec2;

enum Row { Sound, Music, Volume, Vibration, Captions, Flashing, TextSize, Fullscreen, kRowCount };

constexpr Color kBackdrop{0.04f, 0.05f, 0.09f, 0.94f};
constexpr Color kRowColor{0.2f, 0.3f, 0.5f, 1};
constexpr Color kStepColor{0.3f, 0.4f, 0.65f, 1};
constexpr Color kCloseColor{0.2f, 0.75f, 0.3f, 1};
constexpr Vec2 kRowSize{820, 136};
constexpr float kRowGap = 146;
constexpr float kFirstRowY = 600;
constexpr float kRowFont = 46;

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

// The fixed controls, beside the bindable ones listed under them.
constexpr const char* kControlsText =
    "Run: drag in the lower screen, WASD or arrows, left stick\n"
    "Move between buttons: Up / Down, Tab, d-pad\n"
    "Press a button: Enter, gamepad A\n"
    "Jump: also the shoulder buttons; pause: also Esc, Start\n"
    "Full screen: F11 or Alt+Enter";

constexpr const char* kActionLabels[] = {"TAP", "JUMP LEFT", "JUMP RIGHT", "PAUSE"};

}  // namespace

// Builds the two pages.
struct SettingsPanelBuilder {
    static void Rows(ks::World& w, ks::GameObject* page, SettingsPanel* panel) {
        auto row = [&](Row r, float y, const char* name, const char* method,
                       Vec2 size = kRowSize) {
            ks::Button* b = PanelButton(w, "Row", page, size, Vec2(0, y), "", kRowColor, kRowFont);
            b->gameObject().SetName(name);
            Connect(*b, "onClick", *panel, method);
            panel->rows[r] = b;
            return b;
        };
        panel->rows.assign(kRowCount, {});
        float y = kFirstRowY;
        auto next = [&y] { return y -= kRowGap, y + kRowGap; };
        row(Sound, next(), "SoundRow", "SwitchSound");
        row(Music, next(), "MusicRow", "SwitchMusic");
        // The volume row: its caption between a step down and a step up.
        const float vy = next();
        // Narrower than the other rows: the steps sit either side of it, never over its text.
        ks::Button* volume = row(Volume, vy, "VolumeRow", "Refresh", Vec2(500, kRowSize.y));
        volume->interactable = false;
        for (int sign : {-1, 1}) {
            ks::Button* step =
                PanelButton(w, sign < 0 ? "VolumeDown" : "VolumeUp", page, Vec2(150, kRowSize.y),
                            Vec2(sign * 335.0f, vy), sign < 0 ? "-" : "+", kStepColor, 64);
            Connect(*step, "onClick", *panel, "StepVolume", ks::Json::array({sign}));
        }
        row(Vibration, next(), "VibrationRow", "SwitchVibration");
        row(Captions, next(), "CaptionsRow", "SwitchCaptions");
        row(Flashing, next(), "FlashingRow", "SwitchReduceFlashing");
        row(TextSize, next(), "TextSizeRow", "SwitchTextSize");
        row(Fullscreen, next(), "FullscreenRow", "SwitchFullscreen");
        ks::Button* controls = PanelButton(w, "ControlsButton", page, kRowSize, Vec2(0, next()),
                                           "CONTROLS", kRowColor, kRowFont);
        Connect(*controls, "onClick", *panel, "OpenControls");
        ks::Button* close = PanelButton(w, "CloseButton", page, Vec2(500, kRowSize.y),
                                        Vec2(0, next()), "CLOSE", kCloseColor);
        Connect(*close, "onClick", *panel, "Close");
        AddFocus(w, page, close);
    }

    static void Controls(ks::World& w, ks::GameObject* page, SettingsPanel* panel) {
        auto* title =
            PanelNode(w, "Title", page, Vec2(900, 120), Vec2(0, 760))->AddComponent<ks::Text>();
        title->text = "CONTROLS";
        title->fontSize = 84;
        auto* help =
            PanelNode(w, "Help", page, Vec2(980, 420), Vec2(0, 430))->AddComponent<ks::Text>();
        help->text = kControlsText;
        help->fontSize = 36;
        for (int i = 0; i < ks::kBindableActionCount; ++i) {
            ks::Button* b = PanelButton(w, "BindButton", page, kRowSize,
                                        Vec2(0, 120 - static_cast<float>(i) * kRowGap), "",
                                        kRowColor, kRowFont);
            b->gameObject().SetName(std::string("Bind") +
                                    ks::ActionName(static_cast<ks::Action>(i)));
            Connect(*b, "onClick", *panel, "BindAction", ks::Json::array({i}));
            panel->bindButtons.emplace_back(b);
        }
        ks::Button* reset =
            PanelButton(w, "ResetKeysButton", page, kRowSize, Vec2(0, 120 - 4 * kRowGap),
                        "DEFAULT KEYS", kStepColor, kRowFont);
        Connect(*reset, "onClick", *panel, "ResetBindings");
        ks::Button* back = PanelButton(w, "BackButton", page, Vec2(500, kRowSize.y),
                                       Vec2(0, 120 - 5 * kRowGap), "BACK", kCloseColor);
        Connect(*back, "onClick", *panel, "CloseControls");
        AddFocus(w, page, back);
    }
};

SettingsPanel* SettingsPanel::Build(ks::World& w, ks::GameObject* canvas, SoundManager* sound,
                                    PlayerSettings* settings) {
    ks::GameObject* root = PanelBackdrop(w, "SettingsScreen", canvas, kBackdrop);
    auto* panel = root->AddComponent<SettingsPanel>();
    panel->soundManager = sound;
    panel->playerSettings = settings;
    auto* title =
        PanelNode(w, "Title", root, Vec2(900, 120), Vec2(0, 780))->AddComponent<ks::Text>();
    title->text = "SETTINGS";
    title->fontSize = 84;
    SettingsPanelBuilder::Rows(w, root, panel);
    ks::GameObject* controls =
        PanelBackdrop(w, "ControlsPage", root, Color(0.04f, 0.05f, 0.09f, 1));
    SettingsPanelBuilder::Controls(w, controls, panel);
    controls->SetActive(false);
    panel->controlsPage = controls;
    root->SetActive(false);
    return panel;
}

void SettingsPanel::Open() {
    gameObject().SetActive(true);
    Refresh();
}

void SettingsPanel::Close() {
    CloseControls();
    gameObject().SetActive(false);
}

void SettingsPanel::OpenControls() {
    if (auto* page = controlsPage.get()) page->SetActive(true);
    Refresh();
}

void SettingsPanel::CloseControls() {
    waitingFor_ = -1;
    if (auto* page = controlsPage.get()) page->SetActive(false);
}

void SettingsPanel::StartBinding(ks::Action action) {
    waitingFor_ = static_cast<int>(action);
    Refresh();
}

void SettingsPanel::ResetBindings() {
    waitingFor_ = -1;
    if (PlayerSettings* s = playerSettings.get())
        for (int i = 0; i < ks::kBindableActionCount; ++i) {
            const auto action = static_cast<ks::Action>(i);
            s->SetBinding(action, ks::DefaultBinding(action));
        }
    Refresh();
}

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

void SettingsPanel::SwitchFullscreen() {
    auto& state = world().Service<ks::WindowState>();
    state.fullscreenWanted = !state.fullscreenWanted;
    Refresh();
}

void SettingsPanel::BindAction(int action) {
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
    for (int k = 0; k < ks::kKeyCount; ++k) {
        const auto key = static_cast<ks::Key>(k);
        if (!input->GetKeyDown(key) || !PlayerSettings::IsBindable(key)) continue;
        s->SetBinding(static_cast<ks::Action>(waitingFor_), key);
        waitingFor_ = -1;
        Refresh();
        return;
    }
}

void SettingsPanel::Refresh() {
    const SoundManager* sound = soundManager.get();
    const PlayerSettings* s = playerSettings.get();
    const auto& window = world().Service<ks::WindowState>();
    auto set = [this](ks::Button* b, const char* name, const char* value) {
        ks::Text* label = CaptionOf(b);
        if (!label) return;
        caption_.assign(name);
        caption_ += value;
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
        const char* key = input ? ks::KeyName(input->binding(static_cast<ks::Action>(i))) : "";
        const std::string name = std::string(kActionLabels[i]) + ": ";
        set(At(bindButtons, i), name.c_str(), waitingFor_ == i ? "PRESS A KEY" : key);
    }
}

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
