#include "platform/render/MeshFilter.h"

namespace ks {

KS_REFLECT(MeshFilter) {
    t.Property("vertexCount", &MeshFilter::vertexCount);
}

}  // namespace ks
