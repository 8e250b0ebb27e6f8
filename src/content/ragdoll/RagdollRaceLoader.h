// RagdollRaceLoader: the door to the ragdoll race. ShowRagdollRace loads the race template by
// its key (once), puts the ragdoll crowd on the light course in place of the main crowd and
// hands the player's joystick to the ragdoll player; HideRagdollRace puts the main crowd back.
// A development launch carries it; the ragdoll race's own launch shows the race from the start.
// While the race is shown, a player whose body is killed outside the bullet's death flow (the
// testing key D) has lost, and the loss goes to the game manager like any other.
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
    bool showOnStart = false;

    void Start() override;
    void LateUpdate() override;
    void ShowRagdollRace();
    void HideRagdollRace();
    [[nodiscard]] bool IsShown() const;

  private:
    void OnLoaded(ks::GameObject* root);
    bool loading_ = false;
    bool lossReported_ = false;
};

// Adds the loader to the scene, with the scene's joystick, and registers the race template;
// the ragdoll race's launch has it show the race from the start.
void AddRagdollRaceLoader(SceneContext& ctx);
