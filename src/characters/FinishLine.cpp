// Finish line: every bot that enters gets the next rank.
#include "characters/FinishLine.h"

#include "characters/CharacterBase.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "shared/Tags.h"

void FinishLine::OnTriggerEnter(ks::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Bot)) return;
    CharacterBase* c = other.gameObject().GetComponent<CharacterBase>();
    // A corpse pushed over the line takes no rank.
    if (!c || c->isDeath) return;
    c->Win(rankIndex);
    rankIndex += 1;
}

KS_REFLECT(FinishLine) {
    t.Field("rankIndex", &FinishLine::rankIndex);
}
