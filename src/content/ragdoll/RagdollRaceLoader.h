// RagdollRaceLoader: the development tools' door to the ragdoll race. ShowRagdollRace loads the
// race template by its key (once), puts the ragdoll crowd on the light course in place of the
// main crowd and hands the player's joystick to the ragdoll player; HideRagdollRace puts the
// main crowd back. Only a development launch carries it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Joystick;
}
struct SceneContext;

class RagdollRaceLoader : public ks::Component {
    KS_COMPONENT(RagdollRaceLoader, ks::Component)

  public:
    ks::Ref<ks::Joystick> joystick;
    ks::Ref<ks::GameObject> race;  // the race, once loaded

    void ShowRagdollRace();
    void HideRagdollRace();
    [[nodiscard]] bool IsShown() const;

  private:
    void OnLoaded(ks::GameObject* root);
    bool loading_ = false;
};

// Adds the loader to a development launch's scene, with the scene's joystick, and registers
// the race template.
void AddRagdollRaceLoader(SceneContext& ctx);
