// MeshRenderer: draws its object's MeshFilter mesh with its material.
#pragma once

#include "platform/render/Renderer.h"

namespace ks {

class MeshRenderer : public Renderer {
    KS_COMPONENT(MeshRenderer, Renderer)

  public:
    MeshRenderer() = default;
};

}  // namespace ks
