/*
 * Resolves the candy controller afresh on each call, starting from the game manager's current mode
 * object.
 */
#include "content/candy/CandyChoice.h"

#include <utility>

#include "gameflow/GameManager.h"
#include "modes/candy/CandyCutController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

void CandyChoice::Choose(std::string shape) {
    GameManager* gm = GameManager::Instance.get();
    ks::GameObject* mode = gm ? gm->currentModeObj.get() : nullptr;
    // With no manager, mode or candy controller, the pick is dropped silently.
    if (auto* c = mode ? mode->GetComponentInChildren<CandyCutController>() : nullptr)
        c->SelectCandy(std::move(shape));
}

KS_REFLECT(CandyChoice) {
    t.Method("Choose", &CandyChoice::Choose);
}
