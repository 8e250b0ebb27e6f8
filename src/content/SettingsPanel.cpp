#include "content/SettingsPanel.h"

#include "audiofx/SoundManager.h"
#include "content/PanelPieces.h"
#include "content/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowState.h"

namespace {

using ks::Color;
using ks::Vec2;

enum Row { Sound, Music, Volume, Vibration, Captions, Flashing, TextSize, Fullscreen };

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

// Builds the two pages; a friend so that it fills the panel's private rows.
struct SettingsPanelBuilder {
    static void Rows(ks::World& w, ks::GameObject* page, SettingsPanel* panel) {
        ks::Ref<SettingsPanel> self(panel);
        auto row = [&](Row r, float y, void (*act)(SettingsPanel&), Vec2 size = kRowSize) {
            ks::Button* b = PanelButton(w, "Row", page, size, Vec2(0, y), "", kRowColor, kRowFont);
            b->onClick.AddListener([self, act] {
                if (SettingsPanel* p = self.get()) {
                    act(*p);
                    p->Refresh();
                }
            });
            panel->rows_[r] = b;
            return b;
        };
        float y = kFirstRowY;
        auto next = [&y] { return y -= kRowGap, y + kRowGap; };
        row(Sound, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.soundManager.get()) s->TurnOnOffSound();
            })
            ->gameObject()
            .SetName("SoundRow");
        row(Music, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.playerSettings.get()) s->SetMusicOn(!s->musicOn);
            })
            ->gameObject()
            .SetName("MusicRow");
        // The volume row: its caption between a step down and a step up.
        const float vy = next();
        // Narrower than the other rows: the steps sit either side of it, never over its text.
        ks::Button* volume = row(
            Volume, vy, [](SettingsPanel&) {}, Vec2(500, kRowSize.y));
        volume->gameObject().SetName("VolumeRow");
        volume->interactable = false;
        for (int sign : {-1, 1}) {
            ks::Button* step =
                PanelButton(w, sign < 0 ? "VolumeDown" : "VolumeUp", page, Vec2(150, kRowSize.y),
                            Vec2(sign * 335.0f, vy), sign < 0 ? "-" : "+", kStepColor, 64);
            step->onClick.AddListener([self, sign] {
                SettingsPanel* p = self.get();
                PlayerSettings* s = p ? p->playerSettings.get() : nullptr;
                if (!s) return;
                s->SetMusicVolume(s->musicVolume + sign * PlayerSettings::kVolumeStep);
                p->Refresh();
            });
        }
        row(Vibration, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.soundManager.get()) s->TurnOnOffVibrate();
            })
            ->gameObject()
            .SetName("VibrationRow");
        row(Captions, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.playerSettings.get()) s->SetCaptions(!s->captions);
            })
            ->gameObject()
            .SetName("CaptionsRow");
        row(Flashing, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.playerSettings.get()) s->SetReduceFlashing(!s->reduceFlashing);
            })
            ->gameObject()
            .SetName("FlashingRow");
        row(TextSize, next(),
            [](SettingsPanel& p) {
                if (auto* s = p.playerSettings.get()) s->SetLargeText(!s->largeText);
            })
            ->gameObject()
            .SetName("TextSizeRow");
        row(Fullscreen, next(),
            [](SettingsPanel& p) {
                auto& state = p.world().Service<ks::WindowState>();
                state.fullscreenWanted = !state.fullscreenWanted;
            })
            ->gameObject()
            .SetName("FullscreenRow");
        ks::Button* controls = PanelButton(w, "ControlsButton", page, kRowSize, Vec2(0, next()),
                                           "CONTROLS", kRowColor, kRowFont);
        controls->onClick.AddListener([self] {
            if (SettingsPanel* p = self.get()) p->OpenControls();
        });
        ks::Button* close = PanelButton(w, "CloseButton", page, Vec2(500, kRowSize.y),
                                        Vec2(0, next()), "CLOSE", kCloseColor);
        close->onClick.AddListener([self] {
            if (SettingsPanel* p = self.get()) p->Close();
        });
        AddFocus(w, page, close);
    }

    static void Controls(ks::World& w, ks::GameObject* page, SettingsPanel* panel) {
        ks::Ref<SettingsPanel> self(panel);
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
            b->onClick.AddListener([self, i] {
                if (SettingsPanel* p = self.get()) p->StartBinding(static_cast<ks::Action>(i));
            });
            panel->bindButtons_[i] = b;
        }
        ks::Button* reset =
            PanelButton(w, "ResetKeysButton", page, kRowSize, Vec2(0, 120 - 4 * kRowGap),
                        "DEFAULT KEYS", kStepColor, kRowFont);
        reset->onClick.AddListener([self] {
            if (SettingsPanel* p = self.get()) p->ResetBindings();
        });
        ks::Button* back = PanelButton(w, "BackButton", page, Vec2(500, kRowSize.y),
                                       Vec2(0, 120 - 5 * kRowGap), "BACK", kCloseColor);
        back->onClick.AddListener([self] {
            if (SettingsPanel* p = self.get()) p->CloseControls();
        });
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
    set(rows_[Sound].get(), "SOUND EFFECTS: ", OnOff(!sound || sound->isSoundFxTurnOn));
    set(rows_[Vibration].get(), "VIBRATION: ", OnOff(!sound || sound->isVibrateTurnOn));
    if (s) {
        set(rows_[Music].get(), "MUSIC: ", OnOff(s->musicOn));
        const std::string volume = std::to_string(s->musicVolume) + "%";
        set(rows_[Volume].get(), "VOLUME: ", volume.c_str());
        set(rows_[Captions].get(), "CAPTIONS: ", OnOff(s->captions));
        set(rows_[Flashing].get(), "REDUCE FLASHING: ", OnOff(s->reduceFlashing));
        set(rows_[TextSize].get(), "TEXT SIZE: ", s->largeText ? "LARGE" : "NORMAL");
    }
    set(rows_[Fullscreen].get(), "FULL SCREEN: ", OnOff(window.fullscreenWanted));
    const ks::Input* input = world().FindService<ks::Input>();
    for (int i = 0; i < ks::kBindableActionCount; ++i) {
        const char* key = input ? ks::KeyName(input->binding(static_cast<ks::Action>(i))) : "";
        const std::string name = std::string(kActionLabels[i]) + ": ";
        set(bindButtons_[i].get(), name.c_str(), waitingFor_ == i ? "PRESS A KEY" : key);
    }
}

KS_REFLECT(SettingsPanel) {
    t.Field("soundManager", &SettingsPanel::soundManager);
    t.Field("playerSettings", &SettingsPanel::playerSettings);
    t.Field("controlsPage", &SettingsPanel::controlsPage);
    t.Method("Open", &SettingsPanel::Open);
    t.Method("Close", &SettingsPanel::Close);
    t.Method("OpenControls", &SettingsPanel::OpenControls);
    t.Method("CloseControls", &SettingsPanel::CloseControls);
    t.Method("ResetBindings", &SettingsPanel::ResetBindings);
    t.Method("Refresh", &SettingsPanel::Refresh);
}
