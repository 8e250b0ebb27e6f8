// LimpBody: a shot contestant's drawn body goes limp. On the contestant's death an
// active-ragdoll rig is made where it stands, on the LimpStage, killed and knocked backwards
// by the shot, and the body is drawn on the rig's bodies as they fall and come to rest. Only
// the picture changes: the contestant's own collider, its death and everything the rules do
// with it stay as they are. The rig goes when the contestant is reset (stands again) or leaves
// the scene. Only a body on screen when it is shot goes limp; one out of sight plays its clip.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class GameObject;
class HumanBodyRenderer;
class RagdollRig;
}  // namespace ks
class CharacterBase;

class LimpBody : public ks::Component {
    KS_COMPONENT(LimpBody, ks::Component)

  public:
    ks::Ref<ks::HumanBodyRenderer> body;
    // The shot's knock on the chest, backwards, in metres per second.
    float knock = 3.5f;
    // At most this many limp bodies at once in the scene; later deaths fall as their clip does.
    int maxLimp = 12;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    [[nodiscard]] bool limp() const;

  private:
    void GoLimp();
    void StandUp();

    ks::Ref<CharacterBase> character_;
    ks::Ref<ks::RagdollRig> rig_;
    bool wasDead_ = false;
    ks::Mat4 heldAt_{0.0f};  // the body's place when its pose was last taken from the rig
};
