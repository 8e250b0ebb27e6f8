// SkinnedMeshRenderer: draws a character body, a mesh of its own posed by its object's
// hierarchy, with its material.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ks {

class SkinnedMeshRenderer : public Renderer {
    KS_COMPONENT(SkinnedMeshRenderer, Renderer)

  public:
    SkinnedMeshRenderer() = default;

    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace ks
