/*
 * Gives a renderer its own material on first demand, using a weak pointer to remember which
 * material it made.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/log/Log.h"

namespace ks {

KS_REFLECT(Renderer) {
    t.Field("sharedMaterial", &Renderer::sharedMaterial);
    t.Field("castShadows", &Renderer::castShadows);
    t.Property("hasOwnMaterial", &Renderer::hasOwnMaterial);
}

// instance_ stays empty here, so the copy's first material() call clones the material.
Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMaterial(other.sharedMaterial), castShadows(other.castShadows) {}

bool Renderer::hasOwnMaterial() const {
    // Without the null test, an empty instance_ and an empty sharedMaterial would compare equal.
    return sharedMaterial && instance_.lock() == sharedMaterial;
}

Material& Renderer::material() {
    if (hasOwnMaterial()) return *sharedMaterial;
    if (sharedMaterial) {
        auto own = std::make_shared<Material>(*sharedMaterial);
        own->name += " (Instance)";
        sharedMaterial = std::move(own);
    } else {
        Log::Warning("Renderer on '" + gameObject().name() + "' has no material; using white");
        sharedMaterial = std::make_shared<Material>("Default");
    }
    // Recorded weakly, so a replaced instance is not kept alive by this field.
    instance_ = sharedMaterial;
    return *sharedMaterial;
}

}  // namespace ks
