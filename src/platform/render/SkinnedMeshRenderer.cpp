/*
 * Registers the body's mesh with reflection as an asset.
 */
#include "platform/render/SkinnedMeshRenderer.h"

namespace ks {

KS_REFLECT(SkinnedMeshRenderer) {
    t.Asset("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

}  // namespace ks
