#include "platform/render/MeshRenderer.h"

namespace ks {

KS_REFLECT(MeshRenderer) {}

}  // namespace ks
