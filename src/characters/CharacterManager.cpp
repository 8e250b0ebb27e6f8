// The crowd manager: start block, candy seating, bridge platform, visibility and the bridge's
// executions.
#include "characters/CharacterManager.h"

#include <cmath>
#include <vector>

#include "characters/CharacterBase.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"

namespace {

void ShowNameTag(CharacterBase& c, bool show) {
    if (ks::Text* tag = c.nameText.get()) tag->gameObject().SetActive(show);
}

void Place(CharacterBase& c, ks::Vec3 position) {
    c.transform().SetPosition(position);
    c.transform().SetEulerAngles(ks::Vec3(0));
}

}  // namespace

void CharacterManager::Awake() {
    Instance = this;
}

void CharacterManager::Start() {
    std::vector<CharacterBase*> found;
    gameObject().GetComponentsInChildren(found, false);
    allCharacters.assign(found.begin(), found.end());
    RemakeRemaining();
}

void CharacterManager::RemakeRemaining() {
    characterRemaining.clear();
    characterRemaining = std::vector<ks::Ref<CharacterBase>>(allCharacters);
}

void CharacterManager::RandomCharacterPosition() {
    LayOutStartBlock(false);
}

void CharacterManager::ResetAllEnemy() {
    LayOutStartBlock(true);
    RemakeRemaining();
}

void CharacterManager::LayOutStartBlock(bool resetBots) {
    ks::Random& random = world().random();
    const int perRow = maxCharPerRow >= 1 ? maxCharPerRow : 1;  // a row holds at least one
    int k = 1;
    int row = 0;
    // The player stands where its own reset put it; the bots keep clear of it and each other.
    taken.clear();
    for (const auto& ref : allCharacters)
        if (CharacterBase* c = ref.get(); c && c->gameObject().CompareTag("Player"))
            taken.push_back(c->transform().position());
    for (size_t index = 0; index < allCharacters.size(); ++index) {
        CharacterBase* c = allCharacters[index].get();
        if (!c) continue;
        ShowNameTag(*c, true);
        if (c->gameObject().CompareTag("Player")) continue;
        if (resetBots) c->ResetState();
        const int i = static_cast<int>(index);
        if (i != 0 && i % perRow == 0) {
            k = 1;
            row += 1;
        }
        const float r = random.Range(minDisBetweenTwoChar + 0.2f, maxDisBetweenTwoChar + 0.2f);
        const float s = (k % 2 == 1) ? -1.0f : 1.0f;
        float x = r * s * static_cast<float>(k / 2);
        if (x == 0) x = random.Range(-0.5f, 0.5f);
        const float zr = random.Range(0.7f, 1.5f);
        const float z = -static_cast<float>(row) * zr;
        // Ragged rows and a re-drawn first column can put two spots closer than a body: such a
        // pair would be shoved apart by the physics the moment the crowd is placed.
        const ks::Vec3 spot = ClearOfOthers(ks::Vec3(x, 0, z));
        taken.push_back(spot);
        Place(*c, spot);
        k += 1;
    }
}

ks::Vec3 CharacterManager::ClearOfOthers(ks::Vec3 spot) const {
    if (minBodySpacing <= 0) return spot;
    const float need = minBodySpacing;
    // A move puts the spot just behind the one it crowded, and later moves only go further back,
    // away from it: each taken spot causes at most one move.
    for (bool moved = true; moved;) {
        moved = false;
        for (const ks::Vec3& other : taken) {
            const float dx = spot.x - other.x;
            const float dz = spot.z - other.z;
            if (dx * dx + dz * dz >= need * need) continue;
            spot.z = other.z - std::sqrt(need * need - dx * dx) - 1e-3f;
            moved = true;
        }
    }
    return spot;
}

void CharacterManager::OrderCharacter_CandyCutMode() {
    int k = 1;
    int row = 0;
    for (size_t index = 0; index < allCharacters.size(); ++index) {
        CharacterBase* c = allCharacters[index].get();
        if (!c) continue;
        c->ResetState();
        c->SetTriggerSit();
        const int i = static_cast<int>(index);
        if (i != 0 && i % 4 == 0) {
            k = 1;
            row += 1;
        }
        const float s = (k % 2 == 1) ? 1.0f : -1.0f;
        Place(*c,
              ks::Vec3(4.0f * s * static_cast<float>(k / 2), 0, 5.0f * static_cast<float>(row)));
        ShowNameTag(*c, false);
        k += 1;
    }
    RemakeRemaining();
}

void CharacterManager::OrderCharacter_GlassBrideMode(const std::vector<ks::Vec3>& characterPos,
                                                     int characterRemainingNum, float envY) {
    ks::Random& random = world().random();
    for (size_t index = 0; index < allCharacters.size(); ++index) {
        CharacterBase* c = allCharacters[index].get();
        if (!c) continue;
        const int i = static_cast<int>(index);
        if (i < characterRemainingNum && index < characterPos.size()) {
            c->ResetState();
            const ks::Vec3 u = random.InsideUnitSphere();
            const ks::Vec3 spot = characterPos[index];
            Place(*c, ks::Vec3(spot.x + 0.2f * u.x, envY, spot.z + 0.2f * u.z));
            ShowNameTag(*c, true);
        } else {
            if (i < characterRemainingNum)
                ks::Log::Warning("CharacterManager: no platform spot for contestant " +
                                 std::to_string(i) + "; it is hidden");
            c->gameObject().SetActive(false);
        }
    }
    RemakeRemaining();
}

// Acts once for the same visibility asked twice, but the bridge's platform hides part of the
// crowd without this manager's flag knowing: a crowd asked to show while part of it is hidden is
// shown again, or the light race after a bridge visit would run with the bridge's few.
void CharacterManager::SetActiveAllCharacter(bool isActive) {
    if (isActive == stateActive && (!isActive || AllCharactersActive(true))) return;
    stateActive = isActive;
    for (const auto& ref : allCharacters)
        if (CharacterBase* c = ref.get()) c->gameObject().SetActive(isActive);
}

bool CharacterManager::AllCharactersActive(bool isActive) const {
    for (const auto& ref : allCharacters)
        if (CharacterBase* c = ref.get(); c && c->gameObject().activeSelf() != isActive)
            return false;
    return true;
}

void CharacterManager::KillAllCharacter(int characterRemainingNum) {
    for (size_t i = 0; i < allCharacters.size() && static_cast<int>(i) < characterRemainingNum; ++i)
        if (CharacterBase* c = allCharacters[i].get()) c->PrepareDeath();
}

void CharacterManager::RemoveCharacterBase(CharacterBase* charbase) {
    for (auto it = characterRemaining.begin(); it != characterRemaining.end(); ++it) {
        if (it->get() == charbase) {
            characterRemaining.erase(it);
            return;
        }
    }
}

void CharacterManager::RandomCharacterBase(CharacterBase* characterBase) {
    if (!characterBase) return;
    ks::Random& random = world().random();
    const float x = random.Range(-limitX, limitX);
    const float z = random.Range(-3.0f, -0.4f);
    characterBase->transform().SetPosition(ks::Vec3(x, 0, z));
}

KS_REFLECT(CharacterManager) {
    using M = CharacterManager;
    t.Field("allCharacters", &M::allCharacters);
    t.Field("characterRemaining", &M::characterRemaining);
    t.Field("limitX", &M::limitX);
    t.Field("minDisBetweenTwoChar", &M::minDisBetweenTwoChar);
    t.Field("maxDisBetweenTwoChar", &M::maxDisBetweenTwoChar);
    t.Field("maxCharAroundPlayer", &M::maxCharAroundPlayer);
    t.Field("maxCharPerRow", &M::maxCharPerRow);
    t.Field("minBodySpacing", &M::minBodySpacing);
    t.Field("stateActive", &M::stateActive);
    t.Method("RandomCharacterPosition", &M::RandomCharacterPosition);
    t.Method("ResetAllEnemy", &M::ResetAllEnemy);
    t.Method("OrderCharacter_CandyCutMode", &M::OrderCharacter_CandyCutMode);
    t.Method("OrderCharacter_GlassBrideMode", &M::OrderCharacter_GlassBrideMode);
    t.Method("SetActiveAllCharacter", &M::SetActiveAllCharacter);
    t.Method("KillAllCharacter", &M::KillAllCharacter);
    t.Method("RemoveCharacterBase", &M::RemoveCharacterBase);
    t.Method("RandomCharacterBase", &M::RandomCharacterBase);
}
