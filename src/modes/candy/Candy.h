// One candy the player can choose: its per-shape angles, the outline the needle follows, the
// dashed guide and the cut trace drawn along it, the body and the fragments it breaks into.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ks {
class MeshRenderer;
class SplineMesh;
class SplinePath;
}  // namespace ks

class Candy : public ks::Component {
    KS_COMPONENT(Candy, ks::Component)

  public:
    // The mass of a fragment once the candy breaks: light enough to scatter at a touch.
    static constexpr float kFragmentMass = 0.0001f;
    // Seconds the guide outline takes to draw itself.
    static constexpr float kOutlineDrawSeconds = 1.0f;

    ks::Vec3 spawnCandyAngle{0};
    ks::Vec3 eulerAngleWin{-120, 0, 0};
    ks::Vec3 needleAngle{0};
    float needleoffsetY = 0;
    ks::Ref<ks::GameObject> core;
    std::vector<ks::Ref<ks::MeshRenderer>> breakObjs;
    ks::Ref<ks::SplineMesh> antLine;
    ks::Ref<ks::SplineMesh> cutLine;
    ks::Ref<ks::SplinePath> splineComputer;
    bool isBreakAll = false;
    int tillingY = 1;

    void OnEnable() override;

    void SetupInitCandy(std::function<void()> initNeedleAction);
    void BreakAll();
};
