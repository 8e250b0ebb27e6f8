// Player animation relay: footsteps as loud as the stick is deflected.
#include "characters/PlayerAnim.h"

#include "characters/CharacterBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

void PlayerAnim::Awake() {
    // The CharacterBase is looked up on the parent object, the AudioSource on this one. Either may
    // be missing; the reference then stays null and the handlers below do nothing.
    ks::GameObject* parent = gameObject().ParentObject();
    characterParent = parent ? parent->GetComponent<CharacterBase>() : nullptr;
    audioSource = GetComponent<ks::AudioSource>();
}

void PlayerAnim::EndFalling() {
    if (CharacterBase* c = characterParent.get()) c->EndFalling();
}

void PlayerAnim::Footstep() {
    CharacterBase* c = characterParent.get();
    ks::AudioSource* source = audioSource.get();
    if (!c || !source) return;
    // The volume is the length of the move vector, so a stick held at (0.3, 0.4) plays the step at
    // 0.5.
    source->SetVolume(ks::math::Length(c->moveDir));
    source->Play();
}

KS_REFLECT(PlayerAnim) {
    t.Field("characterParent", &PlayerAnim::characterParent);
    t.Field("audioSource", &PlayerAnim::audioSource);
    t.Method("EndFalling", &PlayerAnim::EndFalling);
    t.Method("Footstep", &PlayerAnim::Footstep);
}
