// The crowd under one parent: gathers the contestants, lays them out for each mode, shows and
// hides them, and kills those left on the bridge at its time-out.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class CharacterBase;

class CharacterManager : public ks::Component {
    KS_COMPONENT(CharacterManager, ks::Component)

  public:
    static inline ks::Ref<CharacterManager> Instance;

    std::vector<ks::Ref<CharacterBase>> allCharacters;
    std::vector<ks::Ref<CharacterBase>> characterRemaining;
    float limitX = 0;
    float minDisBetweenTwoChar = 0.4f;
    float maxDisBetweenTwoChar = 0.7f;
    int maxCharAroundPlayer = 8;
    int maxCharPerRow = 5;
    // Closest two bodies of the start block may stand, centre to centre on the ground (a body's
    // width and a little air); 0 keeps the drawn spots as they are.
    float minBodySpacing = 0;

  private:
    bool stateActive = false;

  public:
    void Awake() override;
    void Start() override;

    void RandomCharacterPosition();
    void ResetAllEnemy();
    void OrderCharacter_CandyCutMode();
    void OrderCharacter_GlassBrideMode(const std::vector<ks::Vec3>& characterPos,
                                       int characterRemainingNum, float envY);
    void SetActiveAllCharacter(bool isActive);
    void KillAllCharacter(int characterRemainingNum);
    void RemoveCharacterBase(CharacterBase* charbase);
    void RandomCharacterBase(CharacterBase* characterBase);

    [[nodiscard]] bool GetStateActive() const { return stateActive; }

  private:
    // The start block walk; `resetBots` also resets every contestant not tagged "Player".
    void LayOutStartBlock(bool resetBots);
    void RemakeRemaining();
    // Every contestant's own active flag equals `isActive`.
    [[nodiscard]] bool AllCharactersActive(bool isActive) const;
    // `spot` moved back along -z until it keeps `minBodySpacing` from every spot in `taken`.
    [[nodiscard]] ks::Vec3 ClearOfOthers(ks::Vec3 spot) const;

    std::vector<ks::Vec3> taken;  // reused by the start block walk
};
