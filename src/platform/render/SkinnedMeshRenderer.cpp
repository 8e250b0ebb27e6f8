#include "platform/render/SkinnedMeshRenderer.h"

namespace ks {

KS_REFLECT(SkinnedMeshRenderer) {}

}  // namespace ks
