/*
 * Checks the game state in each LateUpdate and swaps the clip on one audio source when the wanted
 * piece changes. The light events only set a flag; LateUpdate reads it and eases the source's duck
 * factor, so the handlers never touch the audio. Awake fills in clips that were not assigned and
 * puts the calm one on the source.
 */
#include "audiofx/MusicDirector.h"

#include <cmath>

#include "audiofx/MusicTracks.h"
#include "gameflow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "shared/EventID.h"

void MusicDirector::Awake() {
    if (!calmClip) calmClip = MusicTracks::Calm();
    if (!raceClip) raceClip = MusicTracks::Race();
    // The calm piece from the first frame: the game opens on its tutorial.
    if (ks::AudioSource* source = music.get()) {
        // Read before the clip is replaced, so music that was off stays off.
        const bool playing = source->isPlaying();
        source->clip = calmClip;
        if (playing) source->Play();
    }
}

void MusicDirector::OnEnable() {
    auto& bus = GameEvents(world());
    onGreen_ = bus.Register(this, EventID::ContinueMove, [this](void*) { red_ = false; });
    onRed_ = bus.Register(this, EventID::PauseMove, [this](void*) { red_ = true; });
}

void MusicDirector::OnDisable() {
    auto& bus = GameEvents(world());
    bus.Remove(this, EventID::ContinueMove, onGreen_);
    bus.Remove(this, EventID::PauseMove, onRed_);
}

// A mode is being played: past its tutorial, with no result shown yet.
bool MusicDirector::WantRace() const {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->isWin || gm->isGameOver) return false;
    const ks::GameObject* tutorial = gm->tutorialText.get();
    return !tutorial || !tutorial->activeInHierarchy();
}

void MusicDirector::Switch(bool race) {
    // Recorded even when nothing can be swapped, so LateUpdate calls this once for each change,
    // not every frame.
    race_ = race;
    ks::AudioSource* source = music.get();
    const std::shared_ptr<ks::AudioClip>& clip = race ? raceClip : calmClip;
    if (!source || !clip || source->clip == clip) return;
    const bool playing = source->isPlaying();
    source->clip = clip;
    source->SetTime(0);
    if (playing) source->Play();
}

void MusicDirector::LateUpdate() {
    const bool race = WantRace();
    if (race != race_) Switch(race);
    ks::AudioSource* source = music.get();
    if (!source) return;
    // Real time: a pause or a slow-motion beat does not hold the music down.
    const float dt = world().time().unscaledDeltaTime();
    // The red light counts only while the race piece is wanted.
    const float target = race_ && red_ ? duckLevel : 1.0f;
    // Exponential easing, so the pace does not depend on the frame rate: with duckSeconds 0.25, a
    // frame of 0.05 s gives k = 0.18, and a duck of 1 heading for 0.35 becomes 0.88. Zero or less
    // jumps straight to the target.
    const float k = duckSeconds > 0 ? 1 - std::exp(-dt / duckSeconds) : 1;
    source->duck += (target - source->duck) * k;
}

KS_REFLECT(MusicDirector) {
    t.Field("music", &MusicDirector::music);
    t.Field("calmClip", &MusicDirector::calmClip);
    t.Field("raceClip", &MusicDirector::raceClip);
    t.Field("duckLevel", &MusicDirector::duckLevel);
    t.Field("duckSeconds", &MusicDirector::duckSeconds);
    t.Method("playingRace", &MusicDirector::playingRace);
}
