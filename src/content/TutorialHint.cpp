/*
 * Compares the game manager's mode with the last one shown on each update and rewrites the label
 * only when they differ.
 */
#include "content/TutorialHint.h"

#include "gameflow/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

void TutorialHint::OnEnable() {
    shown_ = -1;
    Update();
}

void TutorialHint::Update() {
    const GameManager* gm = GameManager::Instance.get();
    ks::Text* text = label.get();
    if (!gm || !text || gm->modeIndex == shown_) return;
    // A mode without a hint leaves the old text and shown_ as they are.
    if (gm->modeIndex < 0 || gm->modeIndex >= static_cast<int>(hints.size())) return;
    shown_ = gm->modeIndex;
    text->SetText(hints[static_cast<size_t>(shown_)]);
}

KS_REFLECT(TutorialHint) {
    t.Field("label", &TutorialHint::label);
    t.Field("hints", &TutorialHint::hints);
}
