// The ragdoll crowd under one parent: collects the ragdoll contestants when the scene starts,
// lines them up on the start line in two rows by teleporting their rigs, shows and hides them,
// and keeps the list of contestants still in the game.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CharacterBase;
class CharacterHumanBase;

class CharacterHumanManager : public ks::Component {
    KS_COMPONENT(CharacterHumanManager, ks::Component)

  private:
    static inline ks::Ref<CharacterHumanManager> instance;

  public:
    std::vector<ks::Ref<CharacterHumanBase>> allCharacters;
    std::vector<ks::Ref<CharacterHumanBase>> characterRemaining;
    float limitX = 0;
    float minDisBetweenTwoChar = 0.4f;
    float maxDisBetweenTwoChar = 0.7f;
    int maxCharAroundPlayer = 8;

    [[nodiscard]] static CharacterHumanManager* GetInstance() { return instance.get(); }

    void Awake() override;
    void Start() override;  // the creation step

    void RandomCharacterPosition();
    void ResetAllEnemy();
    void SetInactiveState();
    void SetActiveState();
    void RemoveCharacterBase(CharacterHumanBase* c);
    void RandomCharacterBase(CharacterBase* c);

  private:
    // The two-row walk; `reset` resets each bot instead of bringing its rig back to life.
    void LineUp(bool reset);
};
