// A bridge panel: records its creation pose, shows the green light, and shatters with the pooled
// burst and the break sound (after a moment of cracking, on a bridge that shows cracks).
#include "modes/bridge/Glass.h"

#include "audiofx/ObjectPooling.h"
#include "audiofx/SoundManager.h"
#include "look/GlassCracks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Renderer.h"

void Glass::Awake() {
    originPos = transform().position();
    originEulerAngle = transform().eulerAngles();
    renderer_ = GetComponent<ks::Renderer>();
    if (auto* r = renderer_.get()) originColor = r->material().color;
}

void Glass::OnEnable() {
    isCanBreak = false;
    isBreaked = false;
    // A later visit shows the panel as it was made: in its place and in its own colour, whatever
    // happened to it on the visit before.
    transform().SetPosition(originPos);
    transform().SetEulerAngles(originEulerAngle);
    SetColor(originColor);
}

void Glass::CanMove() {
    isCanBreak = false;
    SetColor(kCanMoveColor);
}

void Glass::CanBreak() {
    isCanBreak = true;
}

void Glass::ResetColor() {
    SetColor(ks::Color{1, 1, 1, originColor.a});
}

void Glass::BreakGlass() {
    if (isBreaked) return;
    isBreaked = true;
    // A bridge dressed to show cracks shows this panel crack first and bursts it a moment later;
    // the panel goes now either way, so the fall through it keeps its time.
    GlassCracks* cracks = gameObject().GetComponentInParent<GlassCracks>();
    if (cracks && cracks->isActiveAndEnabled()) {
        cracks->Crack(transform());
    } else {
        if (auto* pools = ObjectPooling::Instance.get())
            pools->AssignGlassBreakEffect(transform().position());
        if (auto* sound = SoundManager::Instance.get())
            sound->PlaySingleSoundFx(SingleSoundFx::GlassBreak, false);
    }
    gameObject().SetActive(false);
}

void Glass::SetColor(const ks::Color& color) {
    if (auto* r = renderer_.get()) r->material().color = color;
}

KS_REFLECT(Glass) {
    t.Field("isCanBreak", &Glass::isCanBreak);
    t.Field("originPos", &Glass::originPos);
    t.Field("originEulerAngle", &Glass::originEulerAngle);
    t.Field("isBreaked", &Glass::isBreaked);
    t.Field("originColor", &Glass::originColor);
    t.Method("CanMove", &Glass::CanMove);
    t.Method("CanBreak", &Glass::CanBreak);
    t.Method("ResetColor", &Glass::ResetColor);
    t.Method("BreakGlass", &Glass::BreakGlass);
}
