// Bot animation relay: bots make no step sounds, only the end of a tumble matters.
#include "characters/CharAnim.h"

#include "characters/CharacterBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

void CharAnim::Awake() {
    ks::GameObject* parent = gameObject().ParentObject();
    // Without a parent, or without a contestant on it, the reference stays empty and EndFalling
    // does nothing.
    characterParent = parent ? parent->GetComponent<CharacterBase>() : nullptr;
    audioSource = GetComponent<ks::AudioSource>();
}

void CharAnim::EndFalling() {
    if (CharacterBase* c = characterParent.get()) c->EndFalling();
}

// Bots step silently, but both step methods stay registered by name for the callers that look them
// up.
void CharAnim::Footstep() {}
void CharAnim::Walkstep() {}

KS_REFLECT(CharAnim) {
    t.Field("characterParent", &CharAnim::characterParent);
    t.Field("audioSource", &CharAnim::audioSource);
    t.Method("EndFalling", &CharAnim::EndFalling);
    t.Method("Footstep", &CharAnim::Footstep);
    t.Method("Walkstep", &CharAnim::Walkstep);
}
