/*
 * Plays a crunch at intervals while the needle moves along its spline. Movement is detected by
 * comparing the follower's percent with the previous frame's, so OnEnable must record a starting
 * value before Update compares. The needle's force then sets how loud and high each crunch is.
 */
#include "look/CutCrunch.h"

#include <algorithm>

#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "modes/candy/Needle.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/path/SplineFollower.h"

void CutCrunch::Awake() {
    // A needle assigned beforehand is kept; otherwise the one on this object is used.
    if (!needle) needle = GetComponent<Needle>();
    ks::GameObject* o = world().CreateObject("CrunchVoice", &gameObject());
    voice_ = o->AddComponent<ks::AudioSource>();
    if (ks::AudioSource* v = voice_.get()) v->clip = EffectClips::Crunch();
}

void CutCrunch::OnEnable() {
    const Needle* n = needle.get();
    const ks::SplineFollower* follower = n ? n->splineFollower.get() : nullptr;
    // Progress made while disabled is taken as the new start, so it does not sound as a cut.
    lastPercent_ = follower ? follower->percent() : 0;
    untilNext_ = 0;
}

void CutCrunch::Update() {
    const Needle* n = needle.get();
    const ks::SplineFollower* follower = n ? n->splineFollower.get() : nullptr;
    if (!follower) return;
    const double percent = follower->percent();
    const bool cutting = percent != lastPercent_ && !n->isWin && !n->isLose;
    // Stored before the early returns, so the comparison is always with the frame before.
    lastPercent_ = percent;
    untilNext_ -= world().time().deltaTime();
    if (!cutting || untilNext_ > 0) return;
    // Restarted even if sound is off, so switching it on does not release a crunch at once.
    untilNext_ = everySeconds;
    const SoundManager* sound = SoundManager::Instance.get();
    ks::AudioSource* v = voice_.get();
    if (!v || !sound || !sound->isSoundFxTurnOn) return;
    const float strain =
        n->forceLimitToBreak > 0 ? std::clamp(n->forceValue / n->forceLimitToBreak, 0.0f, 1.0f) : 0;
    v->SetVolume(quiet + (loud - quiet) * strain);
    // Pitch rises with strain from 0.9 to 1.25, and a cycle of 0, 0.05 and 0.1 keeps neighbouring
    // crunches from sounding alike. Half strain gives 1.075 before the cycle is added.
    v->SetPitch(0.9f + 0.35f * strain + 0.05f * static_cast<float>(crunches_ % 3));
    v->Play();
    ++crunches_;
}

KS_REFLECT(CutCrunch) {
    t.Field("everySeconds", &CutCrunch::everySeconds);
    t.Field("quiet", &CutCrunch::quiet);
    t.Field("loud", &CutCrunch::loud);
    t.Field("needle", &CutCrunch::needle);
    t.Method("crunches", &CutCrunch::crunches);
}
