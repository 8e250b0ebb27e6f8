/*
 * Exposes the mesh as a reflected asset and its vertex count through a getter alone.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT(MeshFilter) {
    t.Asset("sharedMesh", &MeshFilter::sharedMesh);
    t.Property("vertexCount", &MeshFilter::vertexCount);
}

}  // namespace ks
