/*
 * Plays footsteps for the runners nearest the camera through a fixed set of voices. Update counts
 * down to the next Look, which hands the voices out, then runs each voice's own step timer and
 * plays a clip when it expires. Look decides who is heard, while Update drops a runner who stops
 * between looks. The voices' sources are made in Awake, so that must run before any step can
 * sound.
 */
#include "look/CrowdSteps.h"

#include <algorithm>

#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

void CrowdSteps::Awake() {
    for (int i = 0; i < kVoices; ++i) {
        ks::GameObject* o = world().CreateObject("StepVoice", &gameObject());
        voices_[static_cast<size_t>(i)].source = o->AddComponent<ks::AudioSource>();
    }
}

// Lets go of every runner, so following() reports none while disabled and the voices wait for the
// next Look after that.
void CrowdSteps::OnDisable() {
    for (Voice& v : voices_) v.runner = nullptr;
}

CharacterBase* CrowdSteps::following(int voice) const {
    if (voice < 0 || voice >= kVoices) return nullptr;
    return voices_[static_cast<size_t>(voice)].runner.get();
}

// Checked both when runners are chosen and on every later frame. The cast leaves out the player.
bool CrowdSteps::Running(const CharacterBase& c) {
    return c.isMoving && !c.isDeath && !c.isTempDeath && !c.isFalling &&
           c.gameObject().activeInHierarchy() && !dynamic_cast<const PlayerBase*>(&c);
}

// Keeps a small sorted list of the closest runners, then matches the voices to it. Distances stay
// squared, since only their order matters.
void CrowdSteps::Look(const ks::Vec3& ear) {
    // The nearest few runners within earshot, nearest first.
    std::array<CharacterBase*, kVoices> best{};
    std::array<float, kVoices> bestDistance{};
    // Filling the slots with the squared earshot makes one comparison do two jobs: it rejects
    // anyone out of hearing and anyone further than the last place.
    bestDistance.fill(hearing * hearing);
    int found = 0;
    if (CharacterManager* crowd = CharacterManager::Instance.get()) {
        for (const auto& ref : crowd->allCharacters) {
            CharacterBase* c = ref.get();
            if (!c || !Running(*c)) continue;
            const ks::Vec3 off = c->transform().position() - ear;
            const float d = glm::dot(off, off);
            if (d >= bestDistance[kVoices - 1]) continue;
            // Insertion from the back. With 4, 25 and 100 held, a newcomer at 16 pushes 25 into
            // the last place, lands second, and 100 drops out.
            int at = std::min(found, kVoices - 1);
            while (at > 0 && bestDistance[static_cast<size_t>(at - 1)] > d) {
                best[static_cast<size_t>(at)] = best[static_cast<size_t>(at - 1)];
                bestDistance[static_cast<size_t>(at)] = bestDistance[static_cast<size_t>(at - 1)];
                --at;
            }
            best[static_cast<size_t>(at)] = c;
            bestDistance[static_cast<size_t>(at)] = d;
            found = std::min(found + 1, kVoices);
        }
    }
    const auto chosen = [&](const CharacterBase* c) {
        return c && std::find(best.begin(), best.begin() + found, c) != best.begin() + found;
    };
    // A voice keeps its runner while it is still among the nearest, so its pace does not jump.
    for (Voice& v : voices_)
        if (!chosen(v.runner.get())) v.runner = nullptr;
    for (int i = 0; i < found; ++i) {
        CharacterBase* c = best[static_cast<size_t>(i)];
        const bool taken = std::any_of(voices_.begin(), voices_.end(),
                                       [c](const Voice& v) { return v.runner.get() == c; });
        if (taken) continue;
        for (Voice& v : voices_) {
            if (v.runner) continue;
            // At 0.3 seconds a step, the first waits come to about 0.1, 0.2 and 0.3 seconds by
            // rank.
            v.runner = c;
            // Each newly heard runner starts a little off the others, so steps do not land as one.
            v.untilStep = stepSeconds * 0.33f * static_cast<float>(i + 1);
            break;
        }
    }
}

void CrowdSteps::Update() {
    const float dt = world().time().deltaTime();
    ks::Camera* camera = ks::Camera::Main(world());
    // With no camera or no time passing, every timer stands still.
    if (!camera || dt <= 0) return;
    const ks::Vec3 ear = camera->transform().position();
    untilLook_ -= dt;
    if (untilLook_ <= 0) {
        // Set afresh rather than added to, so a long frame does not cause a burst of looks.
        untilLook_ = lookSeconds;
        Look(ear);
    }
    const SoundManager* sound = SoundManager::Instance.get();
    const bool heard = sound && sound->isSoundFxTurnOn;
    for (Voice& v : voices_) {
        CharacterBase* c = v.runner.get();
        if (!c) continue;
        if (!Running(*c)) {
            v.runner = nullptr;
            continue;
        }
        v.untilStep -= dt;
        if (v.untilStep > 0) continue;
        // Adding keeps the overshoot, so the average pace holds at uneven frame rates. A voice
        // still plays at most one step a frame.
        v.untilStep += stepSeconds;
        ks::AudioSource* source = v.source.get();
        // With sound off the timers keep running, but nothing plays or counts.
        if (!heard || !source) continue;
        const float d = ks::math::Length(c->transform().position() - ear);
        const float near = std::clamp(1 - d / std::max(hearing, 0.1f), 0.0f, 1.0f);
        source->clip = EffectClips::Step(steps_);
        // Squaring makes the fade steeper: at 7 of 14 metres, near is 0.5 and the volume a quarter
        // of full. A runner who has drifted out of range since the last Look gets zero.
        source->SetVolume(volume * near * near);
        source->Play();
        // One counter serves all voices, so successive footfalls ask for successive clips whoever
        // makes them.
        ++steps_;
    }
}

KS_REFLECT(CrowdSteps) {
    t.Field("hearing", &CrowdSteps::hearing);
    t.Field("stepSeconds", &CrowdSteps::stepSeconds);
    t.Field("lookSeconds", &CrowdSteps::lookSeconds);
    t.Field("volume", &CrowdSteps::volume);
    t.Method("steps", &CrowdSteps::steps);
}
