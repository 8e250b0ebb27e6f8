// MeshFilter: which mesh its object shows; the renderer on the same object draws it.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace ks {

class MeshFilter : public Component {
    KS_COMPONENT(MeshFilter, Component)

  public:
    MeshFilter() = default;

    std::shared_ptr<Mesh> sharedMesh;

    [[nodiscard]] Mesh* mesh() const { return sharedMesh.get(); }
    void SetMesh(std::shared_ptr<Mesh> mesh) { sharedMesh = std::move(mesh); }
    [[nodiscard]] int vertexCount() const { return sharedMesh ? sharedMesh->vertexCount() : 0; }
};

}  // namespace ks
