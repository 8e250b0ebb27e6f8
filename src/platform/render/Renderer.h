// Renderer: what draws an object, with its material. `sharedMaterial` may be shared with other
// renderers; `material()` gives this renderer its own copy the first time it is asked, and
// from then on the renderer uses that copy, so changing it touches no other renderer.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace ks {

class Renderer : public Component {
    KS_COMPONENT(Renderer, Component)

  public:
    Renderer() = default;
    // A copy shares the material it was drawn with but gets its own instance when it asks.
    Renderer(const Renderer& other);

    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;

    // This renderer's own instance. Assigning another sharedMaterial later makes the next call
    // copy that one. With no material at all a plain white one is made, with a warning.
    Material& material();
    [[nodiscard]] bool hasOwnMaterial() const;

  private:
    std::weak_ptr<Material> instance_;
};

}  // namespace ks
