/*
 * Registers the type with reflection and lists its mesh as an asset.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT(SkinnedMeshRenderer) {
    t.Asset("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

}  // namespace ks
