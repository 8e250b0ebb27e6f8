// The candy's outline drawing and its breaking into physical fragments.
#include "modes/candy/Candy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/path/SplineMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenRegistry.h"

// Prepares a candy's guide and cut lines each time it is enabled, draws the guide outline over
// time, and turns the candy into loose fragments once. Enabling clips both lines to nothing, so
// SetupInitCandy can grow the guide from zero and run its callback when the drawing ends. BreakAll
// hides the lines and the whole body before it shows the fragments, and isBreakAll keeps it from
// running twice until the next enable.
void Candy::OnEnable() {
    if (auto* line = antLine.get()) {
        line->SetClipRange(0, 0);
        if (auto* renderer = line->GetComponent<ks::MeshRenderer>())
            renderer->material().textureScale = ks::Vec2(1, static_cast<float>(tillingY));
    }
    if (auto* line = cutLine.get()) line->SetClipRange(0, 0);
    isBreakAll = false;
    transform().SetEulerAngles(spawnCandyAngle);
}

// Without a guide line the callback runs at once, before this method returns; with one it runs
// later, from the tween's completion. Callers must cope with both.
void Candy::SetupInitCandy(std::function<void()> initNeedleAction) {
    ks::SplineMesh* line = antLine.get();
    if (!line) {
        if (initNeedleAction) initNeedleAction();
        return;
    }
    line->SetClipFrom(0);
    ks::Ref<ks::SplineMesh> target(line);
    world()
        .tweens()
        .To([target] { return target ? static_cast<float>(target->clipTo()) : 0.0f; },
            [target](float to) {
                if (auto* l = target.get()) l->SetClipTo(to);
            },
            1.0f, kOutlineDrawSeconds)
        .SetTarget(line)
        .OnComplete([action = std::move(initNeedleAction)] {
            if (action) action();
        });
}

void Candy::BreakAll() {
    if (isBreakAll) return;
    if (auto* line = cutLine.get()) line->gameObject().SetActive(false);
    if (auto* line = antLine.get()) line->gameObject().SetActive(false);
    isBreakAll = true;
    if (auto* body = core.get()) body->SetActive(false);
    for (const auto& ref : breakObjs) {
        ks::MeshRenderer* piece = ref.get();
        // A piece that already has a Rigidbody is passed over whole: it gets no second body, and
        // it is not activated here either.
        if (!piece || piece->GetComponent<ks::Rigidbody>()) continue;
        piece->gameObject().AddComponent<ks::Rigidbody>()->SetMass(kFragmentMass);
        piece->gameObject().SetActive(true);
    }
}

KS_REFLECT(Candy) {
    t.Field("spawnCandyAngle", &Candy::spawnCandyAngle);
    t.Field("eulerAngleWin", &Candy::eulerAngleWin);
    t.Field("needleAngle", &Candy::needleAngle);
    t.Field("needleoffsetY", &Candy::needleoffsetY);
    t.Field("core", &Candy::core);
    t.Field("breakObjs", &Candy::breakObjs);
    t.Field("antLine", &Candy::antLine);
    t.Field("cutLine", &Candy::cutLine);
    t.Field("splineComputer", &Candy::splineComputer);
    t.Field("isBreakAll", &Candy::isBreakAll);
    t.Field("tillingY", &Candy::tillingY);
    t.Method("BreakAll", &Candy::BreakAll);
}
