/*
 * Registers the mesh as an asset and its vertex count as a property with a getter only.
 */
#include "platform/render/MeshFilter.h"

namespace ks {

KS_REFLECT(MeshFilter) {
    t.Asset("sharedMesh", &MeshFilter::sharedMesh);
    t.Property("vertexCount", &MeshFilter::vertexCount);
}

}  // namespace ks
