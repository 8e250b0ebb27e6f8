// Two rows on the start line: the front row grows out from the middle, the last nine list
// positions stand one unit back, never in the middle.
#include "ragdoll/CharacterHumanManager.h"

#include <algorithm>

#include "characters/CharacterBase.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ragdoll/RagdollRig.h"
#include "ragdoll/CharacterHumanBase.h"
#include "shared/Tags.h"

namespace {

// s x (-1 when k is odd, +1 when even) x floor((k + 1) / 2).
float RowOffset(float s, int k) {
    // Integer division pairs the slots around the middle: with s = 0.5, k = 0 gives 0, k = 1 gives
    // -0.5, k = 2 gives +0.5 and k = 3 gives -1.0.
    const float side = (k % 2 != 0) ? -1.0f : 1.0f;
    return s * side * static_cast<float>((k + 1) / 2);
}

}  // namespace

void CharacterHumanManager::Awake() {
    instance = this;
}

void CharacterHumanManager::Start() {
    thread_local std::vector<CharacterHumanBase*> found;
    // The buffer outlives the call, so what an earlier Start left in it has to go before the
    // search fills it again.
    found.clear();
    gameObject().GetComponentsInChildren(found, false);
    allCharacters.assign(found.begin(), found.end());
    // A separate copy: RemoveCharacterBase shrinks this list, while allCharacters stays whole so
    // that ResetAllEnemy can refill from it.
    characterRemaining = allCharacters;
    RandomCharacterPosition();
}

void CharacterHumanManager::RandomCharacterPosition() {
    LineUp(false);
}

void CharacterHumanManager::ResetAllEnemy() {
    LineUp(true);
    // The refill takes the full list, so a player listed there counts as remaining again even
    // though LineUp skips it.
    characterRemaining.clear();
    characterRemaining = std::vector<ks::Ref<CharacterHumanBase>>(allCharacters);
}

// Hides the whole crowd, places the bots one by one, then shows the crowd again, so no contestant
// is seen halfway through the move. The player is hidden and shown with the rest but keeps its
// position.
void CharacterHumanManager::LineUp(bool reset) {
    const int n = static_cast<int>(allCharacters.size());
    SetInactiveState();
    ks::Random& random = world().random();
    int k = 1;  // the back row's counter
    for (int i = 0; i < n; ++i) {
        CharacterHumanBase* c = allCharacters[static_cast<size_t>(i)].get();
        // A skipped entry still uses up its i, so its front-row place stays free: a player at
        // index 0 leaves the middle spot empty. The back row closes up instead, because k does not
        // advance.
        if (!c || c->gameObject().CompareTag(Tags::Player)) continue;
        // With n = 12, indices 0 to 2 stand in front and 3 to 11 behind. With nine contestants or
        // fewer the front row is empty.
        const bool front = i <= n - 10;
        const float extra = front ? 0.0f : 0.2f;
        // Drawn anew for each bot, so the spacing is uneven. With the header's defaults it is 0.4
        // to 0.7 in front and 0.6 to 0.9 behind, and RowOffset multiplies it by the bot's rank
        // from the middle.
        const float s = random.Range(minDisBetweenTwoChar + extra, maxDisBetweenTwoChar + extra);
        ks::RagdollRig* rig = c->ragdollRig.get();
        if (!rig) rig = c->gameObject().GetComponentInParent<ks::RagdollRig>();
        if (reset)
            c->ResetState();
        else if (rig)
            rig->BringBackToLife();
        // Since k starts at 1, the back row begins at -s, then +s, and does not reach x = 0.
        const ks::Vec3 spot =
            front ? ks::Vec3(RowOffset(s, i), 0, 0) : ks::Vec3(RowOffset(s, k++), 0, -1);
        // The contestant is a child of the rig's object, so setting its own position would leave
        // the rest of the rig behind. That is done only when no rig is found.
        if (rig)
            rig->Teleport(spot, ks::math::Identity(), false);
        else
            c->transform().SetPosition(spot);
        c->transform().SetEulerAngles(ks::Vec3(0));
    }
    SetActiveState();
}

void CharacterHumanManager::SetInactiveState() {
    for (size_t i = 0; i < allCharacters.size(); ++i)
        if (CharacterHumanBase* c = allCharacters[i].get()) c->InactiveState();
}

void CharacterHumanManager::SetActiveState() {
    for (size_t i = 0; i < allCharacters.size(); ++i)
        if (CharacterHumanBase* c = allCharacters[i].get()) c->ActiveState();
}

void CharacterHumanManager::RemoveCharacterBase(CharacterHumanBase* c) {
    // Matches by identity, and a contestant that is not listed changes nothing. Erasing shifts the
    // later entries down, so a loop over characterRemaining that calls this must allow for it.
    auto it = std::find_if(characterRemaining.begin(), characterRemaining.end(),
                           [c](const ks::Ref<CharacterHumanBase>& r) { return r.get() == c; });
    if (it != characterRemaining.end()) characterRemaining.erase(it);
}

void CharacterHumanManager::RandomCharacterBase(CharacterBase* c) {
    if (!c) return;
    ks::Random& random = world().random();
    // limitX starts at 0, which puts x at 0 until a width is set. The z range lies behind the
    // front row, which stands at z = 0.
    const float x = random.Range(-limitX, limitX);
    const float z = random.Range(-3.0f, -0.4f);
    c->transform().SetPosition(ks::Vec3(x, 0, z));
}

KS_REFLECT(CharacterHumanManager) {
    using M = CharacterHumanManager;
    t.Field("allCharacters", &M::allCharacters);
    t.Field("characterRemaining", &M::characterRemaining);
    t.Field("limitX", &M::limitX);
    t.Field("minDisBetweenTwoChar", &M::minDisBetweenTwoChar);
    t.Field("maxDisBetweenTwoChar", &M::maxDisBetweenTwoChar);
    t.Field("maxCharAroundPlayer", &M::maxCharAroundPlayer);
    t.Method("RandomCharacterPosition", &M::RandomCharacterPosition);
    t.Method("ResetAllEnemy", &M::ResetAllEnemy);
    t.Method("SetInactiveState", &M::SetInactiveState);
    t.Method("SetActiveState", &M::SetActiveState);
    t.Method("RemoveCharacterBase", &M::RemoveCharacterBase);
    t.Method("RandomCharacterBase", &M::RandomCharacterBase);
}
