/*
 * Keeps the player's settings in step between the settings store, the public fields and the things
 * they affect. Awake claims the single instance and loads the fields and key bindings; Start then
 * applies the music and text settings. Afterwards each setter changes its field, writes the store
 * and, for music and text size, applies the result at once.
 */
#include "content/PlayerSettings.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsService.h"
#include "platform/ui/Canvas.h"
#include "shared/SavedKeys.h"

namespace {

ks::SettingsStore& Store(ks::World& w) {
    return w.Service<ks::SettingsService>().store();
}

// Any action without a case gets the tap's name, so a new bindable action needs its own case here,
// or saving it would overwrite the stored tap key.
const std::string& BindingKey(ks::Action action) {
    switch (action) {
        case ks::Action::JumpLeft:
            return SavedKeys::KeyJumpLeft;
        case ks::Action::JumpRight:
            return SavedKeys::KeyJumpRight;
        case ks::Action::Pause:
            return SavedKeys::KeyPause;
        default:
            return SavedKeys::KeyTap;
    }
}

// Load sets bindings for just these actions.
constexpr ks::Action kBindable[] = {ks::Action::Tap, ks::Action::JumpLeft, ks::Action::JumpRight,
                                    ks::Action::Pause};

}  // namespace

void PlayerSettings::Awake() {
    // The first instance stays; a second one removes itself before it loads anything.
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
    Load();
}

void PlayerSettings::Start() {
    // The music source has begun playing on its own by now; its volume is the designer's.
    if (auto* music = bgMusic.get(); music && musicBaseVolume_ < 0)
        musicBaseVolume_ = music->GetVolume();
    ApplyMusic();
    ApplyText();
}

bool PlayerSettings::IsBindable(ks::Key key) {
    switch (key) {
        case ks::Key::None:
        case ks::Key::Escape:
        case ks::Key::F1:
        case ks::Key::F11:
        case ks::Key::F12:
            return false;
        default:
            return static_cast<int>(key) < ks::kKeyCount;
    }
}

// Rejected values are replaced in memory only. The store keeps them, so the warning returns on
// each load until the setting is changed.
void PlayerSettings::Load() {
    const ks::SettingsStore& store = Store(world());
    // As the sound manager reads its settings: 1 is on, anything else off.
    musicOn = store.GetInt(SavedKeys::BgMusicOn, 1) == 1;
    reduceFlashing = store.GetInt(SavedKeys::ReduceFlashing, 0) == 1;
    largeText = store.GetInt(SavedKeys::LargeText, 0) == 1;
    captions = store.GetInt(SavedKeys::Captions, 0) == 1;
    const int volume = store.GetInt(SavedKeys::BgMusicVolume, 100);
    musicVolume = std::clamp(volume, 0, 100);
    if (musicVolume != volume)
        ks::Log::Warning("Stored music volume " + std::to_string(volume) +
                         " is outside 0..100; using " + std::to_string(musicVolume));
    ks::Input& input = world().Service<ks::Input>();
    for (ks::Action action : kBindable) {
        const std::string& name = BindingKey(action);
        // Starting from the default covers both a missing entry and a rejected one.
        ks::Key key = ks::DefaultBinding(action);
        if (store.HasKey(name)) {
            const int stored = store.GetInt(name);
            // The range is tested on the plain integer before it is cast; IsBindable then refuses
            // the reserved keys within that range.
            if (stored >= 0 && stored < ks::kKeyCount && IsBindable(static_cast<ks::Key>(stored)))
                key = static_cast<ks::Key>(stored);
            else
                ks::Log::Warning("Stored key " + std::to_string(stored) + " for " +
                                 ks::ActionName(action) + " is not a key the game binds; using " +
                                 ks::KeyName(key));
        }
        input.SetBinding(action, key);
    }
}

// The scale is always taken from the untouched base volume, never from the current one. With a
// base of 0.5, 60 percent gives 0.3 and a later 20 percent gives 0.1; scaling the current volume
// would give 0.06.
void PlayerSettings::ApplyMusic() {
    ks::AudioSource* music = bgMusic.get();
    if (!music) return;
    // Negative means not taken yet. A setter may get here before Start, and the base must be read
    // before the first SetVolume.
    if (musicBaseVolume_ < 0) musicBaseVolume_ = music->GetVolume();
    music->SetVolume(musicBaseVolume_ * static_cast<float>(musicVolume) / 100.0f);
    if (!musicOn) {
        music->Pause();
    } else if (!music->isPlaying()) {
        // A source paused by the switch goes on where it was; one never started begins.
        music->UnPause();
        // Checked again because UnPause may have been enough; Play is kept for a source that is
        // still silent and whose object is active.
        if (!music->isPlaying() && music->gameObject().activeInHierarchy()) music->Play();
    }
}

// Sets the scale outright instead of multiplying it, so repeated calls do not add up.
void PlayerSettings::ApplyText() {
    if (auto* c = canvas.get()) c->textScale = largeText ? largeTextScale : 1.0f;
}

void PlayerSettings::SetMusicOn(bool on) {
    musicOn = on;
    Store(world()).SetInt(SavedKeys::BgMusicOn, on ? 1 : 0);
    ApplyMusic();
}

// Clamped before it is stored: 120 is saved as 100, which Load accepts without a warning.
void PlayerSettings::SetMusicVolume(int percent) {
    musicVolume = std::clamp(percent, 0, 100);
    Store(world()).SetInt(SavedKeys::BgMusicVolume, musicVolume);
    ApplyMusic();
}

void PlayerSettings::SetReduceFlashing(bool on) {
    reduceFlashing = on;
    Store(world()).SetInt(SavedKeys::ReduceFlashing, on ? 1 : 0);
}

void PlayerSettings::SetLargeText(bool on) {
    largeText = on;
    Store(world()).SetInt(SavedKeys::LargeText, on ? 1 : 0);
    ApplyText();
}

void PlayerSettings::SetCaptions(bool on) {
    captions = on;
    Store(world()).SetInt(SavedKeys::Captions, on ? 1 : 0);
}

// A refusal comes before the input service or the store is touched. The key is saved as its enum
// number, so renumbering ks::Key would change what saved bindings mean.
bool PlayerSettings::SetBinding(ks::Action action, ks::Key key) {
    if (!IsBindable(key) || static_cast<int>(action) >= ks::kBindableActionCount) return false;
    world().Service<ks::Input>().SetBinding(action, key);
    Store(world()).SetInt(BindingKey(action), static_cast<int>(key));
    return true;
}

KS_REFLECT(PlayerSettings) {
    t.Field("bgMusic", &PlayerSettings::bgMusic);
    t.Field("canvas", &PlayerSettings::canvas);
    t.Field("largeTextScale", &PlayerSettings::largeTextScale);
    t.Field("musicOn", &PlayerSettings::musicOn);
    t.Field("musicVolume", &PlayerSettings::musicVolume);
    t.Field("reduceFlashing", &PlayerSettings::reduceFlashing);
    t.Field("largeText", &PlayerSettings::largeText);
    t.Field("captions", &PlayerSettings::captions);
    t.Method("SetMusicOn", &PlayerSettings::SetMusicOn);
    t.Method("SetMusicVolume", &PlayerSettings::SetMusicVolume);
    t.Method("SetReduceFlashing", &PlayerSettings::SetReduceFlashing);
    t.Method("SetLargeText", &PlayerSettings::SetLargeText);
    t.Method("SetCaptions", &PlayerSettings::SetCaptions);
}
