// The sound manager: pooled short effects, looping effects, the two stored settings with their
// icons, vibration and the background-music fade.
#include "audiofx/SoundManager.h"

#include <algorithm>

#include "audiofx/EffectClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/services/Vibration.h"
#include "platform/storage/SettingsService.h"
#include "platform/tween/TweenRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CaptionFeed.h"
#include "platform/ui/Image.h"
#include "shared/SavedKeys.h"
#include "shared/TweenID.h"

namespace {

// An active object is what marks a source as taken, whether or not it is still sounding;
// WaitForPlayComplete switches it off again. A null source is not busy, so callers test for null
// separately.
bool IsBusy(const ks::AudioSource* source) {
    return source && source->gameObject().activeSelf();
}

void SetSprite(const ks::Ref<ks::Image>& image, const std::string& sprite) {
    if (auto* img = image.get()) {
        img->sprite = sprite;
        img->SetNativeSize();
    }
}

// Removes the first match only and does nothing if there is none. Pass a live source: null would
// match an entry whose source has been destroyed.
void Erase(std::vector<ks::Ref<ks::AudioSource>>& list, const ks::AudioSource* source) {
    auto it = std::find_if(list.begin(), list.end(), [source](const ks::Ref<ks::AudioSource>& r) {
        return r.get() == source;
    });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Wraps only at exactly the pool's size: with 8 sources, 8 becomes 0. Other values are kept as
// given, so the index must be range-checked before use.
void SoundManager::SetSingleSoundIndex(int value) {
    singleSoundIndex = value;
    if (value == static_cast<int>(singleSoundFxs.size())) singleSoundIndex = 0;
}

void SoundManager::Awake() {
    // A second manager removes itself here, before it can replace Instance or the button hook.
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
    // Every button that is pressed clicks, unless its listeners play the button sound: one
    // sound a press, never two.
    ks::Button::pressed = [](ks::Button&) {
        // Looked up at each press, as the hook is shared by all buttons and captures no manager of
        // its own.
        if (SoundManager* sound = Instance.get()) {
            // Only noted here; LateUpdate decides, once the button's listeners have had the chance
            // to call PlayButtonSound in this frame.
            sound->clickPending_ = true;
            sound->pressFrame_ = sound->world().time().frameCount();
        }
    };
    // Room for the whole pool, so the busy list never grows while effects play.
    singleSoundActived.reserve(kMaxPoolSize);
    singleSoundFxs.reserve(kMaxPoolSize);
    waits_.reserve(kMaxPoolSize);
}

void SoundManager::Start() {
    auto& store = world().Service<ks::SettingsService>().store();
    // A setting never stored counts as on; a stored value other than 1 counts as off.
    isSoundFxTurnOn = store.GetInt(SavedKeys::MusicOn, 1) == 1;
    isVibrateTurnOn = store.GetInt(SavedKeys::VibrateOn, 1) == 1;
    // The icons show the stored settings from the first frame, not only after a toggle.
    RefreshIcons();
}

void SoundManager::LateUpdate() {
    if (!clickPending_) return;
    clickPending_ = false;
    // Equal frame numbers mean a listener has already played the button sound: a press in frame
    // 120 with PlayButtonSound in frame 120 adds no click, while a button sound last played in
    // frame 90 lets the click through.
    if (buttonSoundFrame_ != pressFrame_) PlayClickSound();
}

// ---- short effects ------------------------------------------------------------------------

void SoundManager::PlaySingleSoundFx(SingleSoundFx singleSoundFx, bool isVibrate) {
    PlayAndReturnSingleSoundFx(singleSoundFx, isVibrate);
}

void SoundManager::PlaySingleSoundFx(const std::shared_ptr<ks::AudioClip>& clip, bool isVibrate) {
    PlayAndReturnSingleSoundFx(clip, isVibrate);
}

ks::AudioSource* SoundManager::PlayAndReturnSingleSoundFx(SingleSoundFx singleSoundFx,
                                                          bool isVibrate) {
    // The enum value is the position in singleSoundClips, so the two must keep the same order. A
    // negative value turns into a huge index and is refused by the same check.
    const auto index = static_cast<size_t>(singleSoundFx);
    if (index >= singleSoundClips.size()) {
        ks::Log::Warning("SoundManager: no clip for sound " + ks::EnumName(singleSoundFx));
        return nullptr;
    }
    return PlayAndReturnSingleSoundFx(singleSoundClips[index], isVibrate);
}

// Plays the clip on a pooled source and returns that source, or null when sound is off or no
// source can be had, so callers must check. The source belongs to the pool and may be given to
// another effect later; do not hold on to it.
ks::AudioSource* SoundManager::PlayAndReturnSingleSoundFx(
    const std::shared_ptr<ks::AudioClip>& clip, bool isVibrate) {
    if (!isSoundFxTurnOn) {
        // Unheard, it still happened: the captions tell it.
        if (auto* captions = world().FindService<ks::CaptionFeed>(); captions && clip)
            captions->Cue(clip->name);
        return nullptr;
    }
    ks::AudioSource* source = nullptr;
    if (singleSoundIndex >= 0 && singleSoundIndex < static_cast<int>(singleSoundFxs.size()))
        source = singleSoundFxs[static_cast<size_t>(singleSoundIndex)].get();
    // GetOrNewSingleSoundFx also moves singleSoundIndex to the slot of the source it returns; the
    // wait kept for that slot below depends on this.
    if (!source || IsBusy(source)) source = GetOrNewSingleSoundFx();
    if (!source) return nullptr;

    source->clip = clip;
    source->gameObject().SetActive(true);
    source->Play();
    // A taken-over source is already in the busy list; it moves to the end as the newest.
    Erase(singleSoundActived, source);
    singleSoundActived.emplace_back(source);
    // A taken-over source drops the wait of its earlier effect, which would cut this one short.
    const auto slot = static_cast<size_t>(singleSoundIndex);
    // waits_ runs parallel to singleSoundFxs, one wait for each slot, and catches up here after
    // the pool has grown.
    if (waits_.size() < singleSoundFxs.size()) waits_.resize(singleSoundFxs.size());
    if (slot < waits_.size()) {
        if (waits_[slot]) StopRoutine(waits_[slot]);
        waits_[slot] = StartRoutine(WaitForPlayComplete(source));
    }
    SetSingleSoundIndex(singleSoundIndex + 1);
    if (isVibrate) Vibrate();
    return source;
}

// Finds a source in three steps: an idle one, else a new copy while the pool is below
// kMaxPoolSize, else the one that has been playing longest. Each successful step leaves
// singleSoundIndex at the returned source's slot. A taken-over source comes back still active,
// with its old clip and its old wait, which the caller replaces.
ks::AudioSource* SoundManager::GetOrNewSingleSoundFx() {
    for (size_t i = 0; i < singleSoundFxs.size(); ++i) {
        auto* s = singleSoundFxs[i].get();
        if (s && !IsBusy(s)) {
            singleSoundIndex = static_cast<int>(i);
            return s;
        }
    }
    if (static_cast<int>(singleSoundFxs.size()) >= kMaxPoolSize) {
        // Destroyed sources are dropped from the front first, so that the front entry is a live
        // one or the list is empty.
        while (!singleSoundActived.empty() && !singleSoundActived.front())
            singleSoundActived.erase(singleSoundActived.begin());
        if (singleSoundActived.empty()) return nullptr;
        // The front is the oldest because each play moves its source to the end of the list.
        ks::AudioSource* oldest = singleSoundActived.front().get();
        for (size_t i = 0; i < singleSoundFxs.size(); ++i)
            if (singleSoundFxs[i].get() == oldest) singleSoundIndex = static_cast<int>(i);
        return oldest;
    }
    auto* model = singleAudioSource.get();
    // A new source is placed under the same parent as the first one, so an empty pool cannot grow.
    auto* first = singleSoundFxs.empty() ? nullptr : singleSoundFxs.front().get();
    if (!model || !first) {
        ks::Log::Warning("SoundManager: the pool needs a first source and a template source");
        return nullptr;
    }
    ks::GameObject* made = world().Instantiate(model->gameObject(), first->transform().parent());
    // Inactive counts as idle until the caller starts it.
    made->SetActive(false);
    auto* source = made->GetComponent<ks::AudioSource>();
    singleSoundFxs.emplace_back(source);
    singleSoundIndex = static_cast<int>(singleSoundFxs.size()) - 1;
    return source;
}

// Returns a source to the pool once its clip has run out. The length is read once, at the start,
// so a source given a new clip needs a new wait. Without a clip the wait is zero seconds.
ks::Routine SoundManager::WaitForPlayComplete(ks::Ref<ks::AudioSource> audioSource) {
    auto* source = audioSource.get();
    if (!source) co_return;
    co_await ks::Wait::Seconds(source->clip ? source->clip->length() : 0.0f);
    // Fetched again, because the source may have been destroyed during the wait.
    source = audioSource.get();
    if (!source) co_return;
    Erase(singleSoundActived, source);
    source->gameObject().SetActive(false);
}

void SoundManager::PlayClickSound() {
    PlaySingleSoundFx(EffectClips::Click(), false);
}

void SoundManager::PlayButtonSound() {
    // Noted even when sound is off, so LateUpdate does not cue the click on top of the button
    // sound.
    buttonSoundFrame_ = world().time().frameCount();
    PlaySingleSoundFx(SingleSoundFx::Button, false);
}

void SoundManager::PlayRandomSoundHit() {
    // Leaving here also skips the caption that the play call would cue, so hits add none while
    // sound is off.
    if (!isSoundFxTurnOn) return;
    // The number drawn is used directly as a SingleSoundFx value, so reordering that enum changes
    // which sounds a hit can pick.
    PlaySingleSoundFx(static_cast<SingleSoundFx>(world().random().Range(3, 7)), false);
}

// ---- looping effects ----------------------------------------------------------------------

void SoundManager::PlayLoopSoundFx(LoopSoundFx loopSoundFx) {
    const auto index = static_cast<size_t>(loopSoundFx);
    if (!isSoundFxTurnOn || index >= loopSoundFxs.size()) return;
    auto* source = loopSoundFxs[index].get();
    // A loop that is already active is left running instead of being restarted, which also keeps
    // it from entering the active list twice.
    if (!source || source->gameObject().activeSelf()) return;
    source->gameObject().SetActive(true);
    source->Play();
    loopSoundActived.emplace_back(source);
}

// Does not look at the sound setting, so a loop started before sound was turned off can still be
// stopped.
void SoundManager::StopLoopSoundFx(LoopSoundFx loopSoundFx) {
    const auto index = static_cast<size_t>(loopSoundFx);
    if (index >= loopSoundFxs.size()) return;
    auto* source = loopSoundFxs[index].get();
    if (!source || !source->gameObject().activeSelf()) return;
    source->gameObject().SetActive(false);
    source->Stop();
    Erase(loopSoundActived, source);
}

void SoundManager::StopAllLoopSound() {
    for (auto& ref : loopSoundActived) {
        if (auto* source = ref.get()) {
            source->Stop();
            source->gameObject().SetActive(false);
        }
    }
    // Emptied in one go after the loop; erasing entries one by one inside it would invalidate the
    // iteration.
    loopSoundActived.clear();
}

// ---- settings -----------------------------------------------------------------------------

void SoundManager::TurnOnOffSound() {
    // Flipped before the button sound is played, so turning sound on is heard at once, while
    // turning it off leaves only the caption.
    isSoundFxTurnOn = !isSoundFxTurnOn;
    world().Service<ks::SettingsService>().store().SetInt(SavedKeys::MusicOn,
                                                          isSoundFxTurnOn ? 1 : 0);
    RefreshIcons();
    PlayButtonSound();
}

void SoundManager::TurnOnOffVibrate() {
    isVibrateTurnOn = !isVibrateTurnOn;
    // Written as 1 or 0 to match the comparison with 1 in Start.
    world().Service<ks::SettingsService>().store().SetInt(SavedKeys::VibrateOn,
                                                          isVibrateTurnOn ? 1 : 0);
    RefreshIcons();
    PlayButtonSound();
}

// The settings and pause images are set from the same two flags, so the pairs cannot disagree.
// Call it after any change to either flag; an image that is not there is skipped.
void SoundManager::RefreshIcons() {
    const std::string& sound = isSoundFxTurnOn ? soundOn : soundOff;
    const std::string& vibrate = isVibrateTurnOn ? vibrateOn : vibrateOff;
    SetSprite(settingSoundImg, sound);
    SetSprite(pauseSoundImg, sound);
    SetSprite(settingVibrateImg, vibrate);
    SetSprite(pauseVibrateImg, vibrate);
}

void SoundManager::Vibrate() {
    if (!isVibrateTurnOn) return;
    world().Service<ks::Services>().vibration().Vibrate(kVibrateMilliseconds);
}

void SoundManager::VibrateByTurn(int counter, float allDuration) {
    // A count of zero must not get through, as the routine divides allDuration by it: 1 second
    // over a count of 4 gives gaps of 0.25 s.
    if (!isVibrateTurnOn || counter <= 0) return;
    StartRoutine(VibrateRoutine(counter, allDuration));
}

ks::Routine SoundManager::VibrateRoutine(int counter, float allDuration) {
    // At most five pulses, whatever the count asks for.
    const ks::Wait::Seconds gap(allDuration / static_cast<float>(counter));
    for (int pulse = 0; pulse < 5; ++pulse) {
        // Vibrate checks the setting at each pulse, so turning vibration off midway silences the
        // rest.
        Vibrate();
        co_await gap;
    }
}

// Lowers the music to a third of its volume at the time of the call, for example 0.6 to 0.2. A
// second call starts from the lowered value and goes lower still; nothing here brings the volume
// back.
void SoundManager::FadeOutHaftBgMusic() {
    if (!isSoundFxTurnOn) return;
    auto* music = bgMusic.get();
    if (!music) return;
    auto& tweens = world().tweens();
    // An earlier fade is ended first, so that two tweens do not write the volume at the same time.
    tweens.Kill(TweenID::BgMusicVolume);
    // The tween's callbacks hold a Ref, so a music source destroyed during the fade reads as 0 and
    // is not written to.
    ks::Ref<ks::AudioSource> target(music);
    tweens
        .To([target] { return target ? target->GetVolume() : 0.0f; },
            [target](float v) {
                if (auto* s = target.get()) s->SetVolume(v);
            },
            music->GetVolume() / 3.0f, 0.5f)
        .SetId(TweenID::BgMusicVolume)
        .SetTarget(music);
}

KS_REFLECT(SoundManager) {
    using SM = SoundManager;
    t.Field("bgMusic", &SM::bgMusic);
    t.Field("singleSoundClips", &SM::singleSoundClips);
    t.Field("singleSoundFxs", &SM::singleSoundFxs);
    // Read-only, as this list must match the sources the play and wait code has switched on.
    t.ReadOnly("singleSoundActived", &SM::singleSoundActived);
    t.Field("singleSoundIndex", &SM::singleSoundIndex);
    t.Field("singleAudioSource", &SM::singleAudioSource);
    t.Field("loopSoundFxs", &SM::loopSoundFxs);
    t.Field("loopSoundClips", &SM::loopSoundClips);
    t.ReadOnly("loopSoundActived", &SM::loopSoundActived);
    t.Field("isSoundFxTurnOn", &SM::isSoundFxTurnOn);
    t.Field("isVibrateTurnOn", &SM::isVibrateTurnOn);
    t.Field("settingSoundImg", &SM::settingSoundImg);
    t.Field("settingVibrateImg", &SM::settingVibrateImg);
    t.Field("pauseSoundImg", &SM::pauseSoundImg);
    t.Field("pauseVibrateImg", &SM::pauseVibrateImg);
    t.Field("soundOn", &SM::soundOn);
    t.Field("soundOff", &SM::soundOff);
    t.Field("vibrateOn", &SM::vibrateOn);
    t.Field("vibrateOff", &SM::vibrateOff);
    // Setting the index through this property applies the wrap at the pool's size; the plain field
    // above does not.
    t.Property("SingleSoundIndex", &SM::GetSingleSoundIndex, &SM::SetSingleSoundIndex);
    // The cast picks one of two overloads with the same name; only the one taking an enum value is
    // registered, not the one taking a clip.
    t.Method("PlaySingleSoundFx",
             static_cast<void (SM::*)(SingleSoundFx, bool)>(&SM::PlaySingleSoundFx));
    t.Method("PlayAndReturnSingleSoundFx",
             static_cast<ks::AudioSource* (SM::*)(SingleSoundFx, bool)>(
                 &SM::PlayAndReturnSingleSoundFx));
    t.Method("PlayButtonSound", &SM::PlayButtonSound);
    t.Method("PlayClickSound", &SM::PlayClickSound);
    t.Method("PlayLoopSoundFx", &SM::PlayLoopSoundFx);
    t.Method("StopLoopSoundFx", &SM::StopLoopSoundFx);
    t.Method("StopAllLoopSound", &SM::StopAllLoopSound);
    t.Method("TurnOnOffSound", &SM::TurnOnOffSound);
    t.Method("TurnOnOffVibrate", &SM::TurnOnOffVibrate);
    t.Method("Vibrate", &SM::Vibrate);
    t.Method("VibrateByTurn", &SM::VibrateByTurn);
    t.Method("FadeOutHaftBgMusic", &SM::FadeOutHaftBgMusic);
    t.Method("PlayRandomSoundHit", &SM::PlayRandomSoundHit);
    t.Method("GetOrNewSingleSoundFx", &SM::GetOrNewSingleSoundFx);
    t.Method("RefreshIcons", &SM::RefreshIcons);
}
